/*
 * Drives the poem-notes service against a loopback HTTP server and a fake preference store, with a
 * fresh Fixture in each test. A fetch is answered from memory or from a stored entry when one is
 * usable, and only otherwise from the server. A usable answer is kept in memory and written to the
 * store as the record's own JSON, while any failure leaves both untouched. Calls for the same poem
 * and language that overlap share one request. The store holds at most kMaxStoredNotes entries,
 * and a saved order of use decides which entry is dropped.
 */
#include "app/core/services/poem_notes_service.h"
#include "app/core/services/prefs_service.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QJsonDocument>
#include <QtTest>

// Registers TestResponse with the meta-type system, so QTest::addColumn and QFETCH can carry it in
// data-driven rows.
Q_DECLARE_METATYPE(velmo::test::TestResponse)

using namespace velmo;
using namespace std::chrono_literals;
using test::TestHttpServer;
using test::TestResponse;

namespace {

// Carries every field, hasExternal included, so a response built from it counts as usable notes;
// the noNotes rows show what bodies without these fields get.
const QByteArray kFullNotes =
    R"({"title": "静夜思", "author": "Li Bai", "theme": "homesick", "emotion": "calm",
  "translation": "Moonlight before my bed", "appreciation": "A quiet night.", "notes": "床: bed", "hasExternal": true})";
const QString kPath = QStringLiteral("/api/poem-notes");
// The store key for slug jingyesi in language en; storeKeepsTheMostRecentlyUsed shows it equals
// prefkeys::notesPrefix followed by "jingyesi|en".
const QString kStoreKey = QStringLiteral("velmo_notes_v2_jingyesi|en");

// A service of its own per test, pointed at a loopback server, with short limits.
struct Fixture {
    // Members are built in declaration order, so the server already has its address when the
    // constructor body points the base URL at it.
    test::TempEnv env;
    test::FakePlugins plugins;
    TestHttpServer server;
    PoemNotesService notes;
    Fixture() {
        env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
        // Each of the three limits is at most two seconds, so the time-out and drip cases end
        // quickly.
        notes.setFetchLimits(FetchLimits{2s, 500ms, 1500ms});
    }
    // Runs the fetch coroutine to completion with QCoro::waitFor, so a test can read the result in
    // straight-line code.
    std::optional<PoemNotesResult> fetch(const QString& slug = "jingyesi", const QString& code = "en") {
        return QCoro::waitFor(notes.fetchNotes(slug, code));
    }
    // Reads the fake store directly; an absent key gives nullopt, which is how the tests show that
    // nothing was written.
    std::optional<engine::PrefValue> stored(const QString& key = kStoreKey) const {
        return plugins.prefs->value(key);
    }
};

} // namespace

