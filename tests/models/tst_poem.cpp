/*
 * Tests how a Poem is read from JSON, how it picks text for a locale, and how whole corpora are
 * parsed and searched. poemFrom turns a fixture into a Poem. locale builds a LocaleItem with only
 * code and script set, which is all the accessors are tested against. Covered: defaults for a bare
 * record, key fallback chains for titles, authors and lines, which variant each locale gets,
 * translation fallback order, all-or-nothing corpus parsing, the stricter received-corpus check,
 * and key search.
 */
#include "app/core/models/poem.h"

#include <QJsonDocument>
#include <QTest>

using namespace velmo;

namespace {
// qFatal ends the run, so a broken fixture stops the tests rather than surfacing as a wrong value
// in some later comparison.
Poem poemFrom(const QByteArray& json) {
    auto p = Poem::fromJson(QJsonDocument::fromJson(json).object());
    if (!p)
        qFatal("fixture did not parse: %s", json.constData());
    return *p;
}
// The script defaults to sc, so rows that care only about the code need not name one.
LocaleItem locale(const QString& code, const QString& script = QStringLiteral("sc")) {
    LocaleItem l;
    l.code = code;
    l.script = script;
    return l;
}
} // namespace

class TstPoem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyIdGivesDefaults();
    void keyChains_data();
    void keyChains();
    void lineChainsLookOnlyAtKeys_data();
    void lineChainsLookOnlyAtKeys();
    void localeAccessors_data();
    void localeAccessors();
    void translationFallback_data();
    void translationFallback();
    void corpusIsAllOrNothing_data();
    void corpusIsAllOrNothing();
    void corpusKeepsFileOrder();
    void receivedCorpusNeedsUsableRecords_data();
    void receivedCorpusNeedsUsableRecords();
    void findsByKey();
};

// A record holding only an id parses. The slug copies the id, theme and emotion get fixed
// defaults, and every other text and list stays empty.
void TstPoem::onlyIdGivesDefaults() {
    const Poem p = poemFrom(R"({"id": "x"})");
    QCOMPARE(p.id, QStringLiteral("x"));
    QCOMPARE(p.slug, QStringLiteral("x"));
    for (const QString& s : {p.titleSc, p.titleTw, p.titleHk, p.authorSc, p.authorTc, p.dynastySc,
                             p.dynastyTc, p.form, p.source})
        QCOMPARE(s, QString());
    QCOMPARE(p.theme, QStringLiteral("咏史抒怀"));
    QCOMPARE(p.emotion, QStringLiteral("婉约柔情"));
    QVERIFY(p.linesSc.isEmpty() && p.linesTw.isEmpty() && p.linesHk.isEmpty());
    QVERIFY(p.translations.isEmpty() && p.appreciation.isEmpty());
}

// A key that holds a string ends its chain even when empty, while null counts as absent and passes
// on. The empty-stays row shows that titleHk does not read titleTw: it gets titleTc even though
// titleTw is an empty string.
void TstPoem::keyChains_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("titleTw");
    QTest::addColumn<QString>("titleHk");
    QTest::addColumn<QString>("authorTc");
    QTest::newRow("null passes on") << QByteArray(R"({"titleTw": null, "titleTc": "甲", "titleSc": "乙"})")
                                    << QStringLiteral("甲") << QStringLiteral("甲") << QString();
    QTest::newRow("empty stays")
        << QByteArray(R"({"titleTw": "", "titleTc": "甲", "authorTc": "", "authorSc": "李白"})") << QString()
        << QStringLiteral("甲") << QString();
    QTest::newRow("falls to simplified")
        << QByteArray(R"({"titleSc": "乙", "authorSc": "李白"})") << QStringLiteral("乙")
        << QStringLiteral("乙") << QStringLiteral("李白");
    QTest::newRow("own keys win")
        << QByteArray(R"({"titleSc": "乙", "titleTw": "臺", "titleHk": "港", "authorTc": "李白"})")
        << QStringLiteral("臺") << QStringLiteral("港") << QStringLiteral("李白");
}

void TstPoem::keyChains() {
    QFETCH(QByteArray, json);
    const Poem p = poemFrom(json);
    QTEST(p.titleTw, "titleTw");
    QTEST(p.titleHk, "titleHk");
    QTEST(p.authorTc, "authorTc");
}

