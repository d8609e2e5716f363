/*
 * Exercises how the widget picks its daily poem. loadMacDailyEntry first uses the store's payload,
 * taking its dated pool item for the day and otherwise the payload's own poem. Without a usable
 * payload it takes a bundled resource list indexed by day of year, and failing that a built-in
 * poem. Every test makes a TempEnv and points MacWidgetSources at files inside it, writes a store
 * and/or resource there, and checks the entry for given dates. Decoding rows edit a fixture
 * payload before MacWidgetPayload::decode. The timeline, placeholder and snapshot tests drive
 * VelmoMacTimelineProvider with a fixed clock.
 */
#include "tests/widget/widget_test_util.h"
#include "velmo_build_config.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTest>
#include <ctime>
#include <functional>

using namespace velmo::widget;
using namespace velmo::widget::test;
using velmo::test::TempEnv;

using JsonEdit = std::function<void(QJsonObject&)>;
// Registered so JsonEdit can be a QTest data column.
Q_DECLARE_METATYPE(JsonEdit)

namespace {

// The built-in poem's lines, expected whenever no payload or resource can be used.
const QStringList kBuiltInLines{"床前明月光，疑是地上霜。", "举头望明月，低头思故乡。"};

// Both sources inside the test's own folder, so nothing of the build leaks in.
MacWidgetSources sourcesIn(const TempEnv& env) {
    // Exactly one resource candidate, so writeResource and the fallback tests control all bundled
    // data.
    MacWidgetSources s;
    s.storeFile = env.path() + "/data/K7QX2M4RBN.group.inc.norvex.velmo/store.json";
    s.resourceFiles = {env.path() + "/bundle/widget_poems.json"};
    return s;
}

// Writes only the first candidate, which is the only one sourcesIn sets.
void writeResource(const MacWidgetSources& s, const QByteArray& bytes) {
    replaceFile(s.resourceFiles.first(), bytes);
}

// QJsonArray and QJsonObject values are edited as copies, so the item and pool are written back in
// turn. The index must lie inside the fixture's pool.
void editPoolItem(QJsonObject& payload, int index, const std::function<void(QJsonObject&)>& edit) {
    QJsonArray pool = payload.value("pool").toArray();
    QJsonObject item = pool.at(index).toObject();
    edit(item);
    pool.replace(index, item);
    payload.insert("pool", pool);
}

} // namespace

class TstWidgetEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void poolDay_data();
    void poolDay();
    void poolItemWithoutLines_data();
    void poolItemWithoutLines();
    void noUsablePayload_data();
    void noUsablePayload();
    void undecodablePayloadFallsToResource();
    void resourceDayOfYear_data();
    void resourceDayOfYear();
    void resourceUnusable_data();
    void resourceUnusable();
    void resourceCandidates();
    void summerTimeSkipsNoPoolDay_data();
    void summerTimeSkipsNoPoolDay();
    void systemSources();
    void timeline_data();
    void timeline();
    void placeholderAndSnapshot();
};

// ---- Decoding -------------------------------------------------------------------------------

