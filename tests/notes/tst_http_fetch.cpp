/*
 * Runs fetchTextUrl and httpGet against a loopback TestHttpServer and checks what each call
 * returns. The rows expect fetchTextUrl to give text for a 200 answer with a well-formed body.
 * They expect nothing for other statuses, bad UTF-8, an unreachable service, a missed time limit
 * or an over-size body. httpGet keeps any status and body it receives, and gives no status plus an
 * error text when nothing usable arrives. Each test builds its own server, routes a TestResponse
 * to a path and blocks on the coroutine. The last test deletes the application's network managers
 * under pending fetches and expects both calls to end and a later fetch to work.
 */
#include "app/core/utils/http_fetch.h"
#include "tests/support/test_http_server.h"

#include <QNetworkAccessManager>
#include <QtTest>

// These declarations let the types serve as QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(velmo::FetchLimits)
Q_DECLARE_METATYPE(velmo::test::TestResponse)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)

using namespace velmo;
using namespace std::chrono_literals;
using test::TestHttpServer;
using test::TestResponse;

namespace {

// Blocks on the coroutine by running an event loop until it finishes, so the server can answer on
// the same thread. A default FetchLimits is used when none is given.
std::optional<QString> fetch(const QString& url, FetchLimits limits = {}) {
    return QCoro::waitFor(fetchTextUrl(url, limits));
}

} // namespace

