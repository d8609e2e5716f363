/*
 * Tests the character lexicon parser, the locale catalogue parser and the audio manifest reader,
 * each fed inline JSON. A lexicon entry maps one character to an array read by position as pinyin,
 * bopomofo, jyutping, cangjie, quick and unihan. A failed lexicon or catalogue parse gives no
 * result and a non-empty error. Catalogue entries fall back to fixed defaults, and some mistyped
 * keys are tolerated while others reject the whole file. A bad audio manifest only yields fewer or
 * no entries.
 */
#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"

#include <QJsonDocument>
#include <QTest>

using namespace velmo;

class TstLexiconCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookup_data();
    void lookup();
    void lexiconParseFailures_data();
    void lexiconParseFailures();
    void catalogueDefaults();
    void catalogueFlagsAndStrings();
    void catalogueParseFailures_data();
    void catalogueParseFailures();
    void audioManifest_data();
    void audioManifest();
};

void TstLexiconCatalogue::lookup_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<QStringList>("expected"); // pinyin … unihan
    QTest::addColumn<bool>("annotated");
    // Six elements fill every field and make the character annotated.
    QTest::newRow("six elements") << "霜" << QStringList{"shuāng", "ㄕㄨㄤ", "soeng1", "MBDBU", "MU", "frost"}
                                  << true;
    // Five elements are enough: the missing unihan comes back empty and the character still counts
    // as annotated.
    QTest::newRow("five elements") << "月" << QStringList{"yuè", "ㄩㄝˋ", "jyut6", "B", "B", ""} << true;
    // The seventh element is dropped; the first six are read as usual.
    QTest::newRow("seven elements") << "光" << QStringList{"guāng", "ㄍㄨㄤ", "gwong1", "FMU", "FU", "light"}
                                    << true;
    // Four elements are too few, so every field is empty, as if the character were absent.
    QTest::newRow("four elements") << "明" << QStringList{"", "", "", "", "", ""} << false;
    // Cangjie and quick codes alone are kept but do not make the character annotated.
    QTest::newRow("codes only") << "〇" << QStringList{"", "", "", "ABC", "AC", ""} << false;
    QTest::newRow("absent") << "龘" << QStringList{"", "", "", "", "", ""} << false;
}

void TstLexiconCatalogue::lookup() {
    QFETCH(QString, ch);
    QFETCH(QStringList, expected);
    const LexiconParseResult r = parseLexicon(R"({
        "霜": ["shuāng", "ㄕㄨㄤ", "soeng1", "MBDBU", "MU", "frost"],
        "月": ["yuè", "ㄩㄝˋ", "jyut6", "B", "B"],
        "光": ["guāng", "ㄍㄨㄤ", "gwong1", "FMU", "FU", "light", "ignored"],
        "明": ["míng", "ㄇㄧㄥˊ", "ming4", "AB"],
        "〇": ["", "", "", "ABC", "AC"]})");
    // The whole fixture must parse, or no row can reach its lookup.
    QVERIFY(r.lexicon);
    const CharAnnotation a = r.lexicon->lookup(ch);
    QCOMPARE(a.character, ch);
    // Listing the fields in array order lets one comparison cover the whole positional mapping.
    QCOMPARE((QStringList{a.pinyin, a.bopomofo, a.jyutping, a.cangjie, a.quick, a.unihan}), expected);
    QTEST(a.isAnnotated(), "annotated");
}

void TstLexiconCatalogue::lexiconParseFailures_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("array top level") << QByteArray(R"([["a"]])");
    QTest::newRow("value not an array") << QByteArray(R"({"a": "shuāng"})");
    // A single non-string element rejects the whole lexicon, not just that entry.
    QTest::newRow("number inside") << QByteArray(R"({"a": ["x", 1]})");
    QTest::newRow("not JSON") << QByteArray("{");
}

void TstLexiconCatalogue::lexiconParseFailures() {
    QFETCH(QByteArray, json);
    const LexiconParseResult r = parseLexicon(json);
    QVERIFY(!r.lexicon);
    QVERIFY(!r.error.isEmpty());
}

// An empty object is not a failure; each field takes its default.
void TstLexiconCatalogue::catalogueDefaults() {
    const auto item = LocaleItem::fromJson(QJsonObject{});
    QVERIFY(item);
    QCOMPARE(item->code, QStringLiteral("zh-CN"));
    QCOMPARE(item->slug, QStringLiteral("zh-cn"));
    QCOMPARE(item->nativeName, QStringLiteral("简体中文"));
    QCOMPARE(item->appName, QStringLiteral("Velmo"));
    QCOMPARE(item->flag, QStringLiteral("🌐"));
    QCOMPARE(item->script, QStringLiteral("sc"));
    QCOMPARE(item->defaultPhonetic, QStringLiteral("pinyin"));
    QVERIFY(!item->rtl && !item->defaultCangjie);
    QVERIFY(item->ui.isEmpty());
}

