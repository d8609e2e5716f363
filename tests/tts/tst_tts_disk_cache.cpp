/*
 * Tests the on-disk text-to-speech cache: key derivation, the size rules for cached audio and
 * timing files, downloads served by a local test HTTP server, joining of concurrent downloads of
 * one key, and age-ordered trimming of the cache directory. Each test gets a fresh temporary
 * environment and server in init, and VELMO_SERVICE_BASE_URL points downloads at that server.
 * cleanup first waits for background cache file work, then drops the server and environment, so
 * pending writes or trims end before the temporary directory goes. Most downloads run
 * synchronously through the download helper; the join test instead connects callbacks and polls
 * with QTRY macros.
 */
#include "app/core/services/tts_service.h"
#include "app/core/utils/tts_disk_cache.h"
#include "app/core/utils/tts_disk_cache_io.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QtTest>
#include <memory>

using namespace velmo;
using test::TestHttpServer;
using test::TestResponse;

namespace {

// Sparse sizes are multiples of this, so 10 * kMiB is 10485760 bytes and the trim totals compare
// in whole MiB.
constexpr qint64 kMiB = 1024 * 1024;

QString cacheFile(const QString& name) {
    return ttsCacheDir() + QLatin1Char('/') + name;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // A fresh environment has no cache directory yet, so parents are created before opening.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // False if the file cannot be opened or fewer bytes than given were written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file of the given length that takes no disk space, last changed `age` seconds ago.
bool writeSparse(const QString& path, qint64 size, int age) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // resize extends the file without writing data, and the back-dated modification time is what
    // the trim tests use to rank files from oldest to newest.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
}

QStringList filesIn(const QString& dir) {
    // QDir::Files leaves out directories and the sort makes list comparisons independent of
    // filesystem order.
    QStringList names = QDir(dir).entryList(QDir::Files);
    names.sort();
    return names;
}

std::optional<QString> download(const QString& key, const QString& url) {
    // waitFor spins an event loop until the coroutine finishes, so tests read the result as a
    // plain return value.
    return QCoro::waitFor(downloadAndCacheTtsAudio(key, url));
}

} // namespace

class TestTtsDiskCache : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempEnv> m_env;
    std::unique_ptr<TestHttpServer> m_server;

    QString urlFor(const QString& text) const {
        // All tests that use this ask for English; requestCarriesLanguageAndText builds its own
        // URL to check another language.
        return VelmoTtsService::_neuralTtsUrl(text, QStringLiteral("en"));
    }

