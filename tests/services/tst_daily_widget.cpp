/*
 * Tests how DailyWidgetService picks a poem for each calendar day, builds the widget's JSON
 * payload and hands it to the host. Several checks pass the time in directly; picksByDayOfYear and
 * syncStoresThenHandsOver instead fix the shared clock through setClock, which cleanup clears
 * after every test. Payload tests read the raw text to check key order and parse it for values,
 * while the helpers for one poem, hex colours and deep-link slugs are checked on their own. Sync
 * and deep-link tests run against the fake prefs store and a fake host on the velmo/widget
 * channel, and the summer-time tests switch the process to Berlin time while they run.
 */
#include "app/core/services/daily_widget_service.h"
#include "engine/method_channel.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <ctime>

using namespace velmo;
using engine::MethodResult;

namespace {

// The slug is the lower-cased id, and a translation is stored under en only when one is given, so
// the default empty string leaves the poem without one.
Poem makePoem(const QString& id, QStringList lines = {"一行", "二行", "三行", "四行", "五行"},
              const QString& translation = {}) {
    Poem p;
    p.id = id;
    p.slug = id.toLower();
    p.titleSc = QStringLiteral("题") + id;
    p.authorSc = QStringLiteral("作者");
    p.dynastySc = QStringLiteral("唐五代");
    p.theme = QStringLiteral("山水田园");
    p.linesSc = lines;
    if (!translation.isEmpty())
        p.translations.insert("en", translation);
    return p;
}

// Ids run from 0 to n − 1, so the id picked equals the index the day formula yields.
QList<Poem> corpus(int n) {
    QList<Poem> poems;
    for (int i = 0; i < n; ++i)
        poems.append(makePoem(QString::number(i)));
    return poems;
}

LocaleItem english() {
    LocaleItem l;
    l.code = "en";
    l.slug = "en";
    l.appName = "Velmo";
    l.script = "sc";
    return l;
}

// An invalid document yields an empty object, so later value checks fail instead of crashing.
QJsonObject parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

const QDateTime kNewYear2025(QDate(2025, 1, 1), QTime(9, 30));

// Runs a test in a time zone with summer time, and gives the old zone back.
class BerlinTime {
public:
    // Both the old value and whether TZ was set at all are kept, so the destructor can tell an
    // unset variable from an empty one; tzset makes the C library reread TZ at once.
    BerlinTime() : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    // Restores the earlier setting, or removes TZ if there was none, then rereads it so later
    // tests see the original zone.
    ~BerlinTime() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// (day of the year − 1 + 7 × year) mod n, by the calendar.
QString expectedFor(const QDate& day, int n) {
    // Takes the date from the calendar, not from elapsed time: for 10 July 2025, day 191, (190 +
    // 14175) mod 300 = 265.
    return QString::number((day.dayOfYear() - 1 + 7 * day.year()) % n);
}

} // namespace

class TstDailyWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, so a clock fixed by one test never carries into the next.
    void cleanup() { DailyWidgetService::setClock({}); }
    void picksByDayOfYear_data();
    void picksByDayOfYear();
    void emptyCorpusPicksNothing();
    void poolHasSevenDaysEvenForFewPoems();
    void payloadKeysAndColours();
    void translationIsClipped_data();
    void translationIsClipped();
    void onePoemLine();
    void colorToHex_data();
    void colorToHex();
    void extractSlug_data();
    void extractSlug();
    void syncStoresThenHandsOver();
    void syncKeepsTheStoredCopyWhenTheHostFails();
    void deepLinksReachTheCallback();
    void summerTimeShiftsNoPoem_data();
    void summerTimeShiftsNoPoem();
    void poolSkipsNoDayAroundSummerTime_data();
    void poolSkipsNoDayAroundSummerTime();
};