void TstWidgetEntry::decode_data() {
    // decodes tells whether MacWidgetPayload::decode must return a value for the edited payload.
    QTest::addColumn<JsonEdit>("edit");
    QTest::addColumn<bool>("decodes");
    auto set = [](const char* key, QJsonValue v) {
        return JsonEdit([=](QJsonObject& o) { o.insert(key, v); });
    };
    QTest::newRow("as written") << JsonEdit([](QJsonObject&) {}) << true;
    QTest::newRow("lines as a string") << set("lines", "床前明月光") << false;
    // One wrongly typed entry in lines rejects the whole payload, even though the other line is a
    // string.
    QTest::newRow("a line that is a number") << set("lines", QJsonArray{"床前明月光", 3}) << false;
    QTest::newRow("a line that is null") << set("lines", QJsonArray{"床前明月光", QJsonValue()}) << false;
    QTest::newRow("title as a number") << set("title", 7) << false;
    QTest::newRow("appName as an array") << set("appName", QJsonArray{"青吟阁"}) << false;
    QTest::newRow("bgHex as a boolean") << set("bgHex", true) << false;
    QTest::newRow("pool as an object") << set("pool", QJsonObject{}) << false;
    QTest::newRow("a pool item that is text") << set("pool", QJsonArray{"chunxiao"}) << false;
    // Pool indexes 3 and 6 must exist in the payload_inkash fixture.
    QTest::newRow("a pool item's date as a number") << JsonEdit([](QJsonObject& o) {
        editPoolItem(o, 3, [](QJsonObject& i) { i.insert("date", 20250313); });
    }) << false;
    QTest::newRow("a pool item's lines as a string") << JsonEdit([](QJsonObject& o) {
        editPoolItem(o, 6, [](QJsonObject& i) { i.insert("lines", "月落"); });
    }) << false;
    // A null member decodes as if absent; the check at the end confirms title comes out empty.
    QTest::newRow("null members are absent") << set("title", QJsonValue()) << true;
    QTest::newRow("null pool") << set("pool", QJsonValue()) << true;
    QTest::newRow("unnamed keys of any type") << set("isDark", "yes") << true;
    QTest::newRow("top-level date is not read") << set("date", 20250310) << true;
    QTest::newRow("a pool item's theme is not read")
        << JsonEdit([](QJsonObject& o) { editPoolItem(o, 0, [](QJsonObject& i) { i.insert("theme", 1); }); })
        << true;
    // An empty object still decodes; every member is optional.
    QTest::newRow("nothing at all") << JsonEdit([](QJsonObject& o) { o = QJsonObject(); }) << true;
}

void TstWidgetEntry::decode() {
    QFETCH(JsonEdit, edit);
    QFETCH(bool, decodes);
    QJsonObject payload = fixtureObject("payload_inkash.json");
    edit(payload);
    const auto decoded = MacWidgetPayload::decode(compact(payload));
    QCOMPARE(decoded.has_value(), decodes);
    // Only the null-title row reaches this check.
    if (decoded && payload.contains("title") && payload.value("title").isNull())
        QVERIFY(!decoded->title);
}

// ---- Entries from the payload ----------------------------------------------------------------

void TstWidgetEntry::poolDay_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lineCount");
    // D is 10 March 2025, and the pool covers D through D+6. The hour never matters: D+2 at 00:00
    // and at 23:59:59 both give chunwang.
    QTest::newRow("D") << at(2025, 3, 10, 8) << "chunxiao"
                       << "春晓" << 2;
    QTest::newRow("D+2 from midnight") << at(2025, 3, 12) << "chunwang"
                                       << "春望" << 4;
    QTest::newRow("D+2 late") << at(2025, 3, 12, 23, 59, 59) << "chunwang"
                              << "春望" << 4;
    QTest::newRow("D+6") << at(2025, 3, 16) << "fengqiaoyebo"
                         << "枫桥夜泊" << 2;
    // Days the pool does not cover show the payload's own poem.
    QTest::newRow("D+7") << at(2025, 3, 17) << "chunxiao"
                         << "春晓" << 2;
    QTest::newRow("D-1") << at(2025, 3, 9, 12) << "chunxiao"
                         << "春晓" << 2;
}

void TstWidgetEntry::poolDay() {
    QFETCH(QDateTime, date);
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    // Store and resource are both present; the payload wins, and the colours below come from it.
    writeStore(s.storeFile, velmo::test::fixture("widget/payload_inkash.json"));
    writeResource(s, velmo::test::fixture("widget/pool_30.json"));

    const MacDailyPoemEntry e = loadMacDailyEntry(date, s);
    QCOMPARE(e.date, date);
    QTEST(e.slug, "slug");
    QTEST(e.title, "title");
    QTEST(int(e.lines.size()), "lineCount");
    QCOMPARE(e.appName, "青吟阁");
    QCOMPARE(e.bgHex, "#1D2024");
    QCOMPARE(e.surfaceHex, "#272B30");
    QCOMPARE(e.fgHex, "#ECEFF3");
    QCOMPARE(e.mutedHex, "#A6B0BC");
    QCOMPARE(e.accentHex, "#D4A373");
}

