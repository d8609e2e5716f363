/*
 * Runs CorpusOtaService::checkAndUpdate against a local HTTP server that serves a manifest and a
 * corpus file, then checks the result against the server's request count, the cache file and the
 * saved version pref. Fixture points the service base URL at that server through the environment.
 * It also sets the service's static timeouts to 1 s and 2 s so the time-out cases end quickly.
 * Each test routes the responses it needs, may seed a saved version, calls check and compares
 * updated, version and error. Data-driven slots cover the download decision, HTTP status answers,
 * short or failed downloads and malformed input.
 */
#include "app/core/services/corpus_ota_service.h"
#include "app/core/services/prefs_service.h"
#include "app/core/utils/corpus_cache.h"
#include "corpus_samples.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QFile>
#include <QtTest>

// Registering these types lets them be QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(velmo::test::TestResponse)
Q_DECLARE_METATYPE(std::optional<velmo::engine::PrefValue>)

using namespace velmo;
using namespace std::chrono_literals;
using test::TestHttpServer;
using test::TestResponse;

namespace {

const QString kManifest = QStringLiteral("/api/corpus/manifest");
const QString kCorpus = QStringLiteral("/api/corpus/poems.json");

struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    TestHttpServer server;
    Fixture() {
        env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
        CorpusOtaService::setTimeouts(1s, 2s);
    }
    // The timeouts are static, so they are put back to 8 s and 30 s here to keep one fixture's
    // short values from reaching later code.
    ~Fixture() { CorpusOtaService::setTimeouts(8s, 30s); }
    void manifest(const QByteArray& json) { server.route(kManifest, TestResponse::json(json)); }
    void corpus(TestResponse response) { server.route(kCorpus, std::move(response)); }
    // Writes straight into the fake prefs map, which getSavedVersion reads, as the savedVersion
    // slot shows without any network.
    void saveVersion(const QString& v) { plugins.prefs->m_values.insert(prefkeys::corpusOtaVersion, v); }
    std::optional<engine::PrefValue> savedVersion() const {
        return plugins.prefs->value(prefkeys::corpusOtaVersion);
    }
    // Blocks on the coroutine with QCoro::waitFor; the local poem count passed in is what the
    // manifest's count is compared with.
    CorpusOtaResult check(qsizetype count, bool force = false) {
        return QCoro::waitFor(CorpusOtaService::checkAndUpdate(count, force));
    }
    // A file that cannot be opened comes back as nullopt, which the tests read as nothing cached.
    static std::optional<QByteArray> cacheFile() {
        QFile f(corpusCachePath());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    }
};

// Statuses the server sends that Qt files under different errors: each is
// still the server's answer, reported by its number.
QList<TestResponse> statusAnswers(const QByteArray& body) {
    QList<TestResponse> out;
    // Six error codes plus the two redirects below make eight answers; every one must be reported
    // as "HTTP <code>".
    for (int code : {400, 404, 407, 418, 500, 503})
        out << TestResponse::withStatus(code, body);
    TestResponse nowhere = TestResponse::withStatus(302, body); // a redirect without a target
    out << nowhere;
    TestResponse elsewhere = TestResponse::withStatus(301, body); // to a scheme not followed
    elsewhere.headers << qMakePair(QByteArray("Location"), QByteArray("ftp://127.0.0.1:9/x"));
    out << elsewhere;
    return out;
}

// Wraps a C string as a string pref value so it compares directly with savedVersion().
std::optional<engine::PrefValue> text(const char* s) {
    return engine::PrefValue(QString::fromUtf8(s));
}

} // namespace