class TstHttpFetch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "200 empty" expects an empty string rather than nullopt, so an empty body still counts as an
    // answer. The 204 row has the same empty body yet expects nothing, so the status decides.
    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("200") << 200 << QByteArray("{\"title\":\"静夜思\"}")
                             << std::optional<QString>(QStringLiteral("{\"title\":\"静夜思\"}"));
        QTest::newRow("200 empty") << 200 << QByteArray() << std::optional<QString>(QString());
        QTest::newRow("204") << 204 << QByteArray() << std::optional<QString>();
        QTest::newRow("404") << 404 << QByteArray("{\"error\":\"no\"}") << std::optional<QString>();
        QTest::newRow("500") << 500 << QByteArray("oops") << std::optional<QString>();
        // Both UTF-8 rows come with status 200 and still expect nothing: a body that fails strict
        // decoding is treated as no answer.
        QTest::newRow("malformed UTF-8")
            << 200 << QByteArray("{\"t\":\"\xE6\x98\"}") << std::optional<QString>();
        QTest::newRow("overlong UTF-8") << 200 << QByteArray("\xC0\xAF") << std::optional<QString>();
    }
    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, expected);
        TestHttpServer server;
        // The status is set after json() so that each row's body can travel with any status.
        TestResponse response = TestResponse::json(body);
        response.status = status;
        server.route("/api/poem-notes", response);
        QCOMPARE(fetch(server.baseUrl() + "/api/poem-notes?slug=a"), expected);
    }

    // One request only, sent as GET. The header is looked up under the lower-case name "accept".
    void asksForJson() {
        TestHttpServer server;
        server.route("/x", TestResponse::json("{}"));
        QCOMPARE(fetch(server.baseUrl() + "/x"), std::optional<QString>("{}"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        QCOMPARE(server.requests().first().headers.value("accept"), QByteArray("application/json"));
    }

    // Nothing listens at this address, so the call must end with nullopt rather than wait for
    // ever.
    void serviceDown() { QCOMPARE(fetch(test::unreachableBaseUrl() + "/x"), std::nullopt); }

    void limits_data() {
        QTest::addColumn<TestResponse>("response");
        QTest::addColumn<FetchLimits>("limits");
        QTest::addColumn<bool>("answered");
        const QByteArray body(40, 'x');
        TestResponse late = TestResponse::json(body);
        late.delayMs = 1500;
        TestResponse drip = TestResponse::json(body);
        drip.dripBytes = 1;
        drip.dripIntervalMs = 100; // four seconds for the whole body
        TestResponse quickDrip = drip;
        quickDrip.dripIntervalMs = 5;
        // FetchLimits is given positionally as connect, first-byte and overall limits. The 1500 ms
        // delay misses the 300 ms first-byte limit here but fits the 10 s one in the next row.
        QTest::newRow("response begins too late") << late << FetchLimits{5s, 300ms, 20s} << false;
        // The connect limit covers only the way to the server: a slow answer is the first-byte limit's.
        QTest::newRow("slow answer within the first-byte limit")
            << late << FetchLimits{300ms, 10s, 20s} << true;
        QTest::newRow("body drips past the overall limit") << drip << FetchLimits{5s, 5s, 700ms} << false;
        // At 5 ms per byte the 40 bytes take about 200 ms, well inside 20 s.
        QTest::newRow("drip that ends in time") << quickDrip << FetchLimits{5s, 5s, 20s} << true;
        // Sizes: an answer past the cap is dropped whether or not it says how long it is.
        FetchLimits small{5s, 5s, 20s};
        // The cap is inclusive: 1001 bytes fail and exactly 1000 pass.
        small.maxBytes = 1000;
        QTest::newRow("announced answer over the size cap")
            << TestResponse::json(QByteArray(1001, 'x')) << small << false;
        // Without a stated length the 5000 bytes arrive in 100-byte pieces, so only counting
        // received bytes can stop it at 1000.
        TestResponse endless = TestResponse::json(QByteArray(5000, 'x'));
        endless.unannounced = true;
        endless.dripBytes = 100;
        endless.dripIntervalMs = 1;
        QTest::newRow("unannounced answer that grows past the cap") << endless << small << false;
        QTest::newRow("answer at the cap") << TestResponse::json(QByteArray(1000, 'x')) << small << true;
    }
    void limits() {
        QFETCH(TestResponse, response);
        QFETCH(FetchLimits, limits);
        QFETCH(bool, answered);
        TestHttpServer server;
        server.route("/x", response);
        const std::optional<QString> text = fetch(server.baseUrl() + "/x", limits);
        QCOMPARE(text.has_value(), answered);
        // The bodies are all ASCII, so Latin-1 decoding gives the same text as the fetch's
        // decoding.
        if (answered)
            QCOMPARE(*text, QString::fromLatin1(response.body));
    }

    // Unlike fetchTextUrl, httpGet reports the 503 with its body. A hang-up, or a 1500 ms delay
    // against the 400 ms limit used below, gives no status and an empty body.
    void plainGet_data() {
        QTest::addColumn<TestResponse>("response");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200") << TestResponse::json("[1,2]") << std::optional<int>(200) << QByteArray("[1,2]");
        QTest::newRow("503 keeps its status")
            << TestResponse::withStatus(503, "busy") << std::optional<int>(503) << QByteArray("busy");
        TestResponse hangUp;
        hangUp.hangUp = true;
        QTest::newRow("hang-up is no answer") << hangUp << std::optional<int>() << QByteArray();
        TestResponse late = TestResponse::json("{}");
        late.delayMs = 1500;
        QTest::newRow("time-out is no answer") << late << std::optional<int>() << QByteArray();
    }
    void plainGet() {
        QFETCH(TestResponse, response);
        QFETCH(std::optional<int>, status);
        QFETCH(QByteArray, body);
        TestHttpServer server;
        server.route("/x", response);
        // The arguments after the URL are a time limit and a byte cap.
        const HttpGetResult r = QCoro::waitFor(httpGet(server.baseUrl() + "/x", 400ms, 1000));
        QCOMPARE(r.status, status);
        QCOMPARE(r.body, body);
        // An error text is present exactly when no status was received.
        QCOMPARE(r.error.isEmpty(), status.has_value());
    }

    // A large body arrives in many pieces and is put together elsewhere: it
    // must come back whole and in order, with or without a stated length.
    void plainGetJoinsALargeBodyInOrder_data() {
        QTest::addColumn<bool>("unannounced");
        QTest::newRow("with Content-Length") << false;
        QTest::newRow("without") << true;
    }
    void plainGetJoinsALargeBodyInOrder() {
        QFETCH(bool, unannounced);
        QByteArray body;
        // Appends "0,1,2,..." until the body holds at least 3 << 20 = 3,145,728 bytes. The
        // distinct numbers make any reordering or lost piece show up.
        for (int i = 0; body.size() < (3 << 20); ++i)
            body += QByteArray::number(i) + ',';
        TestHttpServer server;
        TestResponse pieces = TestResponse::ok(body);
        pieces.unannounced = unannounced;
        // 200 << 10 = 204,800-byte pieces, so about 16 pieces, under an 8 MiB cap.
        pieces.dripBytes = 200 << 10;
        pieces.dripIntervalMs = 1;
        server.route("/x", pieces);
        const HttpGetResult r = QCoro::waitFor(httpGet(server.baseUrl() + "/x", 20s, 8 << 20));
        QCOMPARE(r.status, std::optional<int>(200));
        QCOMPARE(r.body.size(), body.size());
        QVERIFY(r.body == body);
    }

    // 4 MiB sent without a length in 64 KiB pieces against a 1 MiB cap. The result must carry no
    // status, no partial body and an error naming the size.
    void plainGetStopsAtItsSizeCap() {
        TestHttpServer server;
        TestResponse endless = TestResponse::ok(QByteArray(4 << 20, 'x'));
        endless.unannounced = true;
        endless.dripBytes = 64 << 10;
        endless.dripIntervalMs = 1;
        server.route("/x", endless);
        const HttpGetResult r = QCoro::waitFor(httpGet(server.baseUrl() + "/x", 20s, 1 << 20));
        QVERIFY(!r.status);
        QVERIFY(r.body.isEmpty());
        QVERIFY2(r.error.contains("larger than"), qPrintable(r.error));
    }

    // At exit the network manager goes with the application while fetches are
    // still waiting; they must end then, not stay suspended for ever.
    void fetchesEndWhenTheirNetworkGoes() {
        TestHttpServer server;
        TestResponse late = TestResponse::json("{}");
        // The 20 s delay far outlasts the test, so both fetches are surely still pending when
        // their manager goes.
        late.delayMs = 20000;
        server.route("/x", late);
        std::optional<HttpGetResult> got;
        std::optional<std::optional<QString>> text;
        // The lambdas write into locals captured by reference, so completion is visible without
        // awaiting. a and b keep the coroutines alive.
        auto plain = [&]() -> QCoro::Task<> { got = co_await httpGet(server.baseUrl() + "/x", 30s, 1000); };
        auto json = [&]() -> QCoro::Task<> { text = co_await fetchTextUrl(server.baseUrl() + "/x"); };
        QCoro::Task<> a = plain();
        QCoro::Task<> b = json();
        // Waits until both requests have reached the server, so both coroutines are suspended
        // mid-request.
        QTRY_COMPARE(server.requests().size(), 2);
        const QList<QNetworkAccessManager*> managers =
            QCoreApplication::instance()->findChildren<QNetworkAccessManager*>();
        QVERIFY(!managers.isEmpty());
        // The checks follow with no wait, so both coroutines must have resumed and finished while
        // the managers were being deleted.
        qDeleteAll(managers);
        QVERIFY(got.has_value());
        QVERIFY(!got->status);
        QVERIFY(!got->error.isEmpty());
        QVERIFY(text.has_value());
        // The outer optional shows the coroutine ended; the inner nullopt is its "no answer"
        // result.
        QCOMPARE(*text, std::nullopt);
        // A later fetch gets a new manager.
        server.route("/y", TestResponse::json("{}"));
        QCOMPARE(fetch(server.baseUrl() + "/y"), std::optional<QString>("{}"));
    }
};

// Provides a QCoreApplication, whose children the last test searches for network managers.
QTEST_GUILESS_MAIN(TstHttpFetch)
#include "tst_http_fetch.moc"