void TstWidgetEntry::poolItemWithoutLines_data() {
    QTest::addColumn<QJsonValue>("lines");
    // Undefined marks the absent row so that the insert below is skipped; null and an empty list
    // are inserted.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue();
    QTest::newRow("empty") << QJsonValue(QJsonArray());
}

void TstWidgetEntry::poolItemWithoutLines() {
    QFETCH(QJsonValue, lines);
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    QJsonObject payload = fixtureObject("payload_inkash.json");
    editPoolItem(payload, 2, [&](QJsonObject& item) {
        // The item is replaced by one holding only date and title, so every other field must come
        // from the payload's top level.
        item = QJsonObject{{"date", "2025-03-12"}, {"title", "无题"}};
        if (!lines.isUndefined())
            item.insert("lines", lines);
    });
    writeStore(s.storeFile, compact(payload));

    const MacDailyPoemEntry e = loadMacDailyEntry(at(2025, 3, 12, 9), s);
    QCOMPARE(e.title, "无题");
    // With no lines on the item, the top level's lines (the chunxiao poem's) are used.
    QCOMPARE(e.lines, (QStringList{"春眠不觉晓，处处闻啼鸟。", "夜来风雨声，花落知多少。"}));
    // What the item leaves out comes from the payload's top level.
    QCOMPARE(e.author, "孟浩然");
    QCOMPARE(e.slug, "chunxiao");
    QCOMPARE(e.accentHex, "#D4A373");
}

// ---- Fallbacks ------------------------------------------------------------------------------------

void TstWidgetEntry::noUsablePayload_data() {
    // The value lines-string is a marker that selects a fixture file instead of raw bytes.
    QTest::addColumn<QByteArray>("store"); // empty: no store file at all
    QTest::newRow("no store") << QByteArray();
    QTest::newRow("no key") << QByteArray(R"({"velmo_other": "x"})");
    QTest::newRow("key holds a number") << QByteArray(R"({"velmo_daily_widget_payload": 12})");
    QTest::newRow("key holds a list")
        << QByteArray(R"({"velmo_daily_widget_payload": ["{\"title\":\"春晓\"}"]})");
    QTest::newRow("store is not JSON") << QByteArray("{\"velmo_daily_widget_pay");
    QTest::newRow("store is an array") << QByteArray("[]");
    QTest::newRow("payload is not JSON") << QByteArray(R"({"velmo_daily_widget_payload": "{\"title\":"})");
    QTest::newRow("payload with lines as a string") << QByteArray("lines-string");
}