void TstDailyWidget::picksByDayOfYear_data() {
    QTest::addColumn<int>("poems");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expectedId");
    // (0 + 7 × 2025) mod 300 = 75
    QTest::newRow("new year") << 300 << 0 << "75";
    QTest::newRow("next day") << 300 << 1 << "76";
    QTest::newRow("a week on") << 300 << 6 << "81";
    // Day 365 of 2025: (364 + 14175) mod 300 = 139.
    QTest::newRow("31 december 2025") << 300 << 364 << QString::number((364 + 14175) % 300);
    // 1 January 2026 restarts the day count but the year term grows by 7: 14182 mod 300 = 82.
    QTest::newRow("next year starts again") << 300 << 365 << QString::number((0 + 7 * 2026) % 300);
    QTest::newRow("one poem") << 1 << 3 << "0";
}

void TstDailyWidget::picksByDayOfYear() {
    QFETCH(int, poems);
    QFETCH(int, offset);
    // The two-argument pickDailyPoem takes no time, so it reads the clock fixed here; the offset
    // moves the day forward.
    DailyWidgetService::setClock([] { return kNewYear2025; });
    const auto poem = DailyWidgetService::pickDailyPoem(corpus(poems), offset);
    QVERIFY(poem);
    QTEST(poem->id, "expectedId");
}

void TstDailyWidget::emptyCorpusPicksNothing() {
    // No poems means no pick and an empty payload string, not an empty JSON object.
    QVERIFY(!DailyWidgetService::pickDailyPoem({}, 0, kNewYear2025));
    QCOMPARE(DailyWidgetService::buildPayload({}, english(), VelmoSkin::ricePaper, kNewYear2025), QString());
}

void TstDailyWidget::poolHasSevenDaysEvenForFewPoems() {
    const QJsonObject payload =
        parse(DailyWidgetService::buildPayload(corpus(3), english(), VelmoSkin::ricePaper, kNewYear2025));
    const QJsonArray pool = payload.value("pool").toArray();
    QCOMPARE(pool.size(), 7);
    QStringList ids, dates;
    for (const QJsonValue& v : pool) {
        ids << v.toObject().value("id").toString();
        dates << v.toObject().value("date").toString();
    }
    // 14175 mod 3 = 0, then one poem further each day, repeating.
    QCOMPARE(ids, (QStringList{"0", "1", "2", "0", "1", "2", "0"}));
    // Dates run on from the given day, one per entry, and the first entry is the top-level poem.
    QCOMPARE(dates.first(), "2025-01-01");
    QCOMPARE(dates.last(), "2025-01-07");
    QCOMPARE(pool.first().toObject().value("id"), payload.value("id"));
}

void TstDailyWidget::payloadKeysAndColours() {
    const QString text =
        DailyWidgetService::buildPayload(corpus(300), english(), VelmoSkin::celadonScroll, kNewYear2025);
    const QJsonObject payload = parse(text);
    // Written in this order; a QJsonObject would have sorted them.
    const QStringList order{"id",         "slug",    "date",     "title",     "author",
                            "dynasty",    "theme",   "lines",    "excerpt",   "translation",
                            "lang",       "appName", "skin",     "isDark",    "bgHex",
                            "surfaceHex", "fgHex",   "mutedHex", "accentHex", "pool"};
    qsizetype at = 0;
    for (const QString& key : order) {
        // Searches the raw text for each quoted key with its colon, starting where the previous
        // key was found; indexOf gives -1 for a missing key, which fails the check.
        const qsizetype found = text.indexOf(QLatin1Char('"') + key + QStringLiteral("\":"), at);
        QVERIFY2(found >= at, qPrintable(key));
        at = found;
    }
    // Equal counts mean the payload holds no key beyond the listed ones.
    QCOMPARE(payload.keys().size(), order.size());
    const QJsonObject first = payload.value("pool").toArray().first().toObject();
    QCOMPARE(first.keys().size(), 10);
    QCOMPARE(payload.value("id").toString(), "75");
    QCOMPARE(payload.value("date").toString(), "2025-01-01");
    QCOMPARE(payload.value("lang").toString(), "en");
    QCOMPARE(payload.value("appName").toString(), "Velmo");
    QCOMPARE(payload.value("skin").toString(), "celadonScroll");
    QCOMPARE(payload.value("isDark").toBool(), true);
    QCOMPARE(payload.value("bgHex").toString(), "#143839");
    QCOMPARE(payload.value("surfaceHex").toString(), "#1D4A48");
    QCOMPARE(payload.value("fgHex").toString(), "#F4F1EA");
    QCOMPARE(payload.value("mutedHex").toString(), "#F4F1EA"); // alpha dropped
    QCOMPARE(payload.value("accentHex").toString(), "#E2BE78");
    QCOMPARE(payload.value("theme").toString(), "山水田园");
    // The five default lines come out as four in lines, and excerpt joins the first two with a
    // newline.
    QCOMPARE(payload.value("lines").toArray().size(), 4);
    QCOMPARE(payload.value("excerpt").toString(), "一行\n二行");
}