class TstCorpusOtaService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Other tests serve corpusOf(3) as a valid download, so it must pass the service's minimum
    // size check.
    void samplesAreLargeEnough() { QVERIFY(test::corpusOf(3).size() >= CorpusOtaService::kMinCorpusBytes); }

    // With nothing saved and manifest count 3 equal to the local 3, nothing is fetched, yet the
    // manifest version is still saved and reported.
    void firstStartSameCount() {
        Fixture f;
        f.manifest(R"({"version": "v7", "count": 3})");
        f.corpus(TestResponse::json(test::corpusOf(3)));
        const CorpusOtaResult r = f.check(3);
        QVERIFY(!r.updated);
        QCOMPARE(r.version, QStringLiteral("v7"));
        QCOMPARE(r.error, std::nullopt);
        QCOMPARE(f.savedVersion(), text("v7"));
        QCOMPARE(f.server.countTo(kCorpus), 0);
        QCOMPARE(f.cacheFile(), std::nullopt);
    }

    void differingCountDownloads() {
        Fixture f;
        // The extra "generated" field must be tolerated; count 5 against the local 3 forces a
        // download.
        f.manifest(R"({"version": "v8", "count": 5, "generated": "ignored"})");
        const QByteArray body = test::corpusOf(5);
        f.corpus(TestResponse::json(body));
        const CorpusOtaResult r = f.check(3);
        QVERIFY(r.updated);
        QCOMPARE(r.version, QStringLiteral("v8"));
        QCOMPARE(r.error, std::nullopt);
        QVERIFY(r.poems);
        QCOMPARE(r.poems->size(), 5);
        QCOMPARE(r.poems->at(4).id, QStringLiteral("p4"));
        QCOMPARE(f.cacheFile(), std::optional(body)); // byte for byte as received
        QCOMPARE(f.savedVersion(), text("v8"));
        // The next start finds it.
        const auto cached = QCoro::waitFor(CorpusOtaService::loadCachedPoems());
        QVERIFY(cached);
        QCOMPARE(cached->size(), 5);
        QCOMPARE(CorpusOtaService::getSavedVersion(), QStringLiteral("v8"));
    }

    // A manifest without a version reports "ota" and saves nothing, so the next check downloads
    // again: two corpus requests in all.
    void noVersionIsOta() {
        Fixture f;
        f.manifest(R"({"count": 5})");
        f.corpus(TestResponse::json(test::corpusOf(5)));
        const CorpusOtaResult r = f.check(3);
        QVERIFY(r.updated);
        QCOMPARE(r.version, QStringLiteral("ota"));
        QCOMPARE(f.savedVersion(), std::nullopt);
        QVERIFY(f.cacheFile());
        // Nothing saved, so the counts still differ next time: another download.
        f.check(3);
        QCOMPARE(f.server.countTo(kCorpus), 2);
    }

    // Each row gives the saved version, manifest and force flag, and expects whether the corpus is
    // fetched and which version is reported; the local count is always 3.
    void decision_data() {
        QTest::addColumn<QString>("saved"); // "" = nothing saved
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("downloads");
        QTest::addColumn<QString>("version");
        QTest::newRow("saved, same version and count")
            << "v1" << QByteArray(R"({"version": "v1", "count": 3})") << false << false << "v1";
        QTest::newRow("saved, new version")
            << "v1" << QByteArray(R"({"version": "v2", "count": 3})") << false << true << "v2";
        QTest::newRow("saved, same version, more poems")
            << "v1" << QByteArray(R"({"version": "v1", "count": 4})") << false << true << "v1";
        QTest::newRow("saved, manifest without version")
            << "v1" << QByteArray(R"({"count": 3})") << false << true << "ota";
        QTest::newRow("forced while up to date")
            << "v1" << QByteArray(R"({"version": "v1", "count": 3})") << true << true << "v1";
        QTest::newRow("forced on first start")
            << "" << QByteArray(R"({"version": "v1", "count": 3})") << true << true << "v1";
        // A null count is taken as the local count, so 3 against 3 means no download.
        QTest::newRow("count absent is the current count")
            << "" << QByteArray(R"({"version": "v1", "count": null})") << false << false << "v1";
        // 3.9 is cut to 3, equal to the local count, so no download.
        QTest::newRow("fraction of the count dropped")
            << "" << QByteArray(R"({"version": "v1", "count": 3.9})") << false << false << "v1";
        // No saved version and no manifest version: the reported version is "bundled".
        QTest::newRow("nothing at all, counts agree")
            << "" << QByteArray("{}") << false << false << "bundled";
    }
    void decision() {
        QFETCH(QString, saved);
        QFETCH(QByteArray, manifest);
        QFETCH(bool, force);
        QFETCH(bool, downloads);
        QFETCH(QString, version);
        Fixture f;
        // An empty cell means no pref at all, unlike a stored empty string, which the savedVersion
        // rows treat separately.
        if (!saved.isEmpty())
            f.saveVersion(saved);
        f.manifest(manifest);
        f.corpus(TestResponse::json(test::corpusOf(3)));
        const CorpusOtaResult r = f.check(3, force);
        QCOMPARE(f.server.countTo(kCorpus), downloads ? 1 : 0);
        QCOMPARE(r.updated, downloads);
        QCOMPARE(r.version, version);
        QCOMPARE(r.error, std::nullopt);
    }

    // Sixteen rows: the eight status answers, once with nothing saved and once with v1 saved; the
    // reported version falls back to the saved one or "bundled", with error "HTTP <code>".
    void manifestStatus_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<TestResponse>("response");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");
        const QByteArray body = R"({"version": "v9", "count": 9})";
        for (const char* saved : {"", "v1"}) {
            // *saved is non-zero only for the non-empty "v1".
            const QString label =
                *saved ? QStringLiteral("a saved version") : QStringLiteral("nothing saved");
            const QString version = *saved ? QStringLiteral("v1") : QStringLiteral("bundled");
            for (const TestResponse& r : statusAnswers(body))
                QTest::addRow("%s, %d", qPrintable(label), r.status)
                    << saved << r << version << QStringLiteral("HTTP %1").arg(r.status);
        }
    }
    void manifestStatus() {
        QFETCH(QString, saved);
        QFETCH(TestResponse, response);
        QFETCH(QString, version);
        Fixture f;
        if (!saved.isEmpty())
            f.saveVersion(saved);
        f.server.route(kManifest, response);
        // force is set so only the manifest failure can stop the download; the corpus must never
        // be requested.
        const CorpusOtaResult r = f.check(3, true);
        QVERIFY(!r.updated);
        QCOMPARE(r.version, version);
        QTEST(r.error.value_or(QString()), "error");
        QCOMPARE(f.server.countTo(kCorpus), 0);
    }

    void download_data() {
        QTest::addColumn<TestResponse>("response");
        QTest::addColumn<QString>("error");
        // One "[" + 997 spaces + "]" is 999 bytes, one short of the 1000 that
        // thousandBytesIsEnough accepts; the rejection is reported with status 200.
        const QByteArray short999 = "[" + QByteArray(997, ' ') + "]";
        QTest::newRow("999 bytes") << TestResponse::json(short999) << "Download HTTP 200";
        for (const TestResponse& r : statusAnswers(test::corpusOf(5)))
            QTest::addRow("%d", r.status) << r << QStringLiteral("Download HTTP %1").arg(r.status);
    }
    // Saved v1 and manifest v2 require a download; when it fails, the result keeps v1, no cache is
    // written and the pref is unchanged.
    void download() {
        QFETCH(TestResponse, response);
        QFETCH(QString, error);
        Fixture f;
        f.saveVersion("v1");
        f.manifest(R"({"version": "v2", "count": 5})");
        f.corpus(response);
        const CorpusOtaResult r = f.check(3);
        QVERIFY(!r.updated);
        QCOMPARE(r.version, QStringLiteral("v1"));
        QCOMPARE(r.error, std::optional(error));
        QCOMPARE(f.cacheFile(), std::nullopt);
        QCOMPARE(f.savedVersion(), text("v1"));
    }

    void thousandBytesIsEnough() {
        Fixture f;
        QByteArray body = R"([{"id": "only"}])";
        // The 16-byte array gets 984 spaces after "[", making exactly 1000 bytes while parsing to
        // the same single poem.
        body.insert(1, QByteArray(1000 - body.size(), ' '));
        QCOMPARE(body.size(), 1000);
        f.manifest(R"({"version": "v2", "count": 5})");
        f.corpus(TestResponse::json(body));
        const CorpusOtaResult r = f.check(3);
        QVERIFY(r.updated);
        // One poem is accepted although the manifest announced five.
        QCOMPARE(r.poems->size(), 1);
    }

    void emptyDownloadChangesNothing() {
        Fixture f;
        f.manifest(R"({"version": "v2", "count": 5})");
        // A 1202-byte empty array passes the size check but holds no poems; this is not an update
        // and not an error, and the version stays "bundled" as nothing is saved.
        f.corpus(TestResponse::json("[" + QByteArray(1200, ' ') + "]"));
        const CorpusOtaResult r = f.check(3);
        QVERIFY(!r.updated);
        QCOMPARE(r.version, QStringLiteral("bundled"));
        QCOMPARE(r.error, std::nullopt);
        QCOMPARE(f.cacheFile(), std::nullopt);
        QCOMPARE(f.savedVersion(), std::nullopt);
    }

    // Failures other than an HTTP status: here the version is "bundled" even with v1 saved, unlike
    // the status rows, which keep v1.
    void unexpectedFailuresSayBundled_data() {
        QTest::addColumn<QByteArray>("manifest"); // null: the service is down
        QTest::addColumn<TestResponse>("corpus");
        const TestResponse good = TestResponse::json(test::corpusOf(5));
        QTest::newRow("no network") << QByteArray() << good;
        QTest::newRow("manifest not JSON") << QByteArray("<html>") << good;
        QTest::newRow("manifest an array") << QByteArray("[]") << good;
        QTest::newRow("version a number") << QByteArray(R"({"version": 2, "count": 5})") << good;
        QTest::newRow("count a string") << QByteArray(R"({"version": "v2", "count": "5"})") << good;
        QTest::newRow("corpus fails to parse")
            << QByteArray(R"({"version": "v2", "count": 5})")
            << TestResponse::json(QByteArray(test::corpusOf(5)).replace("\"唐五代\"", "[1]"));
        TestResponse broken = TestResponse::json(test::corpusOf(5));
        // Byte 0xFF is never valid in UTF-8.
        broken.body.replace("Moonlight", "Moon\xFFlight");
        QTest::newRow("corpus not UTF-8") << QByteArray(R"({"version": "v2", "count": 5})") << broken;
        TestResponse slow = TestResponse::json(test::corpusOf(5));
        // 3000 ms is longer than either timeout the fixture sets.
        slow.delayMs = 3000;
        QTest::newRow("corpus time-out") << QByteArray(R"({"version": "v2", "count": 5})") << slow;
    }
    void unexpectedFailuresSayBundled() {
        QFETCH(QByteArray, manifest);
        QFETCH(TestResponse, corpus);
        Fixture f;
        f.saveVersion("v1");
        // Only the default-built QByteArray is null; "<html>" and the others are routed normally.
        if (manifest.isNull())
            f.env.set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
        else
            f.manifest(manifest);
        f.corpus(corpus);
        const CorpusOtaResult r = f.check(3);
        QVERIFY(!r.updated);
        QCOMPARE(r.version, QStringLiteral("bundled")); // even though v1 is saved
        // Whatever the failure, the error text must be non-empty.
        QVERIFY(r.error && !r.error->isEmpty());
        QCOMPARE(f.cacheFile(), std::nullopt);
        QCOMPARE(f.savedVersion(), text("v1"));
    }

    void manifestTimeOut() {
        Fixture f;
        TestResponse late = TestResponse::json(R"({"version": "v2", "count": 5})");
        // 2500 ms outlasts both fixture timeouts, so the manifest request times out and the corpus
        // is never asked for.
        late.delayMs = 2500;
        f.server.route(kManifest, late);
        const CorpusOtaResult r = f.check(3);
        QCOMPARE(r.version, QStringLiteral("bundled"));
        QVERIFY(r.error);
        QCOMPARE(f.server.countTo(kCorpus), 0);
    }

    // Only a non-empty string pref counts as a saved version; absent, empty or non-string values
    // all give "bundled".
    void savedVersion_data() {
        QTest::addColumn<std::optional<engine::PrefValue>>("stored");
        QTest::addColumn<QString>("version");
        QTest::newRow("none") << std::optional<engine::PrefValue>() << "bundled";
        QTest::newRow("saved") << text("2026.12") << "2026.12";
        QTest::newRow("empty") << text("") << "bundled";
        QTest::newRow("wrong type") << std::optional<engine::PrefValue>(qint64(7)) << "bundled";
    }
    void savedVersion() {
        QFETCH(std::optional<engine::PrefValue>, stored);
        QFETCH(QString, version);
        // Only the fake plugins are needed here; getSavedVersion makes no request.
        test::FakePlugins plugins;
        if (stored)
            plugins.prefs->m_values.insert(prefkeys::corpusOtaVersion, *stored);
        QCOMPARE(CorpusOtaService::getSavedVersion(), version);
    }
};

QTEST_GUILESS_MAIN(TstCorpusOtaService)
#include "tst_corpus_ota_service.moc"