void TstWidgetEntry::noUsablePayload() {
    QFETCH(QByteArray, store);
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    if (store == "lines-string")
        writeStore(s.storeFile, velmo::test::fixture("widget/payload_lines_string.json"));
    else if (!store.isEmpty())
        replaceFile(s.storeFile, store);

    // No resource is written, so every date, including one far outside any pool, must land on the
    // built-in poem.
    for (const QDateTime& date : {at(2025, 3, 10, 8), at(2025, 3, 12), at(2026, 7, 1, 23, 30)}) {
        const MacDailyPoemEntry e = loadMacDailyEntry(date, s);
        QCOMPARE(e.title, "静夜思");
        QCOMPARE(e.slug, "jingyesi");
        QCOMPARE(e.dynasty, "唐");
        QCOMPARE(e.author, *macBuiltInPoem().author);
        QCOMPARE(e.lines, kBuiltInLines);
        QCOMPARE(e.translation, "明亮的月光洒在床前的窗户纸上，好像地上泛起了一层白霜。");
        QCOMPARE(e.appName, "青吟阁");
        // The built-in poem carries no colours.
        for (const QString& hex : {e.bgHex, e.surfaceHex, e.fgHex, e.mutedHex, e.accentHex})
            QVERIFY(hex.isEmpty());
    }
    // The widget only reads the store: an unreadable one is left where it is, as it was.
    if (!store.isEmpty()) {
        QFile f(s.storeFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The fixture row went through writeStore, so only the raw rows are compared byte for
        // byte.
        if (store != "lines-string")
            QCOMPARE(f.readAll(), store);
    }
}

void TstWidgetEntry::undecodablePayloadFallsToResource() {
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    writeStore(s.storeFile, velmo::test::fixture("widget/payload_lines_string.json"));
    const QByteArray pool = velmo::test::fixture("widget/pool_30.json");
    writeResource(s, pool);

    // The whole payload is ignored: its pool day, its poem and its colours.
    const QDateTime date = at(2025, 3, 13, 10); // day 72 of the year
    const MacDailyPoemEntry e = loadMacDailyEntry(date, s);
    QCOMPARE(e.slug, QJsonDocument::fromJson(pool).array().at(71 % 30).toObject().value("slug").toString());
    // xiangsi is the payload pool's item for that day, which must not be used.
    QVERIFY(e.slug != "xiangsi");
    QCOMPARE(e.appName, "青吟阁");
    QVERIFY(e.bgHex.isEmpty());
    QVERIFY(e.accentHex.isEmpty());
}

void TstWidgetEntry::resourceDayOfYear_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("index");
    // The index is (day of year − 1) % 30. For example, 30 January gives 29, 31 January gives 30 %
    // 30 = 0, and 1 February gives 31 % 30 = 1. 31 December gives 364 % 30 = 4, or 365 % 30 = 5 in
    // a leap year.
    QTest::newRow("1 January") << at(2025, 1, 1) << 0;
    QTest::newRow("1 January, evening") << at(2025, 1, 1, 22, 15) << 0;
    QTest::newRow("30 January") << at(2025, 1, 30) << 29;
    QTest::newRow("31 January wraps") << at(2025, 1, 31) << 0;
    QTest::newRow("1 February") << at(2025, 2, 1) << 1;
    QTest::newRow("31 December") << at(2025, 12, 31) << 364 % 30;
    QTest::newRow("31 December of a leap year") << at(2024, 12, 31) << 365 % 30;
}

void TstWidgetEntry::resourceDayOfYear() {
    QFETCH(QDateTime, date);
    QFETCH(int, index);
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    const QByteArray pool = velmo::test::fixture("widget/pool_30.json");
    writeResource(s, pool);
    const QJsonObject expected = QJsonDocument::fromJson(pool).array().at(index).toObject();

    const auto item = loadMacBundledDailyPoem(date, s);
    QVERIFY(item);
    QCOMPARE(item->slug, expected.value("slug").toString());

    // Without a payload the entry is that item's poem, in the default colours.
    const MacDailyPoemEntry e = loadMacDailyEntry(date, s);
    QCOMPARE(e.slug, expected.value("slug").toString());
    QCOMPARE(e.title, expected.value("title").toString());
    QCOMPARE(QJsonArray::fromStringList(e.lines), expected.value("lines").toArray());
    QVERIFY(e.bgHex.isEmpty());
}

void TstWidgetEntry::resourceUnusable_data() {
    QTest::addColumn<QByteArray>("resource"); // empty: no file
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty list") << QByteArray("[]");
    QTest::newRow("an object, not a list") << QByteArray(R"({"slug": "chunxiao"})");
    QTest::newRow("not JSON") << QByteArray("[{\"slug\":");
    // One mistyped item makes the whole list unusable, not just that item.
    QTest::newRow("one item mistyped")
        << QByteArray(R"([{"slug": "a", "title": "甲"}, {"slug": "b", "lines": "乙"}])");
    QTest::newRow("an item that is not an object") << QByteArray(R"([{"slug": "a"}, "b"])");
}

void TstWidgetEntry::resourceUnusable() {
    QFETCH(QByteArray, resource);
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    if (!resource.isEmpty())
        writeResource(s, resource);
    // With no usable resource the entry drops to the built-in poem.
    QVERIFY(!loadMacBundledDailyPoem(at(2025, 1, 1), s));
    QCOMPARE(loadMacDailyEntry(at(2025, 1, 1), s).title, "静夜思");
}