void TstDailyWidget::translationIsClipped_data() {
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("expected");
    // Up to 90 code units pass unchanged; anything longer is cut to 88 plus an ellipsis.
    const QString ninety(90, QLatin1Char('a'));
    const QString ninetyOne(91, QLatin1Char('a'));
    QTest::newRow("90 stays whole") << ninety << ninety;
    QTest::newRow("91 is cut to 88") << ninetyOne << QString(88, QLatin1Char('a')) + "…";
    // U+1F319 is two code units; a cut at 88 would fall between them.
    const QString pairAcrossCut = QString(87, QLatin1Char('a')) + QString::fromUtf8("🌙") + "bbb";
    // The cut backs off to 87 so the pair is dropped whole.
    QTest::newRow("pair across the cut") << pairAcrossCut << QString(87, QLatin1Char('a')) + "…";
    // Here the pair fills units 86 and 87, wholly before the cut, so it stays; at 92 units the
    // text is over the limit.
    const QString pairBeforeCut = QString(86, QLatin1Char('a')) + QString::fromUtf8("🌙") + "bbbb";
    QTest::newRow("pair just before the cut")
        << pairBeforeCut << QString(86, QLatin1Char('a')) + QString::fromUtf8("🌙") + "…";
}

void TstDailyWidget::translationIsClipped() {
    QFETCH(QString, translation);
    // _serializePoem returns ordered name–value pairs; index 7 is lines, 8 excerpt and 9
    // translation, matching the payload's key order.
    const JsonFields fields =
        DailyWidgetService::_serializePoem(makePoem("p", {"一"}, translation), english(), kNewYear2025);
    QCOMPARE(fields.at(9).first, "translation");
    QTEST(fields.at(9).second.toString(), "expected");
}

void TstDailyWidget::onePoemLine() {
    const JsonFields fields =
        DailyWidgetService::_serializePoem(makePoem("p", {"床前明月光"}), english(), kNewYear2025);
    // A single line is both the whole lines array and the excerpt, with no trailing newline.
    QCOMPARE(fields.at(7).second.toArray(), QJsonArray{"床前明月光"});
    QCOMPARE(fields.at(8).second.toString(), "床前明月光");
}

void TstDailyWidget::colorToHex_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");
    // Each channel becomes two upper-case, zero-padded hex digits; the alpha byte in the third row
    // is dropped.
    QTest::newRow("padded") << QColor(1, 2, 3) << "#010203";
    QTest::newRow("upper case") << QColor(0xB8, 0x3B, 0x2A) << "#B83B2A";
    QTest::newRow("alpha dropped") << QColor::fromRgba(0x29FFFFFF) << "#FFFFFF";
}

void TstDailyWidget::colorToHex() {
    QFETCH(QColor, color);
    QTEST(DailyWidgetService::_colorToHex(color), "hex");
}

