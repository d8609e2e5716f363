/*
 * Drives HomeShellState against a loopback HTTP server to test the corpus update as the main
 * screen sees it. This covers start-up from the cache or the built-in corpus, the silent check
 * that follows start-up, and the manual check. It also covers what happens to the selected poem,
 * the search list and the status text when the corpus is replaced. Fixture gives each test fresh
 * assets, fake platform plugins and a server whose routes answer with canned responses. A response
 * marked hold is kept back until release(), so a test can act while a check is in flight. QTRY_
 * macros wait for the asynchronous work to settle.
 */
#include "app/core/services/corpus_ota_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/corpus_cache.h"
#include "app/core/utils/web_url.h"
#include "corpus_samples.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// Lets TestResponse be a data column that is read back with QFETCH.
Q_DECLARE_METATYPE(velmo::test::TestResponse)

using namespace velmo;
using namespace std::chrono_literals;
using test::TestHttpServer;
using test::TestResponse;

namespace {

const QString kManifest = QStringLiteral("/api/corpus/manifest");
const QString kCorpus = QStringLiteral("/api/corpus/poems.json");
// A two-entry locale catalogue, en and zh-CN, which is enough for the system locale to pick the
// language of the status texts.
const QByteArray kCatalogue = R"([{"code": "en", "slug": "en"}, {"code": "zh-CN", "slug": "zh-cn"}])";

// A main screen whose built-in corpus has three poems, started against a
// loopback service.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so the state goes first and the
    // environment last.
    test::TempEnv env;
    test::FakePlugins plugins;
    TestHttpServer server;
    HomeShellState state;

    explicit Fixture(const QString& systemLocale = QStringLiteral("en-US")) {
        // The built-in corpus has three poems, builtin0 to builtin2, beside an empty lexicon, all
        // written into the test's own asset directory.
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", test::corpusOf(3, "builtin"));
        env.writeAsset("data/char_lexicon.json", "{}");
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        // Points the service at the loopback server, then clears any base address WebUrl still
        // holds.
        env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
        WebUrl::setBaseAddress(QUrl());
        plugins.platform->locales = {systemLocale};
        plugins.platform->primary = systemLocale;
        // Short timeouts keep failing requests from slowing the tests. The setting is static, so
        // the destructor puts back 8 s and 30 s for later tests.
        CorpusOtaService::setTimeouts(2s, 4s);
    }
    ~Fixture() { CorpusOtaService::setTimeouts(8s, 30s); }
    void manifest(const QByteArray& json) { server.route(kManifest, TestResponse::json(json)); }
    // An update of five "cloud" poems, the fourth of them the built-in
    // "builtin1"; the manifest is held until the test releases it.
    void offerCloudKeepingBuiltin1() {
        // corpusOf(5, "cloud") gives ids cloud0 to cloud4 and titles 诗0 to 诗4. The record at index
        // 3 takes the id and slug builtin1 but keeps the title 诗3.
        QJsonArray cloud = QJsonDocument::fromJson(test::corpusOf(5, "cloud")).array();
        QJsonObject moved = cloud[3].toObject();
        moved["id"] = "builtin1";
        moved["slug"] = "builtin1";
        cloud[3] = moved;
        TestResponse held = TestResponse::json(R"({"version": "v8", "count": 5})");
        held.hold = true;
        server.route(kManifest, held);
        server.route(kCorpus, TestResponse::json(QJsonDocument(cloud).toJson()));
    }
    // _loadData is awaited, but the silent check it starts runs on after start() returns, as the
    // later QTRY waits show.
    void start() { QCoro::waitFor(state._loadData()); }
    // Start-up, the silent check that follows it, and the first poem's notes
    // request, so that none of them lands in the middle of what a test watches.
    void startAndSettle() {
        start();
        // Also waiting out the first poem's notes request keeps its change signals out of what the
        // test records next.
        QTRY_VERIFY(!state._corpusChecking);
        QTRY_COMPARE(server.countTo(QStringLiteral("/api/poem-notes")), 1);
        QTRY_VERIFY(!state._notesLoading);
    }
    // Runs _checkCorpusOta(false), the call manualCheck treats as the user's own check.
    void check() { QCoro::waitFor(state._checkCorpusOta(false)); }
};

} // namespace

class TstCorpusCheckOnScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpUsesTheCacheAndItsVersion() {
        Fixture f;
        const QString path = corpusCachePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::corpusOf(5, "cached"));
        file.close();
        // The stored version equals the manifest's v5, so the check downloads nothing and sets no
        // status.
        f.plugins.prefs->m_values.insert(prefkeys::corpusOtaVersion, QStringLiteral("v5"));
        f.manifest(R"({"version": "v5", "count": 5})");
        f.start();
        QCOMPARE(f.state._poems.size(), 5);
        QCOMPARE(f.state._poems.first().id, QStringLiteral("cached0"));
        QCOMPARE(f.state._corpusVersion, QStringLiteral("v5"));
        QTRY_VERIFY(!f.state._corpusChecking);
        QCOMPARE(f.server.countTo(kManifest), 1); // the silent check ran ...
        QCOMPARE(f.server.countTo(kCorpus), 0);   // ... and found nothing new
        QCOMPARE(f.state._corpusStatus, std::nullopt);
    }

    void shortCacheFallsBackToBuiltIn() {
        Fixture f;
        const QString path = corpusCachePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 16 characters is too short for the cache to be used, so start-up falls back to the three
        // built-in poems.
        file.write(R"([{"id": "tiny"}])");
        file.close();
        f.start();
        QCOMPARE(f.state._poems.size(), 3);
        QCOMPARE(f.state._poems.first().id, QStringLiteral("builtin0"));
    }

    void silentStartUpCheckReplacesTheCorpus_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("status");
        QTest::newRow("en") << "en-US"
                            << "✓ Synced latest cloud corpus (5 poems)";
        QTest::newRow("zh") << "zh-CN"
                            << "✓ 已同步最新云端诗词库（5 篇）";
    }
    void silentStartUpCheckReplacesTheCorpus() {
        QFETCH(QString, system);
        QFETCH(QString, status);
        Fixture f(system);
        TestResponse manifest = TestResponse::json(R"({"version": "v8", "count": 5})");
        // Holding the manifest lets start() return and the selection change before the update
        // lands.
        manifest.hold = true;
        f.server.route(kManifest, manifest);
        f.server.route(kCorpus, TestResponse::json(test::corpusOf(5, "cloud")));
        f.start();
        f.state._selectedIndex = 2; // the user moved on while the check ran
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.server.release();
        QTRY_VERIFY(!f.state._corpusChecking);
        QCOMPARE(f.state._poems.size(), 5);
        QCOMPARE(f.state._poems.first().id, QStringLiteral("cloud0"));
        QCOMPARE(f.state._corpusVersion, QStringLiteral("v8"));
        QCOMPARE(f.state._corpusStatus, std::optional(status)); // set even by a silent check
        // Search and the current poem see the new corpus at once.
        QCOMPARE(f.state._searchIndex.size(), 5);
        QCOMPARE(f.state._filteredPoems().size(), 5);
        // builtin2, shown at index 2, is not in the new corpus, so the index is kept and now shows
        // cloud2.
        QCOMPARE(f.state.currentPoem()->id, QStringLiteral("cloud2"));
        QVERIFY(QFile::exists(corpusCachePath()));
    }

    void replacementKeepsThePoemOnScreen_data() {
        QTest::addColumn<QString>("shown");    // the poem on screen while the check runs
        QTest::addColumn<QString>("expected"); // the poem on screen after the replacement
        QTest::addColumn<int>("index");
        // The new corpus holds builtin1 at position 3.
        QTest::newRow("still in the corpus: kept by id") << "builtin1"
                                                         << "builtin1" << 3;
        // builtin1 moves from row 1 to index 3 and stays selected. builtin2 is gone, so row 2
        // stays and shows cloud2.
        QTest::newRow("gone: the index stays") << "builtin2"
                                               << "cloud2" << 2;
    }
    void replacementKeepsThePoemOnScreen() {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QFETCH(int, index);
        Fixture f;
        f.offerCloudKeepingBuiltin1();
        f.start();
        // In the built-in order, row 1 holds builtin1 and row 2 holds builtin2.
        f.state.selectLibraryRow(shown == "builtin1" ? 1 : 2);
        QCOMPARE(f.state.currentPoem()->id, shown);
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.server.release();
        QTRY_VERIFY(!f.state._corpusChecking);
        QCOMPARE(f.state._poems.size(), 5);
        QCOMPARE(f.state.currentPoem()->id, expected);
        QCOMPARE(f.state._selectedIndex, index);
    }

    // Under a query the new corpus's list is made on a worker with its index:
    // it is the list a search on the spot gives, and the poem on screen is
    // kept. A query still being searched when the update lands is searched
    // again over the new corpus.
    void replacementUnderAQuery_data() {
        QTest::addColumn<QString>("typed"); // searched on a worker while the update runs, if any
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("current");
        QTest::newRow("query kept") << QString()
                                    << QStringList{"cloud0", "cloud1", "cloud2", "builtin1", "cloud4"}
                                    << "builtin1";
        // Only the title 诗3 matches, and that record carries the id builtin1.
        QTest::newRow("query typed meanwhile") << "诗3" << QStringList{"builtin1"} << "builtin1";
    }
    void replacementUnderAQuery() {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QFETCH(QString, current);
        Fixture f;
        f.offerCloudKeepingBuiltin1();
        f.start();
        // 诗 is in every title, so this query lists every poem, and the new list keeps the new
        // corpus's order.
        f.state._searchNow(QStringLiteral("诗"));
        f.state.selectLibraryRow(1);
        QCOMPARE(f.state.currentPoem()->id, QStringLiteral("builtin1"));
        QTRY_COMPARE(f.server.heldCount(), 1);
        // Set to 0 before the release, so the searches that follow take the worker path the
        // comment above describes.
        f.state._searchOnWorkerFrom = 0;
        if (!typed.isEmpty())
            f.state._searchNow(typed);
        f.server.release();
        // Waits for both the check and any worker search to finish before the list is read.
        QTRY_VERIFY(!f.state._corpusChecking && !f.state._searchRunning());
        QCOMPARE(f.state._poems.size(), 5);
        QCOMPARE(f.state._searchQuery, typed.isEmpty() ? QStringLiteral("诗") : typed);
        QStringList listed;
        for (const Poem& p : f.state._filteredPoems())
            listed.append(p.id);
        QCOMPARE(listed, expected);
        // Dropping the cached list makes _filteredPoems search again at once. It must give as many
        // poems as the list built on the worker.
        f.state._filteredCache.reset(); // searched again on the spot
        QCOMPARE(f.state._filteredPoems().size(), expected.size());
        QCOMPARE(f.state.currentPoem()->id, current);
    }

    void silentCheckWithoutNewsKeepsTheStatus_data() {
        QTest::addColumn<TestResponse>("manifest");
        QTest::addColumn<QString>("version");
        QTest::newRow("up to date") << TestResponse::json(R"({"version": "v1", "count": 3})") << "v1";
        // A failed manifest leaves the version at "bundled". An up-to-date one sets v1. Neither
        // touches the status.
        QTest::newRow("503") << TestResponse::withStatus(503) << "bundled";
    }
    void silentCheckWithoutNewsKeepsTheStatus() {
        QFETCH(TestResponse, manifest);
        QFETCH(QString, version);
        Fixture f;
        f.server.route(kManifest, manifest);
        // Set before start-up, so a silent check that brings nothing new must leave it in place.
        f.state._corpusStatus = QStringLiteral("earlier");
        f.startAndSettle();
        QCOMPARE(f.state._corpusVersion, version);
        QCOMPARE(f.state._corpusStatus, std::optional<QString>("earlier"));
        QCOMPARE(f.state._poems.size(), 3);
    }

    void manualCheck_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<TestResponse>("manifest");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("version");
        const TestResponse same = TestResponse::json(R"({"version": "v1", "count": 3})");
        // A manual check always downloads when the manifest answers; this one is short.
        QTest::newRow("up to date, en") << "en-US" << same << "✓ Up to date (3 poems)"
                                        << "v1";
        QTest::newRow("up to date, zh") << "zh-CN" << same << "✓ 当前已是最新诗词库（3 篇）"
                                        << "v1";
        QTest::newRow("503, en") << "en-US" << TestResponse::withStatus(503) << "Offline — using local corpus"
                                 << "bundled";
        QTest::newRow("503, zh") << "zh-CN" << TestResponse::withStatus(503) << "检查失败，当前使用本地词库"
                                 << "bundled";
    }
    void manualCheck() {
        QFETCH(QString, system);
        QFETCH(TestResponse, manifest);
        QFETCH(QString, status);
        QFETCH(QString, version);
        Fixture f(system);
        f.server.route(kManifest, manifest);
        // An empty corpus download: nothing new, no error.
        f.server.route(kCorpus, TestResponse::json("[" + QByteArray(1200, ' ') + "]"));
        f.startAndSettle();
        QSignalSpy changed(&f.state, &HomeShellState::changed);
        QList<bool> checkingSeen;
        // Records _corpusChecking at each change signal and fails any emission that shows neither
        // the busy flag nor a status.
        QObject::connect(&f.state, &HomeShellState::changed, &f.state, [&] {
            checkingSeen << f.state._corpusChecking;
            QVERIFY(f.state._corpusChecking || f.state._corpusStatus);
        });
        // Set after settling, so the outcome of the manual check must replace it.
        f.state._corpusStatus = QStringLiteral("earlier");
        f.check();
        // Exactly two emissions: one as the check begins, one when its outcome is known.
        QCOMPARE(checkingSeen, (QList<bool>{true, false})); // busy shown, then the outcome
        QCOMPARE(f.state._corpusStatus, std::optional(status));
        QCOMPARE(f.state._corpusVersion, version);
        QCOMPARE(f.state._poems.size(), 3);
    }

    void secondCheckWhileOneRunsDoesNothing() {
        Fixture f;
        f.manifest(R"({"version": "v1", "count": 3})");
        f.startAndSettle();
        TestResponse held = TestResponse::json(R"({"version": "v1", "count": 3})");
        held.hold = true;
        f.server.route(kManifest, held);
        f.server.clearLog();
        // Not awaited, so the first check stays in flight on the held manifest.
        f.state._checkCorpusOta(false);
        QVERIFY(f.state._corpusChecking);
        QSignalSpy changed(&f.state, &HomeShellState::changed);
        // Neither further call, with either argument, emits a change or sends a request. After
        // clearLog, the one manifest request counted below is the first call's.
        f.state._checkCorpusOta(false);
        f.state._checkCorpusOta(true);
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.server.release();
        QTRY_VERIFY(!f.state._corpusChecking);
        QCOMPARE(f.server.countTo(kManifest), 1);
    }

    void screenGoneDropsTheResult() {
        Fixture f;
        f.manifest(R"({"version": "v1", "count": 3})");
        f.startAndSettle();
        TestResponse held = TestResponse::json(R"({"version": "v9", "count": 5})");
        held.hold = true;
        f.server.route(kManifest, held);
        f.server.route(kCorpus, TestResponse::json(test::corpusOf(5, "cloud")));
        f.state._checkCorpusOta(false);
        QTRY_COMPARE(f.server.heldCount(), 1);
        // The state is disposed while the manifest is still held, so the outcome arrives with no
        // screen to take it.
        f.state.dispose();
        f.server.release();
        QTRY_VERIFY(QFile::exists(corpusCachePath())); // the service still finishes its work
        // 20 ms gives any late result time to reach the state before the checks show it was
        // dropped.
        QTest::qWait(20);
        QCOMPARE(f.state._poems.size(), 3);
        QCOMPARE(f.state._corpusVersion, QStringLiteral("v1"));
    }
};

QTEST_GUILESS_MAIN(TstCorpusCheckOnScreen)
#include "tst_corpus_check_on_screen.moc"
