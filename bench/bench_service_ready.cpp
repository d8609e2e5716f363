// Start of velmo-service to its first answered /api/corpus/manifest, and the
// memory it holds then, for
//   - the bundled corpus, and
//   - a synthetic corpus of 330,000 poems (goal: ready within 3 s),
// plus when the readings index behind Chinese speech and pages is complete
// (the service answers before that; what needs the index waits for it) and
// the memory held once it is. Each run is a fresh process on a free port with
// its own cache directory. The synthetic corpus comes from
// tools/gen_synthetic_corpus.py (VELMO_BENCH_CORPUS names an existing one
// instead).

#include "bench/synthetic_corpus_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr double kGoalMs = 3000;

QString binDir() {
    return QCoreApplication::applicationDirPath();
}

// The status of GET `path` on the loopback port, 0 when nothing answered.
int httpStatus(int port, const char* path) {
    // Each call opens a fresh loopback connection and closes it before returning. SOCK_CLOEXEC
    // keeps the descriptor out of the service that QProcess starts.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // The 30 s receive timeout bounds a probe against a service that accepts the connection but
    // never replies.
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request =
            std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL makes a peer that closes early fail the send instead of raising SIGPIPE,
        // which would end the benchmark.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char head[32] = {};
            // MSG_WAITALL waits for 31 bytes, a close or the timeout. For example, "HTTP/1.1 200
            // OK\r\n" gives got > 12, so the three digits after the 9-byte prefix have arrived,
            // and atoi reads 200, stopping at the space.
            const ssize_t got = ::recv(fd, head, sizeof(head) - 1, MSG_WAITALL);
            if (got > 12 && std::string(head, 9) == "HTTP/1.1 ")
                status = std::atoi(head + 9);
        }
    }
    ::close(fd);
    return status;
}