private Q_SLOTS:
    // The application name becomes part of the cache path checked in cacheDirIsUnderTheUserCache.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("velmo")); }

    void init() {
        m_env = std::make_unique<test::TempEnv>();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->isListening());
        m_env->set("VELMO_SERVICE_BASE_URL", m_server->baseUrl());
        // Reset on every test because incompleteAnswerWithinTheLimitGivesNothing lowers the
        // timeout to 400 ms.
        setTtsDownloadTimeout(std::chrono::milliseconds(25000));
    }

    void cleanup() {
        // Background writes or trims may still touch the cache directory; waiting first keeps them
        // from outliving the temporary environment.
        waitForTtsCacheFileWork();
        m_server.reset();
        m_env.reset();
    }

    void diskKey_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // A fixed expected value pins the key format so a changed derivation fails here.
        QTest::newRow("worked example") << QStringLiteral("zh-CN") << QStringLiteral("abc")
                                        << QStringLiteral("41707c65fe1348756494d1f772cd47c5");
    }

    void diskKey() {
        QFETCH(QString, lang);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(VelmoTtsService::_diskKeyFor(lang, text), key);
    }

    void diskKeyDependsOnLanguageAndText() {
        const QString text = QStringLiteral("床前明月光");
        const QStringList keys = {VelmoTtsService::_diskKeyFor(QStringLiteral("zh-CN"), text),
                                  VelmoTtsService::_diskKeyFor(QStringLiteral("zh-HK"), text),
                                  VelmoTtsService::_diskKeyFor(QStringLiteral("zh-CN"), text + u'。')};
        // Three distinct keys show that changing only the language, or appending one character to
        // the text, changes the key.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 3);
        // Keys are exactly 32 lowercase hex characters; the expression is static so it is compiled
        // once.
        static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
        for (const QString& k : keys)
            QVERIFY2(hex32.match(k).hasMatch(), qPrintable(k));
    }

    void cacheDirIsUnderTheUserCache() {
        // The cache sits under the temporary environment's path, inside cache/velmo.
        QCOMPARE(ttsCacheDir(), m_env->path() + QStringLiteral("/cache/velmo/velmo_tts_cache"));
    }

    void lookupNeedsMoreThan200Bytes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("found");
        // A size of -1 means no file is written at all.
        QTest::newRow("absent") << -1 << false;
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("200 bytes") << 200 << false;
        QTest::newRow("201 bytes") << 201 << true;
    }

    void lookupNeedsMoreThan200Bytes() {
        QFETCH(int, size);
        QFETCH(bool, found);
        const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
        if (size >= 0)
            QVERIFY(writeFile(cacheFile(key + QStringLiteral(".mp3")), QByteArray(size, 'a')));
        // 200 bytes is not found and 201 is, so a cached file must be strictly longer than 200
        // bytes.
        const std::optional<QString> path = getCachedTtsAudioPath(key);
        QCOMPARE(path.has_value(), found);
        if (found)
            QCOMPARE(*path, cacheFile(key + QStringLiteral(".mp3")));
    }

    void downloadStoresOnlyUsableAudio_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("stored");
        QTest::newRow("200 bytes") << 200 << 200 << false;
        QTest::newRow("201 bytes") << 200 << 201 << true;
        // A 201 status with a 5000-byte body is not stored, so only status 200 counts as a
        // success.
        QTest::newRow("status 201") << 201 << 5000 << false;
        QTest::newRow("status 404") << 404 << 5000 << false;
        QTest::newRow("status 500") << 500 << 5000 << false;
    }

    void downloadStoresOnlyUsableAudio() {
        QFETCH(int, status);
        QFETCH(int, size);
        QFETCH(bool, stored);
        QByteArray body(size, 'm');
        body[0] = 'I'; // not all one byte, so the comparison below means something
        TestResponse r = TestResponse::ok(body, "audio/mpeg");
        r.status = status;
        m_server->route(QStringLiteral("/api/tts"), r);
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("moon"));

        const std::optional<QString> path = download(key, urlFor(QStringLiteral("moon")));
        // Each download sends exactly one request, whether or not the answer is kept.
        QCOMPARE(m_server->countTo(QStringLiteral("/api/tts")), 1);
        QCOMPARE(path.has_value(), stored);
        // The later lookup must agree with what the download returned.
        QCOMPARE(getCachedTtsAudioPath(key).has_value(), stored);
        if (stored) {
            QFile f(*path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), body);
            // Waiting lets background work finish, after which the key's .mp3 must be the only
            // file left in the directory.
            waitForTtsCacheFileWork();
            QCOMPARE(filesIn(ttsCacheDir()), QStringList{key + QStringLiteral(".mp3")});
        }
    }

    void requestCarriesLanguageAndText() {
        m_server->route(QStringLiteral("/api/tts"), TestResponse::ok(QByteArray(300, 'm')));
        const QString text = QStringLiteral("Bright moon, 明月 (1)!");
        QVERIFY(
            download(QStringLiteral("k1"), VelmoTtsService::_neuralTtsUrl(text, QStringLiteral("zh-CN"))));
        const test::RecordedRequest r = m_server->requests().value(0);
        QCOMPARE(r.method, QByteArray("GET"));
        // The query puts lang before text; spaces become '+', the comma and the UTF-8 bytes are
        // percent-encoded, while parentheses and '!' stay literal.
        QCOMPARE(r.target, QByteArray("/api/tts?lang=zh-CN&text=Bright+moon%2C+%E6%98%8E%E6%9C%88+(1)!"));
        // Decoding the query gives back the exact original text.
        QCOMPARE(r.queryValue(QStringLiteral("text")), text);
    }

    void cachedAudioNeedsNoRequest() {
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("moon"));
        QVERIFY(writeFile(cacheFile(key + QStringLiteral(".mp3")), QByteArray(300, 'c')));
        // With the server closed any request would fail, so getting the path back and recording no
        // request shows the cached file was used.
        m_server->close();
        QCOMPARE(download(key, urlFor(QStringLiteral("moon"))), cacheFile(key + QStringLiteral(".mp3")));
        QVERIFY(m_server->requests().isEmpty());
    }

    void shortStoredFileIsReplaced() {
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("moon"));
        // 200 bytes is too short to count as cached, so the download fetches again and the
        // 400-byte answer overwrites it.
        QVERIFY(writeFile(cacheFile(key + QStringLiteral(".mp3")), QByteArray(200, 'o')));
        m_server->route(QStringLiteral("/api/tts"), TestResponse::ok(QByteArray(400, 'n')));
        QVERIFY(download(key, urlFor(QStringLiteral("moon"))));
        QCOMPARE(QFileInfo(cacheFile(key + QStringLiteral(".mp3"))).size(), 400);
    }

    void unreachableServiceGivesNothing() {
        m_env->set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
        QVERIFY(!download(QStringLiteral("k2"), urlFor(QStringLiteral("moon"))));
    }

    void incompleteAnswerWithinTheLimitGivesNothing_data() {
        QTest::addColumn<TestResponse>("response");
        TestResponse late = TestResponse::ok(QByteArray(400, 'l'));
        // A 3000 ms delay against the 400 ms limit set in the test.
        late.delayMs = 3000;
        // Every piece arrives well within the limit, the whole answer does not.
        TestResponse drip = TestResponse::ok(QByteArray(400, 'd'));
        // 400 bytes at 40 per 150 ms is ten pieces over roughly 1.5 s; each gap is under 400 ms,
        // so only a limit on the whole answer can end it.
        drip.dripBytes = 40;
        drip.dripIntervalMs = 150;
        QTest::newRow("late") << late;
        QTest::newRow("dripping") << drip;
    }

    void incompleteAnswerWithinTheLimitGivesNothing() {
        QFETCH(TestResponse, response);
        setTtsDownloadTimeout(std::chrono::milliseconds(400));
        m_server->route(QStringLiteral("/api/tts"), response);
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("slow"));
        QVERIFY(!download(key, urlFor(QStringLiteral("slow"))));
        // Nothing from the cut-off answer may be left as cached audio.
        QVERIFY(!getCachedTtsAudioPath(key));
    }

    void secondDownloadOfAKeyJoinsTheFirst() {
        TestResponse held = TestResponse::ok(QByteArray(500, 'j'));
        // The server keeps the request open until release is called.
        held.hold = true;
        m_server->route(QStringLiteral("/api/tts"), held);
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("twice"));

        std::optional<QString> first, second;
        bool firstDone = false, secondDone = false;
        QCoro::connect(downloadAndCacheTtsAudio(key, urlFor(QStringLiteral("twice"))), this,
                       [&](std::optional<QString> p) { first = p, firstDone = true; });
        // Waiting until the first request is held guarantees the second call starts while the
        // first is still in flight.
        QTRY_COMPARE(m_server->heldCount(), 1);
        QCoro::connect(downloadAndCacheTtsAudio(key, urlFor(QStringLiteral("twice"))), this,
                       [&](std::optional<QString> p) { second = p, secondDone = true; });
        // Gives the second call time to send its own request if it were going to.
        QTest::qWait(50);
        QCOMPARE(m_server->countTo(QStringLiteral("/api/tts")), 1);
        QVERIFY(!secondDone);

        m_server->release();
        // Both finish only after the single held answer is released, with the same path and still
        // one request.
        QTRY_VERIFY(firstDone && secondDone);
        QCOMPARE(first, cacheFile(key + QStringLiteral(".mp3")));
        QCOMPARE(second, first);
        QCOMPARE(m_server->countTo(QStringLiteral("/api/tts")), 1);
    }

    void timingFilesRoundTrip() {
        const QString key = QStringLiteral("feedfacefeedfacefeedfacefeedface");
        // No timings exist before the write.
        QVERIFY(!readCachedTtsTimings(key));
        const QByteArray text = R"({"timings":[{"t":0,"d":200,"s":"明"}]})";
        writeCachedTtsTimings(key, text);
        // The write is awaited before reading so the file is complete.
        waitForTtsCacheFileWork();
        QCOMPARE(readCachedTtsTimings(key), text);
        // Timings are stored as the key plus .timings.json, alone in the directory.
        QCOMPARE(filesIn(ttsCacheDir()), QStringList{key + QStringLiteral(".timings.json")});
    }

    void timingFileOfFiveBytesOrFewerIsAbsent() {
        const QString key = QStringLiteral("feedfacefeedfacefeedfacefeedface");
        // "{ }  " is five bytes and reads as absent.
        QVERIFY(writeFile(cacheFile(key + QStringLiteral(".timings.json")), "{ }  "));
        QVERIFY(!readCachedTtsTimings(key));
        // The adjacent literals join to six bytes, just above the limit, so this one is returned.
        QVERIFY(writeFile(cacheFile(key + QStringLiteral(".timings.json")), "{  } "
                                                                            " "));
        QCOMPARE(readCachedTtsTimings(key), QByteArray("{  }  "));
    }

    void trimRemovesOldestUntilTheTarget() {
        // 31 files of 10 MiB, file i being the i-th oldest: 310 MiB.
        const QString dir = ttsCacheDir();
        // Ages run 1000 - i seconds, so a00 is the oldest and a30 the newest.
        for (int i = 0; i < 31; ++i)
            QVERIFY(writeSparse(dir + QStringLiteral("/a%1.mp3").arg(i, 2, 10, QLatin1Char('0')), 10 * kMiB,
                                1000 - i));
        const TtsTrimResult r = trimTtsCacheDir(dir);
        QCOMPARE(r.totalBefore, 310 * kMiB);
        // Removing the seven oldest files takes 70 MiB away, 310 - 70 = 240, which reaches the
        // target exactly.
        QCOMPARE(r.totalAfter, 240 * kMiB);
        QCOMPARE(r.deleted,
                 (QStringList{QStringLiteral("a00.mp3"), QStringLiteral("a01.mp3"), QStringLiteral("a02.mp3"),
                              QStringLiteral("a03.mp3"), QStringLiteral("a04.mp3"), QStringLiteral("a05.mp3"),
                              QStringLiteral("a06.mp3")}));
        // 31 files less the seven deleted leaves 24.
        QCOMPARE(filesIn(dir).size(), 24);
    }

    void downloadTrimsTheCache_data() {
        QTest::addColumn<int>("mib");
        QTest::addColumn<int>("deleted");
        // With the new 300-byte file: 310 MiB + 300 B needs eight files gone to
        // reach 240 MiB; 299 MiB + 300 B is below the threshold.
        QTest::newRow("310 MiB") << 310 << 8;
        QTest::newRow("299 MiB") << 299 << 0;
    }

    void downloadTrimsTheCache() {
        QFETCH(int, mib);
        QFETCH(int, deleted);
        const QString dir = ttsCacheDir();
        // Oldest first: o00 … ; the oldest three and one kept file have timings,
        // one timing file has no audio at all, and a left-over temporary file counts.
        const int count = mib / 10;
        for (int i = 0; i < count; ++i)
            QVERIFY(writeSparse(dir + QStringLiteral("/o%1.mp3").arg(i, 2, 10, QLatin1Char('0')), 10 * kMiB,
                                5000 - i));
        // Age 10 makes the temporary file newer than every o file.
        QVERIFY(writeSparse(dir + QStringLiteral("/left.tmp.mp3"), (mib % 10) * kMiB, 10));
        for (const QString& k : {QStringLiteral("o00"), QStringLiteral("o01"), QStringLiteral("o02"),
                                 QStringLiteral("o20"), QStringLiteral("orphan")})
            QVERIFY(writeSparse(dir + QLatin1Char('/') + k + QStringLiteral(".timings.json"), 100, 9000));

        m_server->route(QStringLiteral("/api/tts"), TestResponse::ok(QByteArray(300, 'n')));
        const QString key = VelmoTtsService::_diskKeyFor(QStringLiteral("en"), QStringLiteral("new"));
        QVERIFY(download(key, urlFor(QStringLiteral("new"))));
        waitForTtsCacheFileWork();

        const QStringList files = filesIn(dir);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("o%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
            // Exactly the `deleted` oldest audio files are gone.
            QVERIFY2(files.contains(name) == (i >= deleted), qPrintable(name));
        }
        QVERIFY(files.contains(key + QStringLiteral(".mp3")));
        QCOMPARE(files.contains(QStringLiteral("o00.timings.json")), deleted == 0);
        QCOMPARE(files.contains(QStringLiteral("o02.timings.json")), deleted == 0);
        QVERIFY(files.contains(QStringLiteral("o20.timings.json")));
        QVERIFY(files.contains(QStringLiteral("orphan.timings.json")));
        // Being the newest, the temporary file survives the trim.
        QVERIFY(files.contains(QStringLiteral("left.tmp.mp3")));
    }

    void leftOverTemporaryAudioCountsAndGoesWhenOldest() {
        const QString dir = ttsCacheDir();
        // The temporary file is the oldest, with 100 + 150 + 60 = 310 MiB in all.
        QVERIFY(writeSparse(dir + QStringLiteral("/stale.tmp.mp3"), 100 * kMiB, 500));
        QVERIFY(writeSparse(dir + QStringLiteral("/b.mp3"), 150 * kMiB, 100));
        QVERIFY(writeSparse(dir + QStringLiteral("/c.mp3"), 60 * kMiB, 50));
        const TtsTrimResult r = trimTtsCacheDir(dir);
        QCOMPARE(r.totalBefore, 310 * kMiB);
        // Deleting it alone brings the total to 210 MiB, below the 240 MiB target, so trimming
        // stops there.
        QCOMPARE(r.deleted, QStringList{QStringLiteral("stale.tmp.mp3")});
        QCOMPARE(r.totalAfter, 210 * kMiB);
    }
};

// A QCoreApplication is enough since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestTtsDiskCache)
#include "tst_tts_disk_cache.moc"