// Each line chain follows JSON keys, not derived values. lines fills only linesSc, linesTw falls
// back to the linesSc key, and linesHk falls back to the linesTw key. So linesSc alone leaves Hong
// Kong empty, and an explicit empty linesTw array also empties linesHk.
void TstPoem::lineChainsLookOnlyAtKeys_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("sc");
    QTest::addColumn<QStringList>("tw");
    QTest::addColumn<QStringList>("hk");
    const QStringList a{QStringLiteral("甲")}, b{QStringLiteral("乙")};
    QTest::newRow("legacy lines only")
        << QByteArray(R"({"lines": ["甲"]})") << a << QStringList() << QStringList();
    QTest::newRow("linesSc only") << QByteArray(R"({"linesSc": ["甲"]})") << a << a << QStringList();
    QTest::newRow("sc and tw") << QByteArray(R"({"linesSc": ["甲"], "linesTw": ["乙"]})") << a << b << b;
    QTest::newRow("empty array stays")
        << QByteArray(R"({"linesSc": ["甲"], "linesTw": []})") << a << QStringList() << QStringList();
}

void TstPoem::lineChainsLookOnlyAtKeys() {
    QFETCH(QByteArray, json);
    const Poem p = poemFrom(json);
    QTEST(p.linesSc.toList(), "sc");
    QTEST(p.linesTw.toList(), "tw");
    QTEST(p.linesHk.toList(), "hk");
}

// Title and lines are chosen by the exact locale code: zh-HK and zh-TW get their own variants, and
// any other code gets simplified. The author is chosen by script instead. That is why ja with tc
// gets a simplified title but a traditional author, and lower-case zh-hk counts as simplified.
void TstPoem::localeAccessors_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::newRow("zh-HK") << "zh-HK"
                           << "tc"
                           << "港"
                           << "李白繁";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "tc"
                           << "臺"
                           << "李白繁";
    QTest::newRow("zh-CN") << "zh-CN"
                           << "sc"
                           << "简"
                           << "李白简";
    QTest::newRow("lower-case zh-hk is not Hong Kong") << "zh-hk"
                                                       << "sc"
                                                       << "简"
                                                       << "李白简";
    QTest::newRow("non-Chinese with tc script") << "ja"
                                                << "tc"
                                                << "简"
                                                << "李白繁";
}

void TstPoem::localeAccessors() {
    QFETCH(QString, code);
    QFETCH(QString, script);
    const Poem p = poemFrom(R"({"titleSc": "简", "titleTw": "臺", "titleHk": "港", "authorSc": "李白简",
        "authorTc": "李白繁", "linesSc": ["简"], "linesTw": ["臺"], "linesHk": ["港"]})");
    const LocaleItem l = locale(code, script);
    QTEST(p.titleFor(l), "title");
    // Each fixture line equals the title of the same variant, so the lines check reuses the title.
    QCOMPARE(p.linesFor(l), QStringList{p.titleFor(l)});
    QTEST(p.authorFor(l), "author");
}

// translationFor tries the locale's own code, then en, then zh-CN, and otherwise returns empty. An
// own entry that is present but empty is returned as it stands.
void TstPoem::translationFallback_data() {
    QTest::addColumn<QByteArray>("translations");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("english before chinese") << QByteArray(R"({"en": "E", "zh-CN": "C"})") << "fr"
                                            << "E";
    QTest::newRow("chinese last") << QByteArray(R"({"zh-CN": "C"})") << "fr"
                                  << "C";
    QTest::newRow("own language") << QByteArray(R"({"fr": "F", "en": "E"})") << "fr"
                                  << "F";
    QTest::newRow("empty own text kept") << QByteArray(R"({"fr": "", "en": "E"})") << "fr"
                                         << "";
    QTest::newRow("nothing") << QByteArray("{}") << "fr"
                             << "";
}

void TstPoem::translationFallback() {
    QFETCH(QByteArray, translations);
    QFETCH(QString, code);
    // One JSON map feeds both translations and appreciation, so each row checks both accessors
    // against the same expectation.
    const Poem p =
        poemFrom("{\"translations\": " + translations + ", \"appreciation\": " + translations + "}");
    QTEST(p.translationFor(locale(code)), "expected");
    QTEST(p.appreciationFor(locale(code)), "expected");
}

// One mistyped field anywhere fails the whole corpus. A null titleTw is accepted, and lines is
// still type-checked when linesSc is present and takes precedence.
void TstPoem::corpusIsAllOrNothing_data() {
    QTest::addColumn<QByteArray>("corpus");
    QTest::addColumn<bool>("ok");
    const QByteArray good = R"({"id": "a", "linesSc": ["x"]})";
    QTest::newRow("valid")
        << "[" + good + R"(, {"id": "b", "imagery": ["月"], "hasExternalNotes": true, "titleTw": null}])"
        << true;
    QTest::newRow("empty array") << QByteArray("[]") << true;
    QTest::newRow("form is a number") << "[" + good + R"(, {"id": "b", "form": 5}])" << false;
    QTest::newRow("imagery not texts") << "[" + good + R"(, {"id": "b", "imagery": [1]}])" << false;
    QTest::newRow("imagery a string") << "[" + good + R"(, {"id": "b", "imagery": "月"}])" << false;
    QTest::newRow("line not a text") << "[" + good + R"(, {"id": "b", "linesTw": ["x", null]}])" << false;
    QTest::newRow("shadowed key still checked")
        << "[" + good + R"(, {"id": "b", "linesSc": ["x"], "lines": 3}])" << false;
    QTest::newRow("translation not a text")
        << "[" + good + R"(, {"id": "b", "translations": {"en": 1}}])" << false;
    QTest::newRow("element not an object") << "[" + good + ", 3]" << false;
    QTest::newRow("top level an object") << good << false;
    QTest::newRow("not JSON") << QByteArray("[{") << false;
}

