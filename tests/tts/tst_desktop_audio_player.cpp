/*
 * Plays a real MP3 fixture through DesktopAudioPlayer, both from a file and streamed from the
 * local test HTTP server. Reports collects the duration, position and completion signals, and the
 * cases check their order, their granularity and their silence after pause or stop. One case
 * registers the player in the engine plugin registry so that VelmoTtsService drives it, and checks
 * that the highlight follows the real audio positions. Coroutines are awaited with QCoro::waitFor,
 * and signals are awaited with QTRY macros bounded by kPlayLimitMs.
 */
#include "app/core/services/tts_service.h"
#include "app/core/services/tts_timings.h"
#include "app/core/utils/tts_disk_cache_io.h"
#include "host/desktop_audio_player.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QScopeGuard>
#include <QtTest>
#include <algorithm>

using velmo::host::DesktopAudioPlayer;
using velmo::test::TestHttpServer;
using velmo::test::TestResponse;

namespace {

// The fixture directory comes from VELMO_TEST_FIXTURES. When that variable is unset the path
// starts at "/tts/..." and initTestCase fails, printing it.
QString fixturePath() {
    return qEnvironmentVariable("VELMO_TEST_FIXTURES") + QStringLiteral("/tts/bright_moon.mp3");
}

// What the player reported while it played.
struct Reports {
    QList<qint64> durations;
    QList<qint64> positions;
    int completions = 0;

    // The player is the context object of each connection, so the connections are removed once the
    // player is destroyed.
    explicit Reports(DesktopAudioPlayer* p) {
        QObject::connect(p, &DesktopAudioPlayer::durationChanged, p,
                         [this](qint64 ms) { durations.append(ms); });
        QObject::connect(p, &DesktopAudioPlayer::positionChanged, p,
                         [this](qint64 ms) { positions.append(ms); });
        QObject::connect(p, &DesktopAudioPlayer::completed, p, [this] { ++completions; });
    }
};

// The clip is expected to last 1.5–3 s, and the generous ceiling leaves room for a slow pipeline
// start on a loaded machine.
constexpr int kPlayLimitMs = 15000;

} // namespace

class TestDesktopAudioPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Failing here stops the whole run early with the missing path in the message, rather than
    // failing every case.
    void initTestCase() { QVERIFY2(QFile::exists(fixturePath()), qPrintable(fixturePath())); }

    void playsAFileWithFinePositionsToItsEnd() {
        DesktopAudioPlayer player;
        Reports reports(&player);
        QVERIFY(QCoro::waitFor(player.playFile(fixturePath())));

        QTRY_COMPARE_WITH_TIMEOUT(reports.completions, 1, kPlayLimitMs);
        QVERIFY(!reports.durations.isEmpty());
        const qint64 duration = reports.durations.last();
        // The bounds fit the fixture clip. A duration outside them means the player measured the
        // clip wrongly.
        QVERIFY2(duration > 1500 && duration < 3000, qPrintable(QString::number(duration)));

        const QList<qint64>& pos = reports.positions;
        QVERIFY(std::is_sorted(pos.begin(), pos.end()));
        QVERIFY(std::adjacent_find(pos.begin(), pos.end()) == pos.end()); // each report is a change
        // The final position report lands exactly on the duration, so a listener can treat
        // reaching the duration as the end.
        QCOMPARE(pos.last(), duration);
        // Far finer than GStreamer's own reports: on average a new position
        // at least every 100 ms of audio.
        QVERIFY2(pos.size() >= duration / 100, qPrintable(QStringLiteral("%1 reports").arg(pos.size())));
        QList<qint64> steps;
        for (qsizetype i = 1; i < pos.size(); ++i)
            steps.append(pos[i] - pos[i - 1]);
        std::sort(steps.begin(), steps.end());
        // The steps between reports are sorted and the middle one is taken as the median. With 25
        // steps that is index 12, and it must be at most 100 ms, so a few long gaps do not fail
        // the case.
        QVERIFY2(steps.at(steps.size() / 2) <= 100, qPrintable(QString::number(steps.at(steps.size() / 2))));
    }

    void streamsAUrl() {
        velmo::test::TempEnv env;
        TestHttpServer server;
        QFile mp3(fixturePath());
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        // The route serves the fixture bytes. TempEnv keeps any environment change scoped to this
        // case.
        server.route(QStringLiteral("/api/tts"), TestResponse::ok(mp3.readAll(), "audio/mpeg"));

        DesktopAudioPlayer player;
        Reports reports(&player);
        QVERIFY(QCoro::waitFor(
            player.playUrl(QUrl(server.baseUrl() + QStringLiteral("/api/tts?lang=en&text=x")))));
        QTRY_COMPARE_WITH_TIMEOUT(reports.completions, 1, kPlayLimitMs);
        QVERIFY(reports.positions.size() > 5);
        // One request only: the player streams the URL once rather than fetching it again.
        QCOMPARE(server.countTo(QStringLiteral("/api/tts")), 1);
    }

    void unplayableAudioDoesNotStart_data() {
        QTest::addColumn<QByteArray>("content");
        // An empty content means the file is never written, which gives the missing-file row. The
        // other row writes 600 bytes that are not audio.
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not audio") << QByteArray(600, 'x');
    }

    void unplayableAudioDoesNotStart() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chunk.mp3"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        DesktopAudioPlayer player;
        Reports reports(&player);
        // The play call itself resolves false for both rows. The short wait then gives a stray
        // completion time to arrive before the count is checked.
        QVERIFY(!QCoro::waitFor(player.playFile(path)));
        QTest::qWait(100);
        QCOMPARE(reports.completions, 0);
    }

    void pauseHoldsThePositionAndResumeGoesOn() {
        DesktopAudioPlayer player;
        Reports reports(&player);
        // resume() resolves false when nothing is paused.
        QVERIFY(!QCoro::waitFor(player.resume())); // nothing paused yet
        QVERIFY(QCoro::waitFor(player.playFile(fixturePath())));
        QTRY_VERIFY_WITH_TIMEOUT(reports.positions.size() >= 3, kPlayLimitMs);

        QVERIFY(QCoro::waitFor(player.pause()));
        // A report already queued when pausing may still land (the pipeline
        // runs on its own thread); after that, nothing more while paused.
        QTest::qWait(200);
        const qsizetype heldAt = reports.positions.size();
        QTest::qWait(400);
        // No new position reports during 400 ms of pause.
        QCOMPARE(reports.positions.size(), heldAt);

        QVERIFY(QCoro::waitFor(player.resume()));
        QTRY_VERIFY_WITH_TIMEOUT(reports.positions.size() > heldAt, kPlayLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(reports.completions, 1, kPlayLimitMs);
    }

    void readingFollowsTheRealAudio() {
        QCoreApplication::setApplicationName(QStringLiteral("velmo"));
        velmo::test::TempEnv env;
        TestHttpServer server;
        env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
        QFile mp3(fixturePath());
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        server.route(QStringLiteral("/api/tts"), TestResponse::ok(mp3.readAll(), "audio/mpeg"));
        // Three timed characters of 700 ms each, so the middle one, index 1, covers 700–1400 ms of
        // audio.
        server.route(QStringLiteral("/api/tts-timings"),
                     TestResponse::json(R"({"timings":[{"t":0,"d":700,"s":"明"},{"t":700,"d":700,"s":"月"},
                                                        {"t":1400,"d":700,"s":"光"}]})"));
        QList<qint64> heard;
        auto player = std::make_shared<DesktopAudioPlayer>();
        // The registry is what VelmoTtsService uses to find the player, so the real player has to
        // be registered before the service plays.
        velmo::engine::plugins().registerAudioPlayer(player);
        // Even when a check below fails: a player left in the registry would
        // be torn down by a static destructor, after the application.
        const auto unregister = qScopeGuard([] { velmo::engine::plugins().clear(); });
        connect(player.get(), &DesktopAudioPlayer::positionChanged, this,
                [&](qint64 ms) { heard.append(ms); });

        velmo::VelmoTtsService tts;
        QList<int> lit;
        QList<velmo::PoemPlaybackState> states;
        connect(&tts, &velmo::VelmoTtsService::highlightChanged, this, [&] {
            if (tts.highlight())
                lit.append(tts.highlight()->start);
        });
        connect(&tts, &velmo::VelmoTtsService::stateChanged, this,
                [&](velmo::PoemPlaybackState s) { states.append(s); });
        // playPoem resolves once the reading is under way, which the next check confirms as
        // playing.
        QCoro::waitFor(tts.playPoem(QStringLiteral("zh-CN"), QStringLiteral("明月光")));
        QCOMPARE(tts.state(), velmo::PoemPlaybackState::playing);
        QTRY_COMPARE_WITH_TIMEOUT(tts.state(), velmo::PoemPlaybackState::idle, kPlayLimitMs);

        using S = velmo::PoemPlaybackState;
        QCOMPARE(states, (QList<S>{S::loading, S::playing, S::idle}));
        // Every character lit in reading order (the first one maybe from the estimate).
        QCOMPARE(lit.last(), 2);
        QVERIFY(std::is_sorted(lit.begin(), lit.end()));
        // The middle one whenever the audio was heard inside its 700 ms. A
        // busy machine can hold the UI thread longer than that, and then the
        // highlight rightly jumps from the first to the last.
        const bool heardTheMiddle = std::any_of(heard.begin(), heard.end(), [](qint64 ms) {
            // The service lights a character ahead of the audio by kHighlightLeadMs, so a heard
            // position counts for the middle character when position plus lead falls in 700–1400.
            return ms + velmo::detail::kHighlightLeadMs >= 700 && ms + velmo::detail::kHighlightLeadMs < 1400;
        });
        if (heardTheMiddle)
            QVERIFY2(lit.contains(1), qPrintable(QStringLiteral("%1 positions").arg(heard.size())));
        // Waits for the service's background cache-file work before this case's temporary
        // environment goes away.
        velmo::waitForTtsCacheFileWork();
    }

    void stoppedAudioReportsNothingMore() {
        DesktopAudioPlayer player;
        Reports reports(&player);
        QVERIFY(QCoro::waitFor(player.playFile(fixturePath())));
        QTRY_VERIFY_WITH_TIMEOUT(reports.positions.size() >= 2, kPlayLimitMs);
        QCoro::waitFor(player.stop());
        const qsizetype stoppedAt = reports.positions.size();
        // The clip is under 3 s and at least two reports were already heard, so 2600 ms outlasts
        // whatever audio was left.
        QTest::qWait(2600); // longer than the rest of the audio
        QCOMPARE(reports.positions.size(), stoppedAt);
        QCOMPARE(reports.completions, 0);
        // A stopped player cannot be resumed back to the start.
        QVERIFY(!QCoro::waitFor(player.resume())); // a stopped player does not start over
    }
};

// The audio player runs with a full application object and its event loop, which the QTRY waits
// spin.
QTEST_MAIN(TestDesktopAudioPlayer)
#include "tst_desktop_audio_player.moc"