void TstWidgetEntry::resourceCandidates() {
    TempEnv env;
    MacWidgetSources s = sourcesIn(env);
    const QString first = env.path() + "/beside/widget_poems.json";
    const QString second = env.path() + "/assets/widget/widget_poems.json";
    // Candidates are tried in order, and the first file that exists is used.
    s.resourceFiles = {first, second};
    replaceFile(second, R"([{"slug": "second"}])");
    QCOMPARE(loadMacBundledDailyPoem(at(2025, 5, 5), s)->slug, "second");
    replaceFile(first, R"([{"slug": "first"}])");
    QCOMPARE(loadMacBundledDailyPoem(at(2025, 5, 5), s)->slug, "first");
    // A candidate that exists decides, even when it cannot be used.
    replaceFile(first, "[]");
    QVERIFY(!loadMacBundledDailyPoem(at(2025, 5, 5), s));
}

void TstWidgetEntry::systemSources() {
    TempEnv env;
    MacWidgetSources s = MacWidgetSources::system();
    // The system store path lands inside the TempEnv folder and agrees with macWidgetStoreFile().
    QCOMPARE(s.storeFile, env.path() + "/data/K7QX2M4RBN.group.inc.norvex.velmo/store.json");
    QCOMPARE(s.storeFile, macWidgetStoreFile());
    // The first candidate always sits beside the executable.
    QCOMPARE(s.resourceFiles.value(0), QCoreApplication::applicationDirPath() + "/widget_poems.json");

    // VELMO_ASSETS_DIR puts its widget folder in second place.
    env.set("VELMO_ASSETS_DIR", env.path() + "/bundle");
    s = MacWidgetSources::system();
    QCOMPARE(s.resourceFiles.value(1), env.path() + "/bundle/widget/widget_poems.json");

    // An empty VELMO_ASSETS_DIR counts as unset, bringing back the installed layout.
    env.set("VELMO_ASSETS_DIR", QString());
    s = MacWidgetSources::system();
    // An installed widget reads the pool from the shared asset bundle, before the
    // source tree it was built from.
    QCOMPARE(s.resourceFiles.value(1),
             QCoreApplication::applicationDirPath() + "/../share/velmo/assets/widget/widget_poems.json");
    // The last candidate is the source assets folder fixed at build time.
    QCOMPARE(s.resourceFiles.value(2), QStringLiteral(VELMO_SOURCE_ASSETS_DIR "/widget/widget_poems.json"));
}

// ---- Timeline ---------------------------------------------------------------------------------------

void TstWidgetEntry::timeline_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("reloadAfter");
    QTest::addColumn<QStringList>("slugs");
    // From D+2: five pool items, then two days past the pool, which show the payload's own poem.
    const QStringList fromD2{"chunwang",     "xiangsi",  "jiangxue", "qingming",
                             "fengqiaoyebo", "chunxiao", "chunxiao"};
    // reloadAfter is six hours after now in every row. For example, 15:30 gives 21:30, 23:59:59
    // gives 05:59:59 the next day, and 00:00 gives 06:00.
    QTest::newRow("afternoon of D+2") << at(2025, 3, 12, 15, 30) << at(2025, 3, 12, 21, 30) << fromD2;
    QTest::newRow("just before midnight")
        << at(2025, 3, 12, 23, 59, 59) << at(2025, 3, 13, 5, 59, 59) << fromD2;
    QTest::newRow("at midnight") << at(2025, 3, 12) << at(2025, 3, 12, 6) << fromD2;
    // 31 December 2025 is past the pool, so all seven entries are the payload's poem.
    QTest::newRow("end of year") << at(2025, 12, 31, 20) << at(2026, 1, 1, 2) << QStringList(7, "chunxiao");
}