void TstPoem::corpusIsAllOrNothing() {
    QFETCH(QByteArray, corpus);
    QFETCH(bool, ok);
    const CorpusParseResult r = parseCorpus(corpus);
    // A result has poems exactly when its error is empty.
    QCOMPARE(r.poems.has_value(), ok);
    QCOMPARE(r.error.isEmpty(), ok);
}

// Records come back in file order, and a duplicate id is kept rather than merged.
void TstPoem::corpusKeepsFileOrder() {
    const CorpusParseResult r = parseCorpus(R"([{"id": "c"}, {"id": "a"}, {"id": "b"}, {"id": "a"}])");
    QVERIFY(r.poems);
    QStringList ids;
    for (const Poem& p : *r.poems)
        ids << p.id;
    QCOMPARE(ids, (QStringList{"c", "a", "b", "a"}));
}

// parseReceivedCorpus also requires a non-empty id, a title and at least one line, where legacy
// lines counts. A line may be 4000 characters but not 4001, and a 100001-character translation is
// refused.
void TstPoem::receivedCorpusNeedsUsableRecords_data() {
    QTest::addColumn<QByteArray>("corpus");
    QTest::addColumn<bool>("ok");
    const QByteArray good = R"({"id": "a", "titleSc": "甲", "linesSc": ["x"]})";
    QTest::newRow("usable") << "[" + good + R"(, {"id": "b", "titleSc": "乙", "lines": ["y"]}])" << true;
    QTest::newRow("an empty record") << "[" + good + ", {}]" << false;
    QTest::newRow("no title") << "[" + good + R"(, {"id": "b", "linesSc": ["y"]}])" << false;
    QTest::newRow("no lines") << "[" + good + R"(, {"id": "b", "titleSc": "乙", "linesSc": []}])" << false;
    QTest::newRow("empty id") << "[" + good + R"(, {"id": "", "titleSc": "乙", "linesSc": ["y"]}])" << false;
    QTest::newRow("bad JSON still fails") << QByteArray("[{") << false;
    const QByteArray longLine(4001, 'x');
    QTest::newRow("a runaway line")
        << "[" + good + R"(, {"id": "b", "titleSc": "乙", "linesSc": ["y"], "linesHk": [")" + longLine +
               R"("]}])"
        << false;
    QTest::newRow("a line at the bound")
        << "[" + good + R"(, {"id": "b", "titleSc": "乙", "linesSc": [")" + longLine.left(4000) + R"("]}])"
        << true;
    QTest::newRow("a runaway translation")
        << "[" + good + R"(, {"id": "b", "titleSc": "乙", "linesSc": ["y"], "translations": {"en": ")" +
               QByteArray(100001, 'x') + R"("}}])"
        << false;
}

void TstPoem::receivedCorpusNeedsUsableRecords() {
    QFETCH(QByteArray, corpus);
    QFETCH(bool, ok);
    const CorpusParseResult r = parseReceivedCorpus(corpus);
    QCOMPARE(r.poems.has_value(), ok);
    QCOMPARE(r.error.isEmpty(), ok);
    // The format alone accepts every record that is only short of content.
    if (!ok && corpus != "[{")
        QVERIFY(parseCorpus(corpus).poems.has_value());
}

// Keys match case-insensitively. A miss gives -1.
void TstPoem::findsByKey() {
    const QList<Poem> poems =
        *parseCorpus(
             R"([{"id": "abc", "slug": "x"}, {"id": "y", "slug": "abc"}, {"id": "Zed", "slug": "zz"}])")
             .poems;
    QCOMPARE(findPoemByKey(poems, QStringLiteral("ABC")), 1); // the slug wins over an id
    QCOMPARE(findPoemByKey(poems, QStringLiteral("zed")), 2);
    QCOMPARE(findPoemByKey(poems, QStringLiteral("nope")), -1);
    // matchesKey also matches on the id, even though findPoemByKey picked another poem for this
    // key.
    QVERIFY(poems[0].matchesKey(QStringLiteral("ABC")));
}

QTEST_GUILESS_MAIN(TstPoem)
#include "tst_poem.moc"