// Finds the line that starts with field in /proc/<pid>/status and turns its kB value into MiB. For
// example, "VmRSS:   204800 kB" gives 200. Returns -1 when the file can't be opened or has no such
// line.
double residentMiB(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// A value of -1 marks a stage that was never reached.
struct Run {
    double readyMs = -1; // start to the first manifest answered 200
    double readyRssMiB = -1;
    double indexedMs = -1; // start to the readings index being complete
    double indexedRssMiB = -1;
    double peakMiB = -1;
    bool ok = false;
};

Run runOnce(const QString& corpus) {
    Run run;
    // cache is declared before p, so p is destroyed first and the directory is removed only after
    // the process is gone.
    QTemporaryDir cache;
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    // Port 0 lets the service pick a free port, which is then read from its "listening on" log
    // line.
    p.start(binDir() + QStringLiteral("/velmo-service"),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--corpus"), corpus,
             QStringLiteral("--cache"), cache.path()});
    if (!p.waitForStarted(10'000))
        return run;
    static const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)"));
    static const QRegularExpression indexed(QStringLiteral("readings version \\S+: \\d+ runs"));
    QByteArray err;
    int port = 0;
    // Each pass matches against the whole stderr log gathered so far, so a line split across reads
    // still matches once it is complete. The wait is 5 ms until the port is known and 20 ms
    // between manifest probes after that.
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 120'000) {
        p.waitForReadyRead(port == 0 ? 5 : 20);
        err += p.readAllStandardError();
        const QString log = QString::fromUtf8(err);
        if (port == 0) {
            const auto m = listening.match(log);
            if (m.hasMatch())
                port = m.captured(1).toInt();
        }
        // A probe can block for up to the 30 s receive timeout. readyMs and its RSS are recorded
        // only once, at the first 200.
        if (port != 0 && run.readyMs < 0 && httpStatus(port, "/api/corpus/manifest") == 200) {
            run.readyMs = double(clock.nsecsElapsed()) / 1e6;
            run.readyRssMiB = residentMiB(p.processId(), "VmRSS:");
        }
        // If the index line was logged before the manifest answered, indexedMs is taken on the
        // same pass as readyMs.
        if (run.readyMs >= 0 && indexed.match(log).hasMatch()) {
            run.indexedMs = double(clock.nsecsElapsed()) / 1e6;
            // The service gives back what indexing freed right after saying so.
            QThread::msleep(200);
            run.indexedRssMiB = residentMiB(p.processId(), "VmRSS:");
            // VmHWM is the highest resident size the process has reached.
            run.peakMiB = residentMiB(p.processId(), "VmHWM:");
            break;
        }
    }
    // Exit code 0 is required, so a service that doesn't end cleanly on terminate counts as a
    // failed run. A service killed after 30 s returns without printing its log.
    p.terminate();
    if (!p.waitForFinished(30'000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.ok =
        run.readyMs >= 0 && run.indexedMs >= 0 && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!run.ok)
        std::fprintf(stderr, "velmo-service run failed:\n%s\n", err.constData());
    return run;
}

// Keys are "<name>.ready", ".worst", ".rss" and ".indexed". runMany fills them and main prints
// them after all benchmarks have run.
std::map<std::string, double> g_means;

void runMany(benchmark::State& state, const std::string& name, const QString& corpus) {
    double ready = 0, readyRss = 0, indexed = 0, indexedRss = 0, peak = 0, worst = 0;
    int n = 0;
    for (auto _ : state) {
        const Run r = runOnce(corpus);
        // A failed run still reports an iteration time, 0 s when it never became ready, but is
        // left out of every mean.
        state.SetIterationTime(std::max(r.readyMs, 0.0) / 1e3);
        if (!r.ok)
            continue;
        ready += r.readyMs;
        readyRss += r.readyRssMiB;
        indexed += r.indexedMs;
        indexedRss += r.indexedRssMiB;
        peak = std::max(peak, r.peakMiB);
        worst = std::max(worst, r.readyMs);
        ++n;
    }
    if (n == 0) {
        state.SkipWithError("the service never answered its manifest");
        return;
    }
    state.counters["ready_ms"] = ready / n;
    state.counters["ready_worst_ms"] = worst;
    state.counters["ready_rss_MiB"] = readyRss / n;
    state.counters["indexed_ms"] = indexed / n;
    state.counters["indexed_rss_MiB"] = indexedRss / n;
    state.counters["peak_MiB"] = peak;
    g_means[name + ".ready"] = ready / n;
    g_means[name + ".worst"] = worst;
    // ".rss" holds the resident memory after indexing, not the memory at ready.
    g_means[name + ".rss"] = indexedRss / n;
    g_means[name + ".indexed"] = indexed / n;
}

void BM_ServiceBundled(benchmark::State& state) {
    runMany(state, "bundled", QStringLiteral(VELMO_BENCH_ASSETS "/data/poems_corpus.json"));
}

void BM_Service330k(benchmark::State& state) {
    // An empty path means no synthetic corpus is available.
    const QString corpus = velmo::bench::syntheticCorpusFile();
    if (corpus.isEmpty()) {
        state.SkipWithError("no synthetic corpus");
        return;
    }
    runMany(state, "330k", corpus);
    state.counters["corpus_MiB"] = double(QFileInfo(corpus).size()) / (1 << 20);
}

// Manual time reports the ready times rather than the wall time of each iteration. Iteration
// counts are fixed because each iteration starts a whole process.
BENCHMARK(BM_ServiceBundled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Service330k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// QCoreApplication must exist before binDir can use applicationDirPath. Corpora with no ready mean
// are left out of the summary. For example, a 330k mean of 2800 ms prints "met" against the 3000
// ms goal.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const char* name : {"bundled", "330k"}) {
        const std::string key(name);
        if (!g_means.count(key + ".ready"))
            continue;
        std::printf("%-44s %7.0f ms (worst %.0f ms)\n", ("start to first manifest, " + key).c_str(),
                    g_means[key + ".ready"], g_means[key + ".worst"]);
        std::printf("%-44s %7.0f ms, then %.0f MiB resident\n", ("readings index complete, " + key).c_str(),
                    g_means[key + ".indexed"], g_means[key + ".rss"]);
    }
    if (g_means.count("330k.ready"))
        std::printf("%-44s %7.0f ms (goal <= %.0f ms) %s\n", "start to first manifest, 330k poems",
                    g_means["330k.ready"], kGoalMs, g_means["330k.ready"] <= kGoalMs ? "met" : "NOT MET");
    return 0;
}