void TstWidgetEntry::timeline() {
    QFETCH(QDateTime, now);
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    writeStore(s.storeFile, velmo::test::fixture("widget/payload_inkash.json"));
    const VelmoMacTimelineProvider provider([now] { return now; }, s);

    MacTimeline t;
    // The callback's result is read right after the call returns.
    provider.getTimeline([&t](const MacTimeline& got) { t = got; });
    QCOMPARE(t.entries.size(), size_t(7));
    // The first entry is stamped with now; the other six fall at local midnight of the following
    // days.
    QCOMPARE(t.entries.front().date, now);
    for (int i = 1; i < 7; ++i)
        QCOMPARE(t.entries.at(i).date, QDateTime(now.date().addDays(i), QTime(0, 0)));
    QTEST(t.reloadAfter, "reloadAfter");
    QStringList slugs;
    for (const MacDailyPoemEntry& e : t.entries)
        slugs.append(e.slug);
    QTEST(slugs, "slugs");
    // Every entry carries the payload's colours, including those past the pool.
    for (const MacDailyPoemEntry& e : t.entries)
        QCOMPARE(e.bgHex, "#1D2024");
}

void TstWidgetEntry::placeholderAndSnapshot() {
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    writeStore(s.storeFile, velmo::test::fixture("widget/payload_inkash.json"));
    // 14 March 2025 is D+4, whose pool item is jiangxue.
    const QDateTime now = at(2025, 3, 14, 7, 45);
    const VelmoMacTimelineProvider provider([now] { return now; }, s);

    const MacDailyPoemEntry placeholder = provider.placeholder();
    QCOMPARE(placeholder, loadMacDailyEntry(now, s));
    QCOMPARE(placeholder.slug, "jiangxue");
    std::optional<MacDailyPoemEntry> snapshot;
    provider.getSnapshot([&snapshot](const MacDailyPoemEntry& e) { snapshot = e; });
    QVERIFY(snapshot);
    QCOMPARE(*snapshot, placeholder);
}

void TstWidgetEntry::summerTimeSkipsNoPoolDay_data() {
    // Each date is the day before Europe/Berlin's clock change, so the next day is 23 or 25 hours
    // long.
    QTest::addColumn<QDate>("synced"); // the app wrote the pool that day, at 23:30
    QTest::newRow("summer time begins the next night") << QDate(2025, 3, 29);
    QTest::newRow("summer time ends the next night") << QDate(2025, 10, 25);
}

// The app writes one pool item per calendar day; the widget must find each of
// them on its own day, in a zone with summer time.
void TstWidgetEntry::summerTimeSkipsNoPoolDay() {
    QFETCH(QDate, synced);
    // TZ is saved and later restored through the scope guard; tzset() makes the C library pick up
    // each change.
    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    auto restore = qScopeGuard([&] {
        if (hadTz)
            qputenv("TZ", oldTz);
        else
            qunsetenv("TZ");
        tzset();
    });
    TempEnv env;
    const MacWidgetSources s = sourcesIn(env);
    QJsonObject payload = fixtureObject("payload_inkash.json");
    QStringList expected;
    // Item i gets slug day<i> and date synced + i calendar days. Stepping by 24 hours across the
    // clock change would skip or repeat a day.
    for (int i = 0; i < 7; ++i) {
        const QString slug = QStringLiteral("day%1").arg(i);
        editPoolItem(payload, i, [&](QJsonObject& item) {
            item.insert("slug", slug);
            item.insert("date", synced.addDays(i).toString(Qt::ISODate));
        });
        expected << slug;
    }
    writeStore(s.storeFile, compact(payload));
    const QDateTime now(synced, QTime(23, 30));
    const VelmoMacTimelineProvider provider([now] { return now; }, s);
    MacTimeline t;
    provider.getTimeline([&t](const MacTimeline& got) { t = got; });
    QStringList slugs;
    for (const MacDailyPoemEntry& e : t.entries)
        slugs.append(e.slug);
    // Each of the seven entries has to find the item for its own calendar day.
    QCOMPARE(slugs, expected);
}

QTEST_GUILESS_MAIN(TstWidgetEntry)
#include "tst_widget_entry.moc"
