/*
 * Drives VelmoTtsService against a local HTTP server and a ScriptedAudioPlayer registered in the
 * engine plugin registry. It covers starting, replacing, stopping, pausing and resuming readings,
 * chunking, download to the disk cache and streaming fallback. It also covers the
 * unreachable-service flag, progress values, prefetch, and timings that move the karaoke
 * highlight. init builds a fresh environment, server, player and service for every case, and
 * cleanup tears them down in reverse. Recorder captures every published signal so a case can
 * assert the exact sequence, or that nothing was published at all.
 */
#include "app/core/services/tts_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/tts_disk_cache.h"
#include "app/core/utils/tts_disk_cache_io.h"
#include "tests/support/scripted_audio_player.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QtTest>
#include <memory>

using namespace velmo;
using test::ScriptedAudioPlayer;
using test::TestHttpServer;
using test::TestResponse;
using State = PoemPlaybackState;

namespace {

const QString kTts = QStringLiteral("/api/tts");
const QString kTimings = QStringLiteral("/api/tts-timings");

// n code units of ch ending in "。", so that the chunker cuts right after it.
QString sentence(int n, QChar ch) {
    // n-1 copies of ch followed by U+3002, so sentence(140, ...) is 139 + 1 = 140 code units.
    return QString(n - 1, ch) + QChar(0x3002);
}

// Three chunks for a translation: 140 + 220 + 50 units.
QString threeChunkText() {
    // The three sentences total 410 units. The cases rely on the chunker cutting at each U+3002,
    // so it always yields three chunks.
    return sentence(140, QChar(0x4E00)) + sentence(220, QChar(0x4E8C)) + sentence(50, QChar(0x4E09));
}

QString audioFile(const QString& lang, const QString& text) {
    // The cached audio for a chunk lives in the cache directory under the service's disk key for
    // lang and text. The timings file for the same chunk uses the same key with ".timings.json".
    return ttsCacheDir() + QLatin1Char('/') + VelmoTtsService::_diskKeyFor(lang, text) +
           QStringLiteral(".mp3");
}

bool seedFile(const QString& path, const QByteArray& bytes) {
    // The parent directory is created first because a fresh TempEnv may have no cache directory
    // yet. The function returns true only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Everything the controller publishes, in order.
struct Recorder {
    QList<State> states;
    QList<int> progress;
    QStringList scopes;
    QList<std::optional<KaraokeHighlight>> highlights;

    explicit Recorder(VelmoTtsService* tts) {
        QObject::connect(tts, &VelmoTtsService::stateChanged, tts, [this](State s) { states.append(s); });
        QObject::connect(tts, &VelmoTtsService::progressChanged, tts, [this](int p) { progress.append(p); });
        QObject::connect(tts, &VelmoTtsService::scopeChanged, tts,
                         [this](const QString& s) { scopes.append(s); });
        QObject::connect(tts, &VelmoTtsService::highlightChanged, tts,
                         [this, tts] { highlights.append(tts->highlight()); });
    }
    bool isEmpty() const {
        return states.isEmpty() && progress.isEmpty() && scopes.isEmpty() && highlights.isEmpty();
    }
};

std::optional<KaraokeHighlight> lit(const QString& scope, int chunkStart, int chunkEnd, int start, int end) {
    // Builds the expected highlight: the scope, the chunk's range in the whole text, then the lit
    // range.
    return KaraokeHighlight{scope, chunkStart, chunkEnd, start, end};
}

} // namespace

class TestTtsController : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempEnv> m_env;
    std::unique_ptr<TestHttpServer> m_server;
    // Shared because the plugin registry holds the same player that the cases script.
    std::shared_ptr<ScriptedAudioPlayer> m_player;
    std::unique_ptr<VelmoTtsService> m_tts;

