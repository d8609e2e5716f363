// How long the UI thread of the real main screen goes without turning its
// event loop, with a large corpus (default: 330,000 poems from
// tools/gen_synthetic_corpus.py, or the file VELMO_BENCH_CORPUS names), for
//   1. start-up to the first frame of the loaded screen (corpus in the cache:
//      its first poems), then the whole corpus joining them,
//   2. searches: one character, two characters, pinyin ("li bai"), clearing
//      the query, and typing that outruns the search,
//   3. a corpus update swapped in (downloaded from a local service).
// For each the longest gap between ticks of a 4 ms timer is reported, with
// the single event that took longest on the UI thread then (its receiver and
// type), the events that ran in that gap, and where a search's time went (the
// state's own steps, timed here apart).
// The goal is one frame at 60 Hz: 16 ms.

#include "app/core/services/corpus_ota_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/latin_search.h"
#include "app/core/utils/corpus_cache.h"
#include "app/ui/common/poem_list_model.h"
#include "app/ui/home_shell.h"
#include "bench/fake_corpus_server.h"
#include "bench/synthetic_corpus_file.h"
#include "bench/ui_pause_probe.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace velmo;

namespace {

// Times every event the UI thread dispatches from its top level; the longest
// names what was running during the longest pause. With VELMO_BENCH_TRACE set,
// every event over 2 ms (or the milliseconds it holds) goes to stderr, after the widgets it painted that took
// over half a millisecond: what a pause is made of.
class ProbeApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool top = m_depth++ == 0;
        QElapsedTimer t;
        t.start();
        const qint64 cpuAtStart = top ? bench::threadCpuNs() : 0;
        const int type = int(event->type());
        const QString name = top || m_trace ? describe(receiver) : QString();
        const QRect painted = type == QEvent::Paint ? static_cast<QPaintEvent*>(event)->rect() : QRect();
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        if (m_trace && !top && type == QEvent::Paint && t.nsecsElapsed() > 500'000)
            std::fprintf(stderr, "    painted in %5.1f ms: %s, %dx%d at %d,%d\n",
                         double(t.nsecsElapsed()) / 1e6, qPrintable(name), painted.width(), painted.height(),
                         painted.x(), painted.y());
        if (top) {
            const qint64 ns = t.nsecsElapsed();
            if (m_trace && ns > m_traceNs)
                std::fprintf(stderr, "event %6.1f ms: %s, event %d\n", double(ns) / 1e6, qPrintable(name),
                             type);
            if (ns > worstEventNs) {
                worstEventNs = ns;
                worstEvent = QStringLiteral("%1, event %2").arg(name).arg(type);
            }
            // The work is counted in the UI thread's own processor time: a
            // machine busy with other programs stretches an event's wall time.
            const qint64 cpu = bench::threadCpuNs() - cpuAtStart;
            m_gapWorkNs += cpu;
            if (cpu >= kListedNs) {
                m_gap.append({QStringLiteral("%1 (%2)").arg(name).arg(type), cpu});
            } else {
                ++m_gapSmall;
                m_gapSmallNs += cpu;
            }
        }
        return result;
    }
    static QString describe(QObject* o) {
        QString s = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            s += QLatin1Char('#') + o->objectName();
        if (QObject* p = o->parent())
            s += QStringLiteral(" in ") + QString::fromLatin1(p->metaObject()->className());
        return s;
    }
    void resetWorst() {
        worstEventNs = 0;
        worstEvent.clear();
        worstGap.clear();
        worstWorkNs = 0;
        gapEnded();
    }
    // A tick of the probe closed a gap: what ran in it is kept if it is the
    // most work yet. A gap can be longer than its work: the machine's other
    // programs, and the wait for the next turn, stretch it too.
    void gapEnded() {
        if (m_gapWorkNs > worstWorkNs) {
            worstWorkNs = m_gapWorkNs;
            std::sort(m_gap.begin(), m_gap.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
            worstGap.clear();
            for (const auto& [what, ns] : m_gap)
                worstGap += QStringLiteral("%1 %2, ").arg(what).arg(double(ns) / 1e6, 0, 'f', 1);
            worstGap += QStringLiteral("%1 shorter events %2 ms").arg(m_gapSmall).arg(double(m_gapSmallNs) / 1e6, 0, 'f', 1);
        }
        m_gap.clear();
        m_gapSmall = 0;
        m_gapSmallNs = 0;
        m_gapWorkNs = 0;
    }
    qint64 worstEventNs = 0;
    QString worstEvent;
    qint64 worstWorkNs = 0; // the most processor time events took between two ticks
    QString worstGap;       // those events, longest first

private:
    static constexpr qint64 kListedNs = 500'000;
    QList<std::pair<QString, qint64>> m_gap;
    int m_gapSmall = 0;
    qint64 m_gapSmallNs = 0;
    qint64 m_gapWorkNs = 0;
    int m_depth = 0;
    const bool m_trace = qEnvironmentVariableIsSet("VELMO_BENCH_TRACE");
    // VELMO_BENCH_TRACE=0.2 lists every event over 0.2 ms instead.
    const qint64 m_traceNs = [] {
        const double ms = qEnvironmentVariable("VELMO_BENCH_TRACE").toDouble();
        return qint64((ms > 0 ? ms : 2.0) * 1e6);
    }();
};

// Turns the event loop from the top (so that the probe sees each event on
// its own) until done() holds or the time is up. It waits for events as an
// event loop does: the probe's ticks wake it at least every few milliseconds.
bool spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settle(int ms) {
    spin([] { return false; }, ms);
}

struct Row {
    QString step;
    double pauseMs;
    double busyMs;
    double workMs;
    double eventMs;
    QString event;
    QString splits;
};
QList<Row> g_rows;

void record(const QString& step, const bench::PauseProbe& probe, const QString& splits = {}) {
    auto* app = static_cast<ProbeApp*>(qApp);
    app->gapEnded(); // the gap still open counts too
    const double work = double(app->worstWorkNs) / 1e6;
    g_rows.append({step, probe.worstMs(), probe.worstCpuMs(), work, double(app->worstEventNs) / 1e6,
                   app->worstEvent, splits});
    std::printf("%-44s longest pause %5.1f ms (busy %5.1f ms); most work between two ticks %5.1f ms (its processor time)\n",
                qPrintable(step), probe.worstMs(), probe.worstCpuMs(), work);
    std::printf("%-44s   made of: %s\n", "", qPrintable(app->worstGap));
    if (!splits.isEmpty())
        std::printf("%-44s   %s\n", "", qPrintable(splits));
    std::fflush(stdout);
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// The state's own steps of a search, timed one by one on the UI thread: what
// a search costs wherever it runs.
QString searchSplits(HomeShellState& s, const QString& query) {
    const QString kept = s._searchQuery;
    // The pinyin keys this builds are put back as they were: the search timed
    // next pays for them as the first Latin query in the app does.
    const std::shared_ptr<const latin::Index> keptKeys = s._latinKeys;
    const qsizetype keptNotes = s._latinKeysNotes;
    s._searchQuery = query;
    s._filteredCache.reset();
    QElapsedTimer t;
    t.start();
    const qsizetype hits = s._filteredSelection().size();
    const double filter = msSince(t);
    t.restart();
    PoemListModel model(&s);
    model.refresh();
    const double model_ = msSince(t);
    s._searchQuery = kept;
    s._filteredCache.reset();
    s._filteredSelection();
    s._latinKeys = keptKeys;
    s._latinKeysNotes = keptNotes;
    return QStringLiteral("splits: list of %1 hits %2 ms, list model fed %3 ms")
        .arg(hits)
        .arg(filter, 0, 'f', 1)
        .arg(model_, 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProbeApp app(argc, argv);
    const QString corpusFile = bench::syntheticCorpusFile();
    QFile in(corpusFile);
    if (corpusFile.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no corpus\n");
        return 1;
    }
    const QByteArray corpus = in.readAll();
    in.close();

    test::TempEnv env; // the bundled assets of the source tree, XDG folders of its own
    env.set("VELMO_ASSETS_DIR", QStringLiteral(VELMO_BENCH_ASSETS));
    test::FakePlugins plugins;
    bench::FakeCorpusServer server(corpus);
    server.start();
    while (!server.port())
        QThread::msleep(1);
    env.set("VELMO_SERVICE_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    CorpusOtaService::setTimeouts(std::chrono::seconds(8), std::chrono::seconds(120));
    QDir().mkpath(QFileInfo(corpusCachePath()).absolutePath());
    QFile::copy(corpusFile, corpusCachePath());

    bench::PauseProbe probe;
    probe.onStart = [] { static_cast<ProbeApp*>(qApp)->resetWorst(); };
    probe.onTick = [] { static_cast<ProbeApp*>(qApp)->gapEnded(); };
    probe.start();
    settle(1000);
    record(QStringLiteral("idle, 1 s (the machine's own)"), probe);

    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::system, {}, {});
    shell.resize(1440, 900);
    shell.show();
    settle(300);
    HomeShellState& s = shell.state();
    bool loaded = false;
    QObject::connect(&shell, &HomeShell::loaded, &shell, [&loaded] { loaded = true; });

    QElapsedTimer total;
    probe.start();
    total.start();
    shell.start();
    if (!spin([&] { return loaded; }, 120'000)) {
        std::fprintf(stderr, "start-up did not finish\n");
        return 1;
    }
    const double loadMs = msSince(total);
    settle(500); // the first frame and what follows it
    record(QStringLiteral("start-up to first frame (%1 poems, %2 ms)")
               .arg(s._poems.size())
               .arg(loadMs, 0, 'f', 0),
           probe);
    // A large cache shows its first poems first; the rest joins them later.
    if (s._corpusIncomplete) {
        probe.start();
        total.start();
        spin([&] { return !s._corpusIncomplete; }, 120'000);
        const double joinMs = msSince(total);
        settle(300);
        record(QStringLiteral("the whole corpus joins (%1 poems, %2 ms later)")
                   .arg(s._poems.size())
                   .arg(joinMs, 0, 'f', 0),
               probe);
    }
    spin([&] { return !s._corpusChecking; }, 20'000);
    settle(300);

    const QStringList queries = {QStringLiteral("月"), QStringLiteral("明月"), QStringLiteral("li bai")};
    for (const QString& q : queries) {
        const QString splits = searchSplits(s, q);
        settle(300);
        probe.start();
        total.start();
        s._onSearchChanged(q);
        spin([&] { return s._searchQuery == q && !s._searchDebounce; }, 60'000);
        const double searchMs = msSince(total);
        settle(300);
        record(QStringLiteral("search \"%1\" (%2 ms to list)").arg(q).arg(searchMs, 0, 'f', 0), probe,
               splits);
        probe.start();
        s._onSearchChanged(QString());
        spin([&] { return s._searchQuery.isEmpty(); }, 60'000);
        settle(300);
        record(QStringLiteral("  query cleared"), probe);
    }

    // Typing faster than a search runs: each keystroke after the pause that
    // commits the one before.
    probe.start();
    total.start();
    for (const QString& q : {QStringLiteral("明"), QStringLiteral("明月"), QStringLiteral("明月光")}) {
        s._onSearchChanged(q);
        settle(160);
    }
    spin([&] { return s._searchQuery == QStringLiteral("明月光") && !s._searchDebounce; }, 60'000);
    const double typedMs = msSince(total);
    settle(300);
    record(QStringLiteral("typing 明 / 明月 / 明月光 (%1 ms)").arg(typedMs, 0, 'f', 0), probe);
    s._onSearchChanged(QString());
    spin([&] { return s._searchQuery.isEmpty(); }, 60'000);
    settle(300);

    // A corpus update of the same size (a new version), swapped in.
    server.offerUpdate(s._poems.size());
    const void* before = s._poems.constData();
    probe.start();
    total.start();
    s._checkCorpusOta(false);
    const bool swapped = spin([&] { return !s._corpusChecking && s._poems.constData() != before; }, 180'000);
    const double swapMs = msSince(total);
    settle(1000); // the replaced corpus is let go meanwhile
    record(QStringLiteral("corpus update swapped in (%1 ms)%2")
               .arg(swapMs, 0, 'f', 0)
               .arg(swapped ? QString() : QStringLiteral(" FAILED")),
           probe);

    server.quit();
    server.wait();
    double worst = 0, worstBusy = 0, worstWork = 0;
    for (const Row& r : g_rows)
        if (!r.step.startsWith(QLatin1String("idle"))) {
            worst = std::max(worst, r.pauseMs);
            worstBusy = std::max(worstBusy, r.busyMs);
            worstWork = std::max(worstWork, r.workMs);
        }
    // The goal is judged on the UI thread's own work: the gaps also hold the
    // machine's other programs and the event loop's own waits (see "idle").
    std::printf("\nworst over all steps: pause %.1f ms (busy %.1f ms); work between two ticks %.1f ms"
                " (goal <= 16 ms) %s\n",
                worst, worstBusy, worstWork, worstWork <= 16 ? "met" : "NOT MET");
    shell.close();
    return swapped ? 0 : 1;
}