void TstLexiconCatalogue::catalogueFlagsAndStrings() {
    // A string "true" and the number 1 do not set flags, and neither fails the parse; only JSON
    // true sets them. Null ui and slug are accepted, and the unknown key code2 is ignored.
    const CatalogueParseResult r = parseLocaleCatalogue(R"([
        {"code": "ar", "rtl": "true", "defaultCangjie": 1, "englishName": "Arabic", "ui": {"navLibrary": ""}},
        {"code": "he", "rtl": true, "defaultCangjie": true, "code2": 5, "ui": null, "slug": null}])");
    QVERIFY2(r.locales, qPrintable(r.error));
    const LocaleItem& ar = r.locales->at(0);
    QVERIFY(!ar.rtl);
    QVERIFY(!ar.defaultCangjie);
    // A key present with an empty text returns that empty text; only a missing key falls back.
    QCOMPARE(ar.t(QStringLiteral("navLibrary"), QStringLiteral("文库")), QString());
    QCOMPARE(ar.t(QStringLiteral("missing"), QStringLiteral("文库")), QStringLiteral("文库"));
    const LocaleItem& he = r.locales->at(1);
    QVERIFY(he.rtl && he.defaultCangjie);
    // A null slug gets the default zh-cn, not a value built from the entry's code.
    QCOMPARE(he.slug, QStringLiteral("zh-cn"));
}

void TstLexiconCatalogue::catalogueParseFailures_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("object top level") << QByteArray(R"({"code": "en"})");
    // One non-object entry rejects the whole catalogue, including the valid entry before it.
    QTest::newRow("entry not an object") << QByteArray(R"([{"code": "en"}, "fr"])");
    QTest::newRow("number for code") << QByteArray(R"([{"code": 7}])");
    QTest::newRow("ui not an object") << QByteArray(R"([{"code": "en", "ui": ["x"]}])");
    QTest::newRow("number inside ui") << QByteArray(R"([{"code": "en", "ui": {"a": 1}}])");
    QTest::newRow("englishName not a text") << QByteArray(R"([{"code": "en", "englishName": false}])");
}

void TstLexiconCatalogue::catalogueParseFailures() {
    QFETCH(QByteArray, json);
    const CatalogueParseResult r = parseLocaleCatalogue(json);
    QVERIFY(!r.locales);
    QVERIFY(!r.error.isEmpty());
}

void TstLexiconCatalogue::audioManifest_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("normal") << QByteArray(
                                   R"({"version": 2, "poems": {"b": ["zh-CN"], "a": ["zh-CN", "zh-HK"]}})")
                            << QStringList{"a", "b"};
    QTest::newRow("no poems") << QByteArray(R"({"version": 2})") << QStringList();
    QTest::newRow("null poems") << QByteArray(R"({"poems": null})") << QStringList();
    QTest::newRow("poems not an object") << QByteArray(R"({"poems": ["a"]})") << QStringList();
    // The missing closing brace makes the document unparsable, so the reader gives an empty map.
    QTest::newRow("invalid JSON") << QByteArray(R"({"poems": {"a": ["zh-CN"]})") << QStringList();
    // Entries before the bad one stay, in file order (not alphabetical order).
    QTest::newRow("stops at a bad entry")
        << QByteArray(R"({"poems": {"z\u0041": ["zh-CN"], "m": ["zh-TW"], "b": "zh-HK", "a": ["zh-CN"]}})")
        << QStringList{"m", "zA"};
}

void TstLexiconCatalogue::audioManifest() {
    QFETCH(QByteArray, json);
    QFETCH(QStringList, ids);
    const AudioManifest m = readAudioManifest(json);
    QStringList got = m.keys();
    // Sorting the keys makes the comparison independent of the map's own key order.
    got.sort();
    QCOMPARE(got, ids);
    // Only the normal row has an a, and it lists two locales.
    if (m.contains(QStringLiteral("a")))
        QCOMPARE(m.value(QStringLiteral("a")).size(), 2);
}

QTEST_GUILESS_MAIN(TstLexiconCatalogue)
#include "tst_lexicon_catalogue.moc"