    void speakAndWait(const QString& text, const QString& scope, const QString& lang) {
        // Blocks until speak's coroutine finishes. The cases then see the reading playing, or idle
        // if every chunk failed.
        QCoro::waitFor(m_tts->speak(text, scope, lang));
    }

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("velmo")); }

    // The server must be listening before its URL goes into the environment. The default route
    // serves 300 bytes as audio/mpeg. The registry is cleared and refilled before the service is
    // built, so the service works with this case's player.
    void init() {
        m_env = std::make_unique<test::TempEnv>();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->isListening());
        m_env->set("VELMO_SERVICE_BASE_URL", m_server->baseUrl());
        m_server->route(kTts, TestResponse::ok(QByteArray(300, 'm'), "audio/mpeg"));
        m_player = std::make_shared<ScriptedAudioPlayer>();
        engine::plugins().clear();
        engine::plugins().registerAudioPlayer(m_player);
        m_tts = std::make_unique<VelmoTtsService>();
    }

    // The service goes first so nothing new starts, then pending cache writes finish, and only
    // then are the registry and the player dropped. The environment is restored last.
    void cleanup() {
        m_tts.reset();
        waitForTtsCacheFileWork();
        engine::plugins().clear();
        m_player.reset();
        m_server.reset();
        m_env.reset();
    }

    // ---- starting and replacing readings ----

    void whiteSpaceSpeakChangesNothing() {
        speakAndWait(QStringLiteral("明月"), QStringLiteral("char"), QStringLiteral("zh-CN"));
        QCOMPARE(m_tts->state(), State::playing);
        const quint64 token = m_tts->readingToken();
        const QStringList calls = m_player->calls;
        Recorder rec(m_tts.get());

        // Text made only of whitespace (an ordinary space, a newline, U+3000 and U+FEFF) must
        // leave the current reading untouched: no signal, the same token, no player call.
        speakAndWait(QStringLiteral(" \n\u3000\uFEFF"), QStringLiteral("translation"), QStringLiteral("en"));

        QVERIFY(rec.isEmpty());
        QCOMPARE(m_tts->state(), State::playing);
        QCOMPARE(m_tts->scope(), QStringLiteral("char"));
        QCOMPARE(m_tts->readingToken(), token);
        QCOMPARE(m_player->calls, calls);
    }

    void cachedChunkPlaysWithoutRequest_data() {
        QTest::addColumn<bool>("serviceUp");
        QTest::newRow("service up") << true;
        QTest::newRow("network down") << false;
    }

    void cachedChunkPlaysWithoutRequest() {
        QFETCH(bool, serviceUp);
        const QString path = audioFile(QStringLiteral("en"), QStringLiteral("The moon."));
        // The seeded file stands in for a previously downloaded chunk. In both rows it plays as a
        // file with no request to the service.
        QVERIFY(seedFile(path, QByteArray(300, 'c')));
        if (!serviceUp)
            m_env->set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());

        speakAndWait(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));

        QCOMPARE(m_tts->state(), State::playing);
        QCOMPARE(m_player->plays(), QStringList{QStringLiteral("file ") + path});
        QCOMPARE(m_server->countTo(kTts), 0);
    }

    void missingChunkIsDownloadedThenPlayedFromDisk() {
        speakAndWait(QStringLiteral("床前明月光。"), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        // A chunk missing from the cache is downloaded once with lang and text as query values,
        // saved, and then played from the saved file rather than from the URL.
        const QString path = audioFile(QStringLiteral("zh-CN"), QStringLiteral("床前明月光。"));
        QCOMPARE(m_player->plays(), QStringList{QStringLiteral("file ") + path});
        QVERIFY(QFileInfo::exists(path));
        const QList<test::RecordedRequest> requests = m_server->requestsTo(kTts);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].queryValue(QStringLiteral("lang")), QStringLiteral("zh-CN"));
        QCOMPARE(requests[0].queryValue(QStringLiteral("text")), QStringLiteral("床前明月光。"));
    }

    void unusableAudioIsStreamedFromTheService() {
        // The service answers with a body that is not accepted as playable audio, so the same
        // request is handed to the player as a URL to stream.
        m_server->route(kTts, TestResponse::ok(QByteArray(200, 'x')));
        speakAndWait(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        QCOMPARE(m_tts->state(), State::playing);
        QCOMPARE(m_player->plays(), QStringList{QStringLiteral("url ") +
                                                VelmoTtsService::_neuralTtsUrl(QStringLiteral("The moon."),
                                                                               QStringLiteral("en"))});
    }

    void everyChunkFailingEndsIdle() {
        m_env->set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
        // With the service unreachable and every play failing, all three chunks are still tried as
        // URLs. The reading never reaches playing and ends idle with scope, progress and highlight
        // cleared.
        m_player->playSucceeds = [](const QString&) { return false; };
        Recorder rec(m_tts.get());

        m_tts->speak(threeChunkText(), QStringLiteral("translation"), QStringLiteral("zh-CN"));

        QTRY_COMPARE(m_tts->state(), State::idle);
        QCOMPARE(m_player->plays().size(), 3);
        for (const QString& p : m_player->plays())
            QVERIFY2(p.startsWith(QStringLiteral("url ")), qPrintable(p));
        QCOMPARE(rec.states.first(), State::loading);
        QVERIFY(!rec.states.contains(State::playing));
        QCOMPARE(m_tts->scope(), QString());
        QCOMPARE(m_tts->progress(), 0);
        QVERIFY(!m_tts->highlight());
    }

    // Only a reading that played nothing because the service failed marks it
    // unreachable; the next audio the service delivers clears the mark.
    void unreachableServiceIsReportedUntilItAnswers() {
        QSignalSpy spy(m_tts.get(), &VelmoTtsService::serviceUnreachableChanged);
        m_env->set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
        m_player->playSucceeds = [](const QString&) { return false; };
        m_tts->speak(threeChunkText(), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        QTRY_COMPARE(m_tts->state(), State::idle);
        QVERIFY(m_tts->serviceUnreachable());
        // The flag is raised once by the failed reading.
        QCOMPARE(spy.count(), 1);

        // A cached chunk plays without the service: the mark stays.
        m_player->playSucceeds = [](const QString&) { return true; };
        const QString path = audioFile(QStringLiteral("en"), QStringLiteral("The moon."));
        QVERIFY(seedFile(path, QByteArray(300, 'c')));
        speakAndWait(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        QCOMPARE(m_tts->state(), State::playing);
        QVERIFY(m_tts->serviceUnreachable());

        m_env->set("VELMO_SERVICE_BASE_URL", m_server->baseUrl());
        speakAndWait(QStringLiteral("床前明月光。"), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        QCOMPARE(m_tts->state(), State::playing);
        QVERIFY(!m_tts->serviceUnreachable());
        // Two changes in all: set by the failed reading, cleared by the answered one.
        QCOMPARE(spy.count(), 2);
    }

    // Failures of the player alone, while the service answers, leave the unreachable flag unset.
    void playerFailureAloneIsNotAnUnreachableService() {
        m_player->playSucceeds = [](const QString&) { return false; };
        m_tts->speak(QStringLiteral("床前明月光。"), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        QTRY_COMPARE(m_tts->state(), State::idle);
        QVERIFY(!m_tts->serviceUnreachable());
    }

    void newSpeakDropsTheOldReadingsCompletion() {
        speakAndWait(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        QCOMPARE(m_tts->state(), State::playing);
        // holdStarts keeps the next play pending until releaseStarts, which leaves time to inject
        // a late completion.
        m_player->holdStarts = true;
        m_player->calls.clear();

        const QString next = threeChunkText();
        m_tts->speak(next, QStringLiteral("appreciation"), QStringLiteral("zh-CN"));
        QTRY_COMPARE(m_player->pendingStarts(), 1);
        // The old audio was stopped before the new chunk was asked to play.
        QCOMPARE(m_player->calls.value(0), QStringLiteral("stop"));
        QCOMPARE(m_tts->scope(), QStringLiteral("appreciation"));
        QVERIFY(!m_tts->highlight());

        // The old audio's completion arrives late: it must not skip the new first chunk.
        m_player->reportCompletion();
        // The late completion neither advanced the chunk index nor started another play, and the
        // new reading is still loading.
        QCOMPARE(m_tts->chunkIndex(), 0);
        QCOMPARE(m_player->plays().size(), 1);
        QCOMPARE(m_tts->state(), State::loading);

        m_player->releaseStarts();
        QTRY_COMPARE(m_tts->state(), State::playing);
        QCOMPARE(m_tts->chunkIndex(), 0);
        QCOMPARE(m_player->plays().size(), 1);
        QCOMPARE(m_tts->highlight()->scope, QStringLiteral("appreciation"));
    }

    void stopDuringDownloadStillStoresTheFile() {
        // The download is held at the server, so stop arrives while the reading is still loading.
        TestResponse held = TestResponse::ok(QByteArray(400, 's'));
        held.hold = true;
        m_server->route(kTts, held);
        m_tts->speak(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        QTRY_COMPARE(m_server->heldCount(), 1);
        QCOMPARE(m_tts->state(), State::loading);

        QCoro::waitFor(m_tts->stop());
        QCOMPARE(m_tts->state(), State::idle);
        QCOMPARE(m_tts->scope(), QString());
        QCOMPARE(m_tts->progress(), 0);

        m_server->release();
        const QString path = audioFile(QStringLiteral("en"), QStringLiteral("The moon."));
        QTRY_VERIFY(QFileInfo::exists(path));
        // The download outlives the stop, and its 400 bytes are still stored in full for a later
        // reading.
        QCOMPARE(QFileInfo(path).size(), 400);
        // A short wait gives any wrongly scheduled play a chance to appear before the player is
        // checked.
        QTest::qWait(50);
        QVERIFY(m_player->plays().isEmpty());
        QCOMPARE(m_tts->state(), State::idle);
    }

    void stopWhilePlayingEndsTheReading() {
        speakAndWait(QStringLiteral("明月"), QStringLiteral("char"), QStringLiteral("zh-CN"));
        QVERIFY(m_tts->highlight());
        QCoro::waitFor(m_tts->stop());
        QCOMPARE(m_player->calls.last(), QStringLiteral("stop"));
        QCOMPARE(m_tts->state(), State::idle);
        QCOMPARE(m_tts->scope(), QString());
        QVERIFY(!m_tts->highlight());
        // A stop empties the chunk list. A reading that finishes on its own keeps it, as
        // finishingTheLastChunkEndsTheReading shows.
        QVERIFY(m_tts->chunks().isEmpty());
        // A completion arriving after the stop changes nothing.
        Recorder rec(m_tts.get());
        m_player->reportCompletion();
        QVERIFY(rec.isEmpty());
    }

    // ---- pause and resume ----

    void pauseAndResumeOnlyWhereTheyApply() {
        // Idle: pause and resume publish nothing and never reach the player.
        Recorder idle(m_tts.get());
        QCoro::waitFor(m_tts->pause());
        QCoro::waitFor(m_tts->resume());
        QVERIFY(idle.isEmpty());
        QVERIFY(m_player->calls.isEmpty());

        speakAndWait(QStringLiteral("明月"), QStringLiteral("char"), QStringLiteral("zh-CN"));
        const int callsWhilePlaying = int(m_player->calls.size());
        // Resuming while already playing is a no-op.
        QCoro::waitFor(m_tts->resume());
        QCOMPARE(m_player->calls.size(), callsWhilePlaying);
        QCOMPARE(m_tts->state(), State::playing);

        QCoro::waitFor(m_tts->pause());
        QCOMPARE(m_tts->state(), State::paused);
        QCOMPARE(m_player->calls.last(), QStringLiteral("pause"));
        // A second pause is a no-op, so the player sees a single pause call.
        QCoro::waitFor(m_tts->pause());
        QCOMPARE(m_player->calls.last(), QStringLiteral("pause"));
        QCOMPARE(m_player->calls.count(QStringLiteral("pause")), 1);

        QCoro::waitFor(m_tts->resume());
        QCOMPARE(m_tts->state(), State::playing);
        QVERIFY(m_player->playing);
    }

    void failedResumeStaysPaused() {
        speakAndWait(QStringLiteral("明月"), QStringLiteral("char"), QStringLiteral("zh-CN"));
        QCoro::waitFor(m_tts->pause());
        // Clearing paused makes the scripted player refuse resume, so the service has to stay
        // paused.
        m_player->paused = false; // the player lost its audio meanwhile: resume fails
        QCoro::waitFor(m_tts->resume());
        QCOMPARE(m_tts->state(), State::paused);
    }

    void pauseWhileLoadingHoldsAtTheChunkStart_data() {
        QTest::addColumn<bool>("whileDownloading"); // else while the player starts the audio
        QTest::newRow("while the audio downloads") << true;
        QTest::newRow("while the player starts") << false;
    }

    void pauseWhileLoadingHoldsAtTheChunkStart() {
        QFETCH(bool, whileDownloading);
        // One row holds the download at the server; the other holds the player's start.
        if (whileDownloading) {
            TestResponse held = TestResponse::ok(QByteArray(300, 'm'), "audio/mpeg");
            held.hold = true;
            m_server->route(kTts, held);
        } else {
            m_player->holdStarts = true;
        }
        m_tts->speak(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        if (whileDownloading)
            QTRY_COMPARE(m_server->heldCount(), 1);
        else
            QTRY_COMPARE(m_player->pendingStarts(), 1);
        QCOMPARE(m_tts->state(), State::loading);

        QCoro::waitFor(m_tts->pause());
        QCOMPARE(m_tts->state(), State::paused);
        // While paused, the loading ticker is frozen at this value.
        const int progress = m_tts->progress();
        QTest::qWait(700); // three ticks of the loading ticker, had it kept running
        QCOMPARE(m_tts->progress(), progress);

        // The audio becomes ready: the reading stays paused, nothing is heard.
        if (whileDownloading) {
            m_server->release();
            QTRY_VERIFY(QFile::exists(audioFile(QStringLiteral("en"), QStringLiteral("The moon."))));
        } else {
            m_player->releaseStarts();
        }
        QTest::qWait(100);
        QCOMPARE(m_tts->state(), State::paused);
        QVERIFY(!m_player->playing);

        // Resume plays that chunk from its start.
        QCoro::waitFor(m_tts->resume());
        // If the player had already taken the audio, a player resume suffices. If the download was
        // held, the chunk is now played from its saved file.
        if (!whileDownloading) {
            QCOMPARE(m_player->calls.last(), QStringLiteral("resume"));
        } else {
            QTRY_COMPARE(m_player->plays().size(), 1);
            QVERIFY(m_player->plays().first().endsWith(QStringLiteral(".mp3")));
        }
        QTRY_COMPARE(m_tts->state(), State::playing);
        QVERIFY(m_player->playing);
        // The only chunk is playing, so its share is 100.
        QCOMPARE(m_tts->progress(), 100);
        QCOMPARE(m_tts->scope(), QStringLiteral("translation"));

        // The held reading is still one reading: stop ends it for good.
        QCoro::waitFor(m_tts->stop());
        QCOMPARE(m_tts->state(), State::idle);
    }

    void stopWhilePausedInLoadingDropsTheHeldChunk() {
        // The file arrives while paused, and the stop then drops it: the later resume finds no
        // reading and nothing plays.
        m_player->holdStarts = false;
        TestResponse held = TestResponse::ok(QByteArray(300, 'm'), "audio/mpeg");
        held.hold = true;
        m_server->route(kTts, held);
        m_tts->speak(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        QTRY_COMPARE(m_server->heldCount(), 1);
        QCoro::waitFor(m_tts->pause());
        m_server->release();
        QTRY_VERIFY(QFile::exists(audioFile(QStringLiteral("en"), QStringLiteral("The moon."))));
        QCoro::waitFor(m_tts->stop());
        QCoro::waitFor(m_tts->resume());
        QCOMPARE(m_tts->state(), State::idle);
        QVERIFY(m_player->plays().isEmpty());
    }

    // ---- progress ----

    void progressOfAThreeChunkText() {
        // Each chunk is held at the player so every loading tick is seen before it plays, which
        // keeps the sequence deterministic.
        m_player->holdStarts = true;
        Recorder rec(m_tts.get());
        m_tts->speak(threeChunkText(), QStringLiteral("translation"), QStringLiteral("zh-CN"));
        QTRY_COMPARE(m_tts->chunks().size(), 3);

        for (int chunk = 0; chunk < 3; ++chunk) {
            QTRY_COMPARE(m_player->pendingStarts(), 1);
            // Waiting for 92 lets the ticker reach its ceiling before the chunk is released.
            QTRY_COMPARE(m_tts->progress(), 92);
            m_player->releaseStarts();
            QTRY_COMPARE(m_tts->state(), State::playing);
            m_player->finish();
        }
        QTRY_COMPARE(m_tts->state(), State::idle);
        // Loading ticks climb by 7 and never pass 92 until the chunk plays. A playing chunk shows
        // its share of the reading (1 of 3 is 33, 2 of 3 is 67, 3 of 3 is 100), and going idle
        // resets progress to 0.
        const QList<int> expected{15, 22,  29, 36, 43, 50, 57, 64, 71, 78, 85, 92, 33, // first chunk
                                  67, 74,  81, 88, 92, 67,                             // second
                                  92, 100,                                             // third
                                  0};
        QCOMPARE(rec.progress, expected);
        QCOMPARE(rec.states, (QList<State>{State::loading, State::playing, State::loading, State::playing,
                                           State::loading, State::playing, State::idle}));
    }

    void nextChunkIsPrefetchedWhileOnePlays() {
        speakAndWait(threeChunkText(), QStringLiteral("translation"), QStringLiteral("zh-CN"));
        QCOMPARE(m_tts->chunkIndex(), 0);
        const QString second = m_tts->chunks().at(1).text;
        // While chunk 0 plays, chunk 1 is downloaded in the background, which makes two audio
        // requests.
        QTRY_VERIFY(QFileInfo::exists(audioFile(QStringLiteral("zh-CN"), second)));
        QCOMPARE(m_server->countTo(kTts), 2);

        m_player->finish();
        QTRY_COMPARE(m_player->plays().size(), 2);
        QCOMPARE(m_player->plays().last(),
                 QStringLiteral("file ") + audioFile(QStringLiteral("zh-CN"), second));
        // The second chunk came from the prefetch; only the third is asked for now.
        QTRY_COMPARE(m_server->countTo(kTts), 3);
        QTest::qWait(50);
        QCOMPARE(m_server->countTo(kTts), 3);
    }

    // ---- timings and highlight ----

    void storedTimingsLightCharacterByCharacter() {
        const QString text = QStringLiteral("明月光");
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("zh-CN"), text);
        // Timings already on disk: 明月 spans 100–1100 ms and 光 spans 1100–1500 ms. A
        // multi-character word's time is shared across its characters.
        QVERIFY(seedFile(ttsCacheDir() + QLatin1Char('/') + key + QStringLiteral(".timings.json"),
                         R"({"timings":[{"t":100,"d":1000,"s":"明月"},{"t":1100,"d":400,"s":"光"}]})"));
        Recorder rec(m_tts.get());
        speakAndWait(text, QStringLiteral("poem"), QStringLiteral("zh-CN"));
        QCOMPARE(m_tts->highlight(), lit(QStringLiteral("poem"), 0, 3, 0, 1));

        m_player->reportPosition(465);  // 40 % of 明月
        m_player->reportPosition(500);  // still 明
        m_player->reportPosition(665);  // 60 %: 月
        m_player->reportPosition(1100); // 光
        // Only changes are published. The first entry comes from speak; 465 and 500 keep 明 and add
        // nothing; 665 and 1100 each add one.
        QCOMPARE(rec.highlights,
                 (QList<std::optional<KaraokeHighlight>>{lit(QStringLiteral("poem"), 0, 3, 0, 1),
                                                         lit(QStringLiteral("poem"), 0, 3, 1, 2),
                                                         lit(QStringLiteral("poem"), 0, 3, 2, 3)}));
        // Timings found on disk are never requested.
        QCOMPARE(m_server->countTo(kTimings), 0);
    }

    void fetchedTimingsAreAppliedAndStored() {
        const QByteArray json = R"({"timings":[{"t":0,"d":300,"s":"The"},{"t":300,"d":300,"s":"moon"}]})";
        m_server->route(kTimings, TestResponse::json(json));
        speakAndWait(QStringLiteral("The moon."), QStringLiteral("translation"), QStringLiteral("en"));
        // The fetched JSON gives two word spans and is stored on disk byte for byte under the
        // chunk's key.
        QTRY_COMPARE(m_tts->wordSpans().size(), 2);
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("The moon."));
        QTRY_COMPARE(readCachedTtsTimings(key), json);
        const test::RecordedRequest request = m_server->requestsTo(kTimings).value(0);
        QCOMPARE(request.queryValue(QStringLiteral("text")), QStringLiteral("The moon."));
        QCOMPARE(request.queryValue(QStringLiteral("lang")), QStringLiteral("en"));

        m_player->reportPosition(400);
        // 400 ms falls in "moon" (300–600 ms), which is units 4–8 of the 9-unit chunk "The moon.".
        QCOMPARE(m_tts->highlight(), lit(QStringLiteral("translation"), 0, 9, 4, 8));
    }

    void timingsOfAnEarlierChunkAreReusedAtTheNewPlace() {
        const QString words = QStringLiteral("一二三。");
        // The first reading fetches and caches timings for "一二三。". With the disk file removed
        // afterwards, only the service's memory can answer next time.
        m_server->route(kTimings, TestResponse::json(R"({"timings":[{"t":0,"d":200,"s":"一二三"}]})"));
        speakAndWait(words, QStringLiteral("translation"), QStringLiteral("zh-CN"));
        QTRY_COMPARE(m_tts->wordSpans().size(), 1);
        waitForTtsCacheFileWork();
        // Without the file only the memory can answer.
        QVERIFY(QFile::remove(ttsCacheDir() + QLatin1Char('/') +
                              VelmoTtsService::_diskKeyFor(QStringLiteral("zh-CN"), words) +
                              QStringLiteral(".timings.json")));

        speakAndWait(sentence(140, QChar(0x6708)) + words, QStringLiteral("translation"),
                     QStringLiteral("zh-CN"));
        m_player->finish();
        QTRY_COMPARE(m_tts->chunkIndex(), 1);
        QTRY_COMPARE(m_tts->state(), State::playing);
        // The same text is now the second chunk, starting at unit 140. Its remembered span keeps
        // its times and moves from units 0–3 to 140–143.
        QCOMPARE(m_tts->wordSpans(), (QList<detail::WordSpan>{{0, 200, 140, 143}}));
        int askedForWords = 0;
        for (const test::RecordedRequest& r : m_server->requestsTo(kTimings))
            askedForWords += r.queryValue(QStringLiteral("text")) == words;
        // The text was asked for only once, so the second use came from memory.
        QCOMPARE(askedForWords, 1);
        QCOMPARE(m_tts->highlight(), lit(QStringLiteral("translation"), 140, 144, 140, 141));
    }

    void withoutTimingsTheHighlightFollowsTheEstimate() {
        // With no timings available, the highlight is estimated from the position's share of the
        // duration.
        m_server->route(kTimings, TestResponse::withStatus(404));
        Recorder rec(m_tts.get());
        speakAndWait(QStringLiteral("明月，光。"), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        // Timings are requested once while loading and once more after playing starts.
        QTRY_COMPARE(m_server->countTo(kTimings), 2); // once on loading, once more once playing
        m_player->reportDuration(1000);
        m_player->reportPosition(300); // 30 % falls on the comma: 月 is lit
        QCOMPARE(m_tts->highlight(), lit(QStringLiteral("poem"), 0, 5, 1, 2));
        const qsizetype published = rec.highlights.size();
        // A position that maps to the same range republishes nothing.
        m_player->reportPosition(310); // same range: nothing new
        QCOMPARE(rec.highlights.size(), published);
        m_player->reportPosition(600);
        QCOMPARE(m_tts->highlight(), lit(QStringLiteral("poem"), 0, 5, 3, 4));
    }

    void lateTimingsAreStoredButNotApplied() {
        const QString first = QStringLiteral("床前明月光。");
        const QByteArray json = R"({"timings":[{"t":0,"d":500,"s":"床前"}]})";
        // Only the first text's timings are answered, and that answer is held. Every other text
        // gets 404.
        m_server->route(kTimings, [first, json](const test::RecordedRequest& r) {
            TestResponse answer = TestResponse::json(json);
            answer.hold = r.queryValue(QStringLiteral("text")) == first;
            return r.queryValue(QStringLiteral("text")) == first ? answer : TestResponse::withStatus(404);
        });
        speakAndWait(first, QStringLiteral("poem"), QStringLiteral("zh-CN"));
        QTRY_VERIFY(m_server->heldCount() >= 1);

        speakAndWait(QStringLiteral("疑是地上霜。"), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        m_server->release();
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("zh-CN"), first);
        QTRY_COMPARE(readCachedTtsTimings(key), json);
        // The late answer is written to disk but not applied, because the reading it belonged to
        // has been replaced.
        QVERIFY(m_tts->wordSpans().isEmpty());
    }

    void timingsLaterThanTheLimitAreDropped() {
        // The timeout is static, so it is put back to 6000 ms before the checks, and a failing
        // check cannot leak the short limit into later cases.
        VelmoTtsService::setTimingsTimeout(std::chrono::milliseconds(200));
        TestResponse late = TestResponse::json(R"({"timings":[{"t":0,"d":500,"s":"明月"}]})");
        late.delayMs = 600;
        m_server->route(kTimings, late);
        speakAndWait(QStringLiteral("明月"), QStringLiteral("char"), QStringLiteral("zh-CN"));
        QTest::qWait(900); // the answer has come and gone
        VelmoTtsService::setTimingsTimeout(std::chrono::milliseconds(6000));
        QVERIFY(m_server->countTo(kTimings) >= 1);
        QVERIFY(m_tts->wordSpans().isEmpty());
        // An answer later than the limit is neither applied nor cached.
        QVERIFY(!readCachedTtsTimings(
            VelmoTtsService::_diskKeyFor(QStringLiteral("zh-CN"), QStringLiteral("明月"))));
    }

    void positionsWithoutADurationAreIgnored() {
        // Without a duration the estimate has nothing to scale against, so positions are ignored.
        m_player->durationOnStart = 0;
        speakAndWait(QStringLiteral("明月，光。"), QStringLiteral("poem"), QStringLiteral("zh-CN"));
        Recorder rec(m_tts.get());
        m_player->reportPosition(600);
        QVERIFY(rec.highlights.isEmpty());
    }

    void finishingTheLastChunkEndsTheReading() {
        speakAndWait(QStringLiteral("明月"), QStringLiteral("char"), QStringLiteral("zh-CN"));
        m_player->finish();
        QTRY_COMPARE(m_tts->state(), State::idle);
        QCOMPARE(m_tts->scope(), QString());
        QCOMPARE(m_tts->progress(), 0);
        QVERIFY(!m_tts->highlight());
        // Ending naturally resets state, scope, progress and highlight, but leaves the chunk list
        // as it was.
        QCOMPARE(m_tts->chunks().size(), 1); // left as it was
    }

    // ---- ownership ----

    void closingTheScreenStopsReading() {
        HomeShellState state;
        // HomeShellState owns its own VelmoTtsService, which plays through the scripted player
        // registered in init.
        QCoro::waitFor(state._tts.playPoem(QStringLiteral("zh-HK"), QStringLiteral("床前明月光。")));
        QCOMPARE(state._tts.state(), State::playing);
        QCOMPARE(state._tts.scope(), QStringLiteral("poem"));
        // dispose stops the reading: the last player call is a stop, and the service returns to
        // idle.
        state.dispose();
        QTRY_COMPARE(state._tts.state(), State::idle);
        QCOMPARE(m_player->calls.last(), QStringLiteral("stop"));
    }
};

QTEST_GUILESS_MAIN(TestTtsController)
#include "tst_tts_controller.moc"
