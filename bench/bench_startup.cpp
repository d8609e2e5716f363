// Start to first frame, and the memory held once the corpus is whole, for
//   - a minimal Qt Widgets program showing one label (the floor),
//   - the same program loading velmo's libraries and showing one line in each
//     face of velmo's first screen (the floor for that screen),
//   - velmo with the bundled corpus, and
//   - velmo with a synthetic corpus of 330,000 poems in the update cache,
// plus how long velmo takes to end when asked to quit while that corpus loads.
// Each run is a fresh process (offscreen, its own XDG directories, no
// service); the programs report their first frame on stderr, and velmo also
// when its corpus is whole (a large one shows its first poems before that). The synthetic
// corpus comes from tools/gen_synthetic_corpus.py (VELMO_BENCH_CORPUS names
// an existing one instead). Ratios are printed after the table.

#include "bench/synthetic_corpus_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

QString binDir() {
    return QCoreApplication::applicationDirPath();
}

struct Sandbox {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    explicit Sandbox(const QString& corpus = {}) {
        for (const char* sub : {"config", "data", "cache", "run"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMO_SERVICE_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("VELMO_ASSETS_DIR"), QStringLiteral(VELMO_BENCH_ASSETS));
        env.insert(QStringLiteral("VELMO_STARTUP_REPORT"), QStringLiteral("1"));
        if (!corpus.isEmpty()) {
            QDir(dir.path()).mkpath(QStringLiteral("data/velmo"));
            const QString target = dir.path() + QStringLiteral("/data/velmo/velmo_poems_corpus_ota.json");
            if (!QFile::link(corpus, target))
                QFile::copy(corpus, target);
        }
    }
};

struct Run {
    double firstFrameMs = -1;
    double rssMiB = -1;
    double peakMiB = -1;
    double quitMs = -1;
    double pauseMs = -1;
    // Once the corpus is whole (for a large one, after its first poems showed).
    double wholeMs = -1;
    double wholeRssMiB = -1;
    double wholePauseMs = -1;
    bool ok = false;
};

// Starts the program and waits for its first-frame report; then either lets
// it finish or, with quitAfterMs, measures how long it takes to end after
// being asked to quit at that point of its start-up.
Run runOnce(const QString& program, const QStringList& args, const Sandbox& box, int quitAfterMs = -1) {
    Run run;
    QProcess p;
    p.setProcessEnvironment(box.env);
    if (quitAfterMs >= 0) {
        QProcessEnvironment env = box.env;
        env.insert(QStringLiteral("VELMO_QUIT_AFTER_MS"), QString::number(quitAfterMs));
        p.setProcessEnvironment(env);
    }
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    if (!p.waitForStarted(10'000))
        return run;
    QByteArray err;
    static const QRegularExpression report(QStringLiteral(
        "velmo-startup: first-frame rss-kb=(\\d+) peak-kb=(\\d+)(?: longest-pause-ms=(\\d+))?"));
    static const QRegularExpression whole(
        QStringLiteral("velmo-startup: corpus-whole rss-kb=(\\d+) peak-kb=(\\d+) longest-pause-ms=(\\d+)"));
    static const QRegularExpression quitting(QStringLiteral("velmo-startup: quit"));
    qint64 quitAt = -1;
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        err += p.readAllStandardError();
        if (quitAt < 0 && quitting.match(QString::fromUtf8(err)).hasMatch())
            quitAt = clock.nsecsElapsed();
        if (run.firstFrameMs < 0) {
            const auto m = report.match(QString::fromUtf8(err));
            if (m.hasMatch()) {
                run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
                run.rssMiB = m.captured(1).toDouble() / 1024;
                run.peakMiB = m.captured(2).toDouble() / 1024;
                run.pauseMs = m.captured(3).isEmpty() ? -1 : m.captured(3).toDouble();
            }
        }
        if (run.wholeMs < 0) {
            const auto m = whole.match(QString::fromUtf8(err));
            if (m.hasMatch()) {
                run.wholeMs = double(clock.nsecsElapsed()) / 1e6;
                run.wholeRssMiB = m.captured(1).toDouble() / 1024;
                run.peakMiB = m.captured(2).toDouble() / 1024;
                run.wholePauseMs = m.captured(3).toDouble();
            }
        }
        if (clock.elapsed() > 120'000) {
            p.kill();
            p.waitForFinished();
            return run;
        }
    }
    err += p.readAllStandardError();
    if (quitAfterMs >= 0) {
        if (quitAt < 0 && quitting.match(QString::fromUtf8(err)).hasMatch())
            quitAt = clock.nsecsElapsed(); // seen only once it had ended
        run.quitMs = quitAt < 0 ? -1 : double(clock.nsecsElapsed() - quitAt) / 1e6;
        run.ok = quitAt >= 0 && p.exitStatus() == QProcess::NormalExit;
        return run;
    }
    run.ok = run.firstFrameMs >= 0 && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}

std::map<std::string, double> g_means;

void report(benchmark::State& state, const std::string& name, const std::vector<Run>& runs) {
    double frame = 0, rss = 0, peak = 0, quit = 0, pause = -1, whole = 0, wholeRss = 0;
    int n = 0, wholeN = 0;
    for (const Run& r : runs) {
        if (!r.ok)
            continue;
        frame += r.firstFrameMs;
        rss += r.rssMiB;
        peak += r.peakMiB;
        quit += r.quitMs;
        pause = std::max({pause, r.pauseMs, r.wholePauseMs});
        if (r.wholeMs >= 0) {
            whole += r.wholeMs;
            wholeRss += r.wholeRssMiB;
            ++wholeN;
        }
        ++n;
    }
    if (n == 0) {
        state.SkipWithError("the program did not report a first frame");
        return;
    }
    state.counters["first_frame_ms"] = frame / n;
    state.counters["rss_MiB"] = rss / n;
    state.counters["peak_MiB"] = peak / n;
    g_means[name + ".frame"] = frame / n;
    g_means[name + ".rss"] = rss / n;
    if (wholeN > 0) {
        state.counters["whole_ms"] = whole / wholeN;
        state.counters["whole_rss_MiB"] = wholeRss / wholeN;
        g_means[name + ".whole"] = whole / wholeN;
        g_means[name + ".wholeRss"] = wholeRss / wholeN;
    }
    if (pause >= 0) {
        state.counters["longest_ui_pause_ms"] = pause;
        g_means[name + ".pause"] = pause;
    }
    if (runs.front().quitMs >= 0) {
        state.counters["quit_ms"] = quit / n;
        g_means[name + ".quit"] = quit / n;
    }
}

void runMany(benchmark::State& state, const std::string& name, const QString& program,
             const QStringList& args, const Sandbox& box, int quitAfterMs = -1) {
    std::vector<Run> runs;
    for (auto _ : state) {
        const Run r = runOnce(program, args, box, quitAfterMs);
        state.SetIterationTime(r.quitMs >= 0 ? r.quitMs / 1e3 : std::max(r.firstFrameMs, 0.0) / 1e3);
        runs.push_back(r);
    }
    report(state, name, runs);
}

QStringList screenshotArgs(const Sandbox& box) {
    return {QStringLiteral("--screenshot"), box.dir.path() + QStringLiteral("/shot.png"),
            QStringLiteral("--size"), QStringLiteral("1200x800")};
}

void BM_MinimalLabel(benchmark::State& state) {
    const Sandbox box;
    runMany(state, "label", binDir() + QStringLiteral("/bench_min_label"), {}, box);
}

void BM_FloorOfFirstScreen(benchmark::State& state) {
    const Sandbox box;
    runMany(state, "faces", binDir() + QStringLiteral("/bench_min_faces"), {}, box);
}

void BM_VelmoBundled(benchmark::State& state) {
    const Sandbox box;
    runMany(state, "bundled", binDir() + QStringLiteral("/velmo"), screenshotArgs(box), box);
}

void BM_Velmo330k(benchmark::State& state) {
    const QString corpus = velmo::bench::syntheticCorpusFile();
    if (corpus.isEmpty()) {
        state.SkipWithError("no synthetic corpus");
        return;
    }
    const Sandbox box(corpus);
    runMany(state, "330k", binDir() + QStringLiteral("/velmo"), screenshotArgs(box), box);
    state.counters["corpus_MiB"] = double(QFileInfo(corpus).size()) / (1 << 20);
    g_means["330k.file"] = double(QFileInfo(corpus).size()) / (1 << 20);
}

// Asked to quit 600 ms into start-up, while the corpus is read and parsed.
void BM_Velmo330kQuitWhileLoading(benchmark::State& state) {
    const QString corpus = velmo::bench::syntheticCorpusFile();
    if (corpus.isEmpty()) {
        state.SkipWithError("no synthetic corpus");
        return;
    }
    const Sandbox box(corpus);
    std::vector<Run> runs;
    for (auto _ : state) {
        const Run r = runOnce(binDir() + QStringLiteral("/velmo"), screenshotArgs(box), box, 600);
        state.SetIterationTime(std::max(r.quitMs, 0.0) / 1e3);
        runs.push_back(r);
    }
    double quit = 0;
    int n = 0;
    for (const Run& r : runs)
        if (r.ok) {
            quit += r.quitMs;
            ++n;
        }
    if (n == 0) {
        state.SkipWithError("the program did not report its quit");
        return;
    }
    state.counters["quit_ms"] = quit / n;
    g_means["330k.quit"] = quit / n;
    // The cache file is the one thing quitting could damage.
    state.counters["cache_intact"] =
        QFileInfo(box.dir.path() + QStringLiteral("/data/velmo/velmo_poems_corpus_ota.json")).size() ==
        QFileInfo(corpus).size();
}

BENCHMARK(BM_MinimalLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorOfFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VelmoBundled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Velmo330k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Velmo330kQuitWhileLoading)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A goal of 0 prints the ratio alone.
void printRatio(const char* what, const std::string& a, const std::string& b, double goal) {
    if (!g_means.count(a) || !g_means.count(b) || g_means[b] <= 0)
        return;
    const double r = g_means[a] / g_means[b];
    if (goal <= 0)
        std::printf("%-58s %6.2fx\n", what, r);
    else
        std::printf("%-58s %6.2fx  (goal <= %.1fx) %s\n", what, r, goal, r <= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    printRatio("start to first frame, 330k poems / bundled corpus", "330k.frame", "bundled.frame", 2.0);
    printRatio("start to first frame, bundled corpus / one-label Qt program", "bundled.frame", "label.frame",
               1.5);
    // What the 1.5x leaves room for: velmo's libraries and faces alone take this much of it.
    printRatio("  floor: velmo's libraries and faces, no page / one-label", "faces.frame", "label.frame", 0);
    printRatio("  bundled corpus / that floor", "bundled.frame", "faces.frame", 0);
    // A large corpus shows its first poems first: memory is compared once the whole is in.
    printRatio("resident memory, 330k poems whole / corpus file", "330k.wholeRss", "330k.file", 1.5);
    if (g_means.count("330k.whole"))
        std::printf("%-58s %6.0f ms (first frame %.0f ms)\n", "start until the 330k corpus is whole",
                    g_means["330k.whole"], g_means["330k.frame"]);
    for (const char* name : {"bundled", "330k"})
        if (g_means.count(std::string(name) + ".pause"))
            std::printf("%-58s %6.0f ms (goal <= 16 ms, worst run, until the corpus is whole)\n",
                        (std::string("longest UI-thread pause in start-up, ") + name).c_str(),
                        g_means[std::string(name) + ".pause"]);
    if (g_means.count("330k.quit"))
        std::printf("%-58s %6.0f ms (goal <= 200 ms) %s\n", "quit while the 330k corpus loads",
                    g_means["330k.quit"], g_means["330k.quit"] <= 200 ? "met" : "NOT MET");
    return 0;
}
