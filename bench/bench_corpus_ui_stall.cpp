// The UI thread must keep drawing while a large corpus is handled: the parse
// runs on a worker, file and network work goes in slices. This program times
// the longest gap between turns of the UI thread's event loop while a corpus
// of about 100 MB (size in MB as the first argument) is
//   1. read from the cache and parsed (start-up), and
//   2. downloaded, parsed and written to the cache (a corpus update),
// and reports it against one frame at 60 Hz (16 ms), both in wall time and in
// the UI thread's own processor time (a loaded machine stretches the former).

#include "app/core/services/corpus_ota_service.h"
#include "app/core/utils/corpus_cache.h"
#include "bench/fake_corpus_server.h"
#include "bench/ui_pause_probe.h"
#include "engine/plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

using namespace velmo;

namespace {

QByteArray makeCorpus(qsizetype targetBytes, int* count) {
    QByteArray out;
    out.reserve(targetBytes + 4096);
    out += '[';
    int i = 0;
    while (out.size() < targetBytes) {
        if (i)
            out += ",\n";
        out +=
            QStringLiteral(
                R"({"id": "p%1", "slug": "p%1", "titleSc": "静夜思%1", "titleTw": "靜夜思%1", "authorSc": "李白",)"
                R"( "authorTc": "李白", "dynastySc": "唐五代", "form": "五言绝句", "theme": "思乡怀远",)"
                R"( "linesSc": ["床前明月光，", "疑是地上霜。", "举头望明月，", "低头思故乡。"],)"
                R"( "linesTw": ["床前明月光，", "疑是地上霜。", "舉頭望明月，", "低頭思故鄉。"],)"
                R"( "translations": {"en": "Before my bed the moonlight is so bright, I half believe the)"
                R"( ground is white with frost.", "zh-CN": "明亮的月光洒在床前，好像地上泛起了一层霜。"},)"
                R"( "appreciation": {"en": "Twenty plain words carry a whole night of longing."}})")
                .arg(i)
                .toUtf8();
        ++i;
    }
    out += ']';
    *count = i;
    return out;
}

class NullStore : public engine::PreferencesStore {
public:
    std::optional<engine::PrefValue> value(const QString& key) const override { return m.value(key); }
    void setValue(const QString& key, const engine::PrefValue& v) override { m.insert(key, v); }
    void remove(const QString& key) override { m.remove(key); }
    QStringList keys() const override { return m.keys(); }
    QHash<QString, engine::PrefValue> m;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double mb = argc > 1 ? QByteArray(argv[1]).toDouble() : 100.0;
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    engine::plugins().registerPreferencesStore(std::make_shared<NullStore>());

    int count = 0;
    const QByteArray corpus = makeCorpus(qsizetype(mb * 1024 * 1024), &count);
    std::printf("corpus: %d poems, %.1f MB\n", count, double(corpus.size()) / 1048576.0);

    // A service of its own on another thread, unless one is named (it must serve this same corpus).
    bench::FakeCorpusServer server(corpus);
    server.offerUpdate(count);
    if (qEnvironmentVariableIsEmpty("VELMO_SERVICE_BASE_URL")) {
        server.start();
        while (!server.port())
            QThread::msleep(1);
        qputenv("VELMO_SERVICE_BASE_URL",
                QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(server.port()));
    }

    {
        QDir().mkpath(QFileInfo(corpusCachePath()).absolutePath());
        QFile f(corpusCachePath());
        f.open(QIODevice::WriteOnly);
        f.write(corpus);
    }

    bench::PauseProbe meter(1);
    QElapsedTimer total;
    // Whatever the event loop still has to do for a phase (deferred deletes,
    // the last references to results) is counted with that phase.
    auto settle = [] { QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(200))); };

    // The same time with nothing to do: what the machine itself adds.
    meter.start();
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(3000)));
    std::printf("idle, 3 s: longest UI-thread gap %.1f ms (busy %.1f ms)\n", meter.worstMs(),
                meter.worstCpuMs());

    meter.start();
    total.start();
    std::optional<QList<Poem>> cached = QCoro::waitFor(CorpusOtaService::loadCachedPoems());
    const qint64 startUpMs = total.elapsed();
    settle();
    const double startUpWorst = meter.worstMs();
    bool ok = cached && cached->size() == count;
    const double startUpBusy = meter.worstCpuMs();
    std::printf("start-up, cache read and parsed: %lld ms, longest UI-thread gap %.1f ms (busy %.1f ms)\n",
                (long long)startUpMs, startUpWorst, startUpBusy);

    QFile::remove(corpusCachePath());
    CorpusOtaService::setTimeouts(std::chrono::seconds(8), std::chrono::seconds(120));
    meter.start();
    total.start();
    std::optional<CorpusOtaResult> update =
        QCoro::waitFor(CorpusOtaService::checkAndUpdate(count - 1, false));
    const qint64 updateMs = total.elapsed();
    settle();
    const double updateWorst = meter.worstMs();
    ok = ok && update->updated && update->poems && update->poems->size() == count &&
         QFileInfo(corpusCachePath()).size() == corpus.size();
    const double updateBusy = meter.worstCpuMs();
    std::printf(
        "update, downloaded, parsed and cached: %lld ms, longest UI-thread gap %.1f ms (busy %.1f ms)\n",
        (long long)updateMs, updateWorst, updateBusy);

    // Not part of the parse: what the UI thread pays when such a corpus is let
    // go, as a replaced one is, here and on a worker.
    meter.start();
    update.reset();
    settle();
    const double freeHere = meter.worstCpuMs();
    meter.start();
    CorpusOtaService::releaseOnWorker(std::move(*cached));
    settle();
    std::printf("a replaced corpus of this size let go: the UI thread busy %.1f ms freeing it itself, %.1f ms"
                " when a worker does\n",
                freeHere, meter.worstCpuMs());

    if (server.isRunning()) {
        server.quit();
        server.wait();
    }
    engine::plugins().clear();
    std::printf("%s: while a corpus is parsed in the background the UI thread went at most %.1f ms without"
                " turning its event loop, %.1f ms of it its own work (goal: at most 16 ms)\n",
                ok ? "done" : "FAILED", std::max(startUpWorst, updateWorst),
                std::max(startUpBusy, updateBusy));
    return ok ? 0 : 1;
}