void TstDailyWidget::extractSlug_data() {
    QTest::addColumn<QVariant>("input"); // invalid = none
    QTest::addColumn<QVariant>("expected");
    // Blank input gives nothing; a velmo link in either form, with any host and any scheme case,
    // gives the part after poem/ with its case kept; anything else comes back trimmed or
    // unchanged.
    QTest::newRow("none") << QVariant() << QVariant();
    QTest::newRow("blank") << QVariant(" \t ") << QVariant();
    QTest::newRow("host form") << QVariant("velmo://poem/jingyesi") << QVariant("jingyesi");
    QTest::newRow("opaque form") << QVariant("velmo:poem/jingyesi") << QVariant("jingyesi");
    QTest::newRow("any host") << QVariant("velmo://x/poem/jingyesi") << QVariant("jingyesi");
    QTest::newRow("no slug") << QVariant("velmo://poem") << QVariant("velmo://poem");
    QTest::newRow("other scheme") << QVariant("https://poem/jingyesi") << QVariant("https://poem/jingyesi");
    QTest::newRow("bare slug trimmed") << QVariant("  jingyesi\n") << QVariant("jingyesi");
    QTest::newRow("scheme in capitals") << QVariant("VELMO://poem/Jingyesi") << QVariant("Jingyesi");
    QTest::newRow("unparsable") << QVariant("velmo://[bad") << QVariant("velmo://[bad");
}

void TstDailyWidget::extractSlug() {
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    // Invalid variants in the rows become std::nullopt here, and an invalid expected value means
    // no result is wanted.
    const std::optional<QString> in = input.isValid() ? std::optional(input.toString()) : std::nullopt;
    const std::optional<QString> got = DailyWidgetService::_extractSlug(in);
    QCOMPARE(got.has_value(), expected.isValid());
    if (got)
        QCOMPARE(*got, expected.toString());
}

void TstDailyWidget::syncStoresThenHandsOver() {
    test::FakePlugins plugins;
    test::FakeHostChannel host(QStringLiteral("velmo/widget"));
    DailyWidgetService::setClock([] { return kNewYear2025; });
    QCoro::waitFor(DailyWidgetService::syncDailyWidget(corpus(300), english(), VelmoSkin::inkAsh));
    // The payload must be stored under this key and also sent once, as the payload argument of
    // updateWidget, with the same text.
    const auto stored = plugins.prefs->value("velmo_daily_widget_payload");
    QVERIFY(stored && std::holds_alternative<QString>(*stored));
    QCOMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls.first().method, "updateWidget");
    QCOMPARE(host.calls.first().arguments.toMap().value("payload").toString(), std::get<QString>(*stored));
    QCOMPARE(parse(std::get<QString>(*stored)).value("skin").toString(), "inkAsh");
}

void TstDailyWidget::syncKeepsTheStoredCopyWhenTheHostFails() {
    test::FakePlugins plugins;
    test::FakeHostChannel host(QStringLiteral("velmo/widget"));
    // The host answers that it has no handler, yet the stored payload has to remain.
    host.answer = MethodResult::notImplemented();
    // No clock is fixed here, so the test relies only on something being stored, not on which
    // poem.
    QCoro::waitFor(DailyWidgetService::syncDailyWidget(corpus(2), english(), VelmoSkin::ricePaper));
    QVERIFY(plugins.prefs->value("velmo_daily_widget_payload").has_value());
    // An empty corpus writes nothing and asks nothing.
    test::FakePlugins fresh;
    QCoro::waitFor(DailyWidgetService::syncDailyWidget({}, english(), VelmoSkin::ricePaper));
    QVERIFY(fresh.prefs->m_values.isEmpty());
    // The count stays at 1 from the first sync, so the empty corpus sent nothing to the host.
    QCOMPARE(host.calls.size(), 1);
}

void TstDailyWidget::deepLinksReachTheCallback() {
    test::FakeHostChannel host(QStringLiteral("velmo/widget"));
    // getInitialDeepLink answers with this link, so starting the listener hands chunxiao to the
    // callback before any host call arrives.
    host.answer = MethodResult::success(QStringLiteral("velmo://poem/chunxiao"));
    QStringList opened;
    QCoro::waitFor(DailyWidgetService::initDeepLinkListener([&](const QString& slug) { opened << slug; }));
    QCOMPARE(opened, QStringList{"chunxiao"});
    QCOMPARE(host.calls.first().method, "getInitialDeepLink");

    const engine::MethodChannel& fromHost = host.channel;
    // Host-side calls: an opaque-form link, a blank string and a non-string; each must be answered
    // with no value, and only denggao reaches the callback.
    for (const QVariant& link : {QVariant("velmo:poem/denggao"), QVariant("   "), QVariant(42)}) {
        const MethodResult r = QCoro::waitFor(fromHost.invoke("onDeepLink", link));
        QCOMPARE(r.kind, MethodResult::Kind::NoValue);
    }
    QCOMPARE(opened, (QStringList{"chunxiao", "denggao"}));
    // Clears the call handler on velmo/widget through a new channel object of that name once the
    // checks are done.
    engine::MethodChannel(QStringLiteral("velmo/widget")).setMethodCallHandler({});
}