class TstPoemNotesService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fetchesCachesAndStores() {
        Fixture f;
        f.server.route(kPath, TestResponse::json(kFullNotes));
        const std::optional<PoemNotesResult> r = f.fetch();
        QVERIFY(r);
        QCOMPARE(r->title, QStringLiteral("静夜思"));
        QCOMPARE(r->translation, QStringLiteral("Moonlight before my bed"));
        QVERIFY(r->hasExternal);
        // The memory cache is keyed by language as well: the same slug in zh-CN has nothing.
        QCOMPARE(f.notes.getCachedSync("jingyesi", "en"), r);
        QCOMPARE(f.notes.getCachedSync("jingyesi", "zh-CN"), std::nullopt);
        // Stored as the record's own JSON, keys in record order.
        QCOMPARE(f.stored(), std::optional<engine::PrefValue>(QString::fromUtf8(r->toJsonText())));
        // Once cached, the service is not asked again.
        QCOMPARE(f.fetch(), r);
        // The route counts every hit, so a count of one proves the second fetch never reached the
        // server.
        QCOMPARE(f.server.countTo(kPath), 1);
    }

    void requestCarriesSlugAndLanguage() {
        Fixture f;
        f.server.route(kPath, TestResponse::json(kFullNotes));
        QVERIFY(f.fetch("a b/c+d", "zh-HK"));
        const test::RecordedRequest req = f.server.requests().first();
        // Query values are form-encoded: the space becomes +, the slash %2F and the literal plus
        // %2B, so "a b/c+d" arrives as a+b%2Fc%2Bd and decodes back to the slug unchanged.
        QCOMPARE(req.target, QByteArray("/api/poem-notes?slug=a+b%2Fc%2Bd&lang=zh-HK"));
        QCOMPARE(req.headers.value("accept"), QByteArray("application/json"));
    }

    // Each row is a response that must leave no result: bodies without translation or
    // appreciation, unparseable or non-object bodies, error statuses, and an answer slower than
    // every limit.
    void noNotes_data() {
        QTest::addColumn<TestResponse>("response");
        QTest::newRow("notes only") << TestResponse::json(
            R"({"title": "静夜思", "notes": "床: bed", "translation": "", "appreciation": null})");
        QTest::newRow("empty object") << TestResponse::json("{}");
        QTest::newRow("empty body") << TestResponse::json("");
        QTest::newRow("not JSON") << TestResponse::json("<html>busy</html>");
        QTest::newRow("an array") << TestResponse::json(R"([{"translation": "x"}])");
        // A full body behind a 404 is still refused, so the status is checked and not only the
        // body.
        QTest::newRow("404") << TestResponse::withStatus(404, kFullNotes);
        QTest::newRow("500") << TestResponse::withStatus(500);
        TestResponse late = TestResponse::json(kFullNotes);
        // 3000 ms is longer than each of the fixture's three limits.
        late.delayMs = 3000;
        QTest::newRow("time-out") << late;
    }
    void noNotes() {
        QFETCH(TestResponse, response);
        Fixture f;
        f.server.route(kPath, response);
        QCOMPARE(f.fetch(), std::nullopt);
        QCOMPARE(f.stored(), std::nullopt);
        QCOMPARE(f.notes.getCachedSync("jingyesi", "en"), std::nullopt);
        // Beyond the absent key, the empty write log proves that no preference write of any kind
        // happened.
        QVERIFY(f.plugins.prefs->writeLog.isEmpty());
    }

    void serviceDown() {
        Fixture f;
        // Repoints the base URL after the fixture is built, at an address nothing answers on; the
        // fetch must fail without storing anything.
        f.env.set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
        QCOMPARE(f.fetch(), std::nullopt);
        QCOMPARE(f.stored(), std::nullopt);
    }

    void storedEntryIsUsedWithoutAsking() {
        Fixture f;
        PoemNotesResult kept;
        kept.title = "kept";
        kept.notes = "only notes: a stored entry is taken as it is";
        // Planted in the fake store before any fetch, so the service meets it as an existing
        // entry.
        f.plugins.prefs->m_values.insert(kStoreKey, QString::fromUtf8(kept.toJsonText()));
        f.server.route(kPath, TestResponse::json(kFullNotes));
        QCOMPARE(f.fetch(), std::optional(kept));
        QCOMPARE(f.notes.getCachedSync("jingyesi", "en"), std::optional(kept));
        // A route is set, yet it is never hit: the stored entry answers alone and also fills the
        // memory cache.
        QCOMPARE(f.server.countTo(kPath), 0);
    }

    void unusableStoredEntryIsReplaced_data() {
        // Stored values the service cannot read as a record: truncated JSON, an array, an empty
        // string and a value that is not a string.
        QTest::addColumn<engine::PrefValue>("entry");
        QTest::newRow("not JSON") << engine::PrefValue(QStringLiteral("{\"title\": \"cut off"));
        QTest::newRow("a JSON array") << engine::PrefValue(QStringLiteral("[]"));
        QTest::newRow("empty") << engine::PrefValue(QString());
        QTest::newRow("not a string") << engine::PrefValue(true);
    }
    void unusableStoredEntryIsReplaced() {
        QFETCH(engine::PrefValue, entry);
        Fixture f;
        f.plugins.prefs->m_values.insert(kStoreKey, entry);
        f.server.route(kPath, TestResponse::json(kFullNotes));
        const std::optional<PoemNotesResult> r = f.fetch();
        QVERIFY(r);
        QCOMPARE(r->title, QStringLiteral("静夜思"));
        QCOMPARE(f.server.countTo(kPath), 1);
        // The unusable entry is overwritten with the fresh record's JSON.
        QCOMPARE(f.stored(), std::optional<engine::PrefValue>(QString::fromUtf8(r->toJsonText())));
    }

    void concurrentRequestsShareOneFetch() {
        Fixture f;
        TestResponse held = TestResponse::json(kFullNotes);
        // hold keeps every response back until release(), so all three calls are still waiting at
        // the same time.
        held.hold = true;
        f.server.route(kPath, held);
        QList<std::optional<PoemNotesResult>> results;
        // Takes slug by value, so the coroutine keeps its own copy across the suspension.
        auto ask = [&f, &results](QString slug) -> QCoro::Task<> {
            results.append(co_await f.notes.fetchNotes(slug, "en"));
        };
        ask("jingyesi");
        ask("jingyesi");
        ask("chunxiao");
        // Two held requests for three calls: both jingyesi calls wait on one request, and chunxiao
        // has its own.
        QTRY_COMPARE(f.server.heldCount(), 2);
        QCOMPARE(f.server.countTo(kPath), 2); // one per poem
        f.server.release();
        QTRY_COMPARE(results.size(), 3);
        // The server answers every slug with the same body, so all three titles match.
        for (const auto& r : results)
            QVERIFY(r && r->title == QStringLiteral("静夜思"));
        QVERIFY(f.stored(QStringLiteral("velmo_notes_v2_chunxiao|en")));
    }

    void failedSharedFetchIsNotKept() {
        Fixture f;
        int asked = 0;
        // Counts the calls: the first gets 503, and every later one gets the full notes.
        f.server.route(kPath, [&asked](const test::RecordedRequest&) {
            return ++asked == 1 ? TestResponse::withStatus(503) : TestResponse::json(kFullNotes);
        });
        QCOMPARE(f.fetch(), std::nullopt);
        QVERIFY(f.fetch()); // a failure is not remembered: the next call asks again
        QCOMPARE(asked, 2);
    }

    void dripDoesNotPinTheKey() {
        // A body that would take minutes: the overall limit ends the fetch, and
        // the next request for the same poem and language is a fresh one.
        Fixture f;
        // The 4000 padding bytes alone, sent one byte every 50 ms, would take 200 seconds, far
        // past the fixture's limits.
        TestResponse drip = TestResponse::json(kFullNotes + QByteArray(4000, ' '));
        drip.dripBytes = 1;
        drip.dripIntervalMs = 50;
        int asked = 0;
        // drip is copied into the handler; only the first request drips, and the second answers at
        // once.
        f.server.route(kPath, [&asked, drip](const test::RecordedRequest&) {
            return ++asked == 1 ? drip : TestResponse::json(kFullNotes);
        });
        QCOMPARE(f.fetch(), std::nullopt);
        const std::optional<PoemNotesResult> again = f.fetch();
        QVERIFY(again);
        QCOMPARE(again->title, QStringLiteral("静夜思"));
        // Two requests prove the timed-out fetch left no shared entry that the second call would
        // have waited on.
        QCOMPARE(asked, 2);
    }

    // ---- at most kMaxStoredNotes entries, the least recently used dropped ----

    void storeKeepsTheMostRecentlyUsed_data() {
        QTest::addColumn<bool>("withOrder");  // the store already has an order of use
        QTest::addColumn<QString>("reread");  // an entry read again before the new fetch
        QTest::addColumn<QString>("dropped"); // the entry that makes room
        // Reading p000 again makes it newer than p001, so p001, now the oldest, makes room; with
        // no read, p000 is the oldest and goes.
        QTest::newRow("order of use known") << true << "p000"
                                            << "p001";
        // Without a saved order the outcome is the same, so the read of p000 still moves it ahead
        // of p001.
        QTest::newRow("entries from before the order existed") << false << "p000"
                                                               << "p001";
        QTest::newRow("nothing read again") << true << ""
                                            << "p000";
    }
    void storeKeepsTheMostRecentlyUsed() {
        QFETCH(bool, withOrder);
        QFETCH(QString, reread);
        QFETCH(QString, dropped);
        Fixture f;
        f.server.route(kPath, TestResponse::json(kFullNotes));
        // Fills the store exactly to the limit, so the next new note forces one drop.
        const int max = PoemNotesService::kMaxStoredNotes;
        QStringList order;
        for (int i = 0; i < max; ++i) {
            // Padded to three digits, so i = 7 gives "p007|en", and the keys sort in the order
            // they are inserted.
            const QString key = QStringLiteral("p%1|en").arg(i, 3, 10, QLatin1Char('0'));
            f.plugins.prefs->m_values.insert(prefkeys::notesPrefix + key, QString::fromUtf8(kFullNotes));
            order << key;
        }
        // When present, the saved order lists the keys oldest first, matching the order of
        // insertion.
        if (withOrder)
            f.plugins.prefs->m_values.insert(prefkeys::notesRecency, order);
        if (!reread.isEmpty()) {
            // A key that is already stored is answered from the store, so the server stays unasked
            // until the new poem below.
            QVERIFY(f.fetch(reread, "en"));
            QVERIFY(f.plugins.prefs->writeLog.isEmpty()); // a use alone writes nothing
        }

        QVERIFY(f.fetch("jingyesi", "en"));
        // Only the new poem reached the server.
        QCOMPARE(f.server.countTo(kPath), 1);
        QStringList notes;
        for (const QString& k : f.plugins.prefs->keys())
            if (k.startsWith(prefkeys::notesPrefix))
                notes << k;
        // Still exactly max note entries: one added and one dropped.
        QCOMPARE(notes.size(), max);
        QVERIFY(notes.contains(kStoreKey));
        QVERIFY(!notes.contains(prefkeys::notesPrefix + dropped + "|en"));
        if (!reread.isEmpty())
            QVERIFY(notes.contains(prefkeys::notesPrefix + reread + "|en"));
        // The order of use is saved with the note, newest last.
        const auto saved = f.stored(prefkeys::notesRecency);
        QVERIFY(saved && std::holds_alternative<QStringList>(*saved));
        const QStringList savedOrder = std::get<QStringList>(*saved);
        QCOMPARE(savedOrder.size(), max);
        // Newest last: the new note at the end, and the entry read again just before it.
        QCOMPARE(savedOrder.last(), "jingyesi|en");
        if (!reread.isEmpty())
            QCOMPARE(savedOrder.at(max - 2), reread + "|en");
    }

    // Below the limit nothing is dropped, and a hit in memory still moves its key in the saved
    // order.
    void fewNotesAreAllKept() {
        Fixture f;
        f.server.route(kPath, TestResponse::json(kFullNotes));
        for (const char* slug : {"a", "b", "c"})
            QVERIFY(f.fetch(slug, "en"));
        QVERIFY(f.fetch("a", "en")); // from memory: a use, no write
        QVERIFY(f.fetch("d", "en"));
        for (const char* slug : {"a", "b", "c", "d"})
            QVERIFY(f.stored(prefkeys::notesPrefix + slug + "|en"));
        // a, read after c, moves behind it; d, fetched last, ends the list.
        QCOMPARE(f.stored(prefkeys::notesRecency),
                 std::optional<engine::PrefValue>(QStringList{"b|en", "c|en", "a|en", "d|en"}));
    }
};

// No GUI is needed, so the test runs under a core application.
QTEST_GUILESS_MAIN(TstPoemNotesService)
#include "tst_poem_notes_service.moc"