void TstDailyWidget::summerTimeShiftsNoPoem_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("offset");
    // 2025 in Berlin: summer time from 30 March 02:00 to 26 October 03:00.
    QTest::newRow("10 July, half past midnight") << QDateTime(QDate(2025, 7, 10), QTime(0, 30)) << 0;
    QTest::newRow("10 July, late evening") << QDateTime(QDate(2025, 7, 10), QTime(23, 30)) << 0;
    QTest::newRow("the day summer time begins") << QDateTime(QDate(2025, 3, 30), QTime(0, 30)) << 0;
    // 29 March 23:30 plus 24 hours is 31 March 00:30 once the clocks jump forward, so one day on
    // must still mean 30 March.
    QTest::newRow("the night before, one day on") << QDateTime(QDate(2025, 3, 29), QTime(23, 30)) << 1;
    QTest::newRow("the day summer time ends") << QDateTime(QDate(2025, 10, 26), QTime(23, 30)) << 0;
    QTest::newRow("after it ends, early") << QDateTime(QDate(2025, 10, 27), QTime(0, 30)) << 0;
    // Six steps of 24 hours from 27 March 23:45 would reach 3 April 00:45; the expected day is 2
    // April.
    QTest::newRow("a week ahead across the change") << QDateTime(QDate(2025, 3, 27), QTime(23, 45)) << 6;
    QTest::newRow("31 December") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << 0;
}

void TstDailyWidget::summerTimeShiftsNoPoem() {
    QFETCH(QDateTime, now);
    QFETCH(int, offset);
    BerlinTime berlin;
    // The row's time was made before TZ changed; rebuilding it from date and time here makes it
    // Berlin wall-clock time.
    const QDateTime local(now.date(), now.time()); // read in Berlin time
    const auto poem = DailyWidgetService::pickDailyPoem(corpus(300), offset, local);
    QVERIFY(poem);
    // The expected id comes from the calendar date plus the offset, whatever the hours elapsed.
    QCOMPARE(poem->id, expectedFor(now.date().addDays(offset), 300));
}

void TstDailyWidget::poolSkipsNoDayAroundSummerTime_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::newRow("synced 29 March, 23:30") << QDateTime(QDate(2025, 3, 29), QTime(23, 30));
    QTest::newRow("synced 25 October, 23:30") << QDateTime(QDate(2025, 10, 25), QTime(23, 30));
    // From 25 October 00:15, two 24-hour steps land on 26 October 23:15, because that day has 25
    // hours, so a day would repeat.
    QTest::newRow("synced 25 October, 00:15") << QDateTime(QDate(2025, 10, 25), QTime(0, 15));
}

void TstDailyWidget::poolSkipsNoDayAroundSummerTime() {
    QFETCH(QDateTime, now);
    BerlinTime berlin;
    const QDateTime local(now.date(), now.time());
    const QJsonObject payload =
        parse(DailyWidgetService::buildPayload(corpus(300), english(), VelmoSkin::ricePaper, local));
    const QJsonArray pool = payload.value("pool").toArray();
    QCOMPARE(pool.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // One entry per calendar day, each with that day's poem.
        const QDate day = now.date().addDays(i);
        const QJsonObject item = pool.at(i).toObject();
        // Each date must be the calendar day i days on, in ISO form, with that day's formula id.
        QCOMPARE(item.value("date").toString(), day.toString(Qt::ISODate));
        QCOMPARE(item.value("id").toString(), expectedFor(day, 300));
    }
}

QTEST_GUILESS_MAIN(TstDailyWidget)
#include "tst_daily_widget.moc"
