// Readings in context: the sparse per-poem readings, their fallbacks to the
// lexicon, and the other readings a lexicon entry carries after its gloss.
#include "app/core/models/char_lexicon.h"
#include "app/core/models/poem.h"
#include "app/core/models/readings_in_context.h"
#include "app/core/state/reader_cells.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace velmo;

namespace {

// 长 knows zhǎng besides cháng; 草 has no other readings; 鶯 is not in the lexicon.
const QByteArray kLexicon = R"({
  "草": ["cǎo", "ㄘㄠˇ", "cou2", "TAJ", "TJ", "grass"],
  "长": ["cháng", "ㄔㄤˊ", "coeng4", "LHMO", "LO", "long", "zhǎng zhàng", "ㄓㄤˇ -", "zoeng2"],
  "長": ["cháng", "ㄔㄤˊ", "coeng4", "SMV", "SV", "long", "zhǎng", "ㄓㄤˇ", "zoeng2"],
  "飞": ["fēi", "ㄈㄟ", "fei1", "NO", "NO", "fly"],
  "飛": ["fēi", "ㄈㄟ", "fei1", "NVNO", "NO", "fly"]
})";

// Each call parses kLexicon again and returns a copy of the parsed lexicon, so every test starts
// from the same five entries. In them the first three readings are the defaults: pinyin, bopomofo,
// then jyutping. The word after them is the gloss, and any further fields are the other readings.
CharLexicon lexicon() {
    return *parseLexicon(kLexicon).lexicon;
}

Poem poem(const QByteArray& readings) {
    QByteArray json = R"({"id": "cunju", "linesSc": ["草长莺飞。"], "linesTw": ["草長鶯飛。"],
                          "linesHk": ["草長鶯飛。"])";
    // The argument is pasted in as raw JSON text, so it must itself be a JSON value; an empty
    // array gives a poem with no readings member at all.
    if (!readings.isEmpty())
        json += R"(, "readings": )" + readings;
    json += "}";
    // Dereferenced without a check, so every readings value passed here must still leave a poem
    // that Poem::fromJson accepts.
    return *Poem::fromJson(QJsonDocument::fromJson(json).object());
}

// Only the code and the default phonetic are set; every other field of the locale keeps its
// default, which is all the annotation functions below look at in these tests.
LocaleItem locale(const QString& code, const QString& phonetic) {
    LocaleItem l;
    l.code = code;
    l.defaultPhonetic = phonetic;
    return l;
}

} // namespace

class TstReadingsInContext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedReadingFindsItsPosition_data() {
        QTest::addColumn<QString>("packed");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first item") << "0.5dì 2.3cháng" << 0 << 5 << "dì";
        QTest::newRow("last item") << "0.5dì 2.3cháng" << 2 << 3 << "cháng";
        QTest::newRow("jyutping") << "0.1zoeng2" << 0 << 1 << "zoeng2";
        // "1.2" is a prefix of "1.23": the reading must start right after the position.
        QTest::newRow("longer index only") << "1.23xiàng" << 1 << 2 << "";
        QTest::newRow("longer line only") << "11.2xiàng" << 1 << 2 << "";
        QTest::newRow("other line") << "0.5dì" << 1 << 5 << "";
        QTest::newRow("empty") << "" << 0 << 0 << "";
        // A negative line finds nothing even though an item at 0.0 exists, so a negative position
        // never matches by accident.
        QTest::newRow("negative") << "0.0a" << -1 << 0 << "";
        QTest::newRow("doubled blanks") << "0.1a  0.2b " << 0 << 2 << "b";
        // A position with no reading yields empty; it does not read on into the next item "0.2b".
        QTest::newRow("position without reading") << "0.1 0.2b" << 0 << 1 << "";
    }
    void storedReadingFindsItsPosition() {
        QFETCH(QString, packed);
        QFETCH(int, line);
        QFETCH(int, index);
        QFETCH(QString, expected);
        // Each row checks one lookup; a miss is the empty string, never an error.
        QCOMPARE(storedReading(packed, line, index), expected);
    }

    // The readings column holds the raw JSON for the poem's readings member, and the two string
    // columns hold the packed texts expected on the parsed poem.
    void readingsMemberIsOptionalAndNeverFatal_data() {
        QTest::addColumn<QByteArray>("readings");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("jyutping");
        QTest::newRow("absent") << QByteArray() << ""
                                << "";
        QTest::newRow("null") << QByteArray("null") << ""
                              << "";
        QTest::newRow("both") << QByteArray(R"({"p": "0.1zhǎng", "j": "0.1zoeng2"})") << "0.1zhǎng"
                              << "0.1zoeng2";
        QTest::newRow("pinyin only") << QByteArray(R"({"p": "0.1zhǎng"})") << "0.1zhǎng"
                                     << "";
        // Readings only refine the lexicon: a malformed value costs them, not the corpus.
        QTest::newRow("a string") << QByteArray(R"("0.1zhǎng")") << ""
                                  << "";
        // Values of the wrong JSON type are dropped, not converted: the number 3 does not become
        // "3", and an array is ignored.
        QTest::newRow("numbers") << QByteArray(R"({"p": 3, "j": ["x"]})") << ""
                                 << "";
    }
    void readingsMemberIsOptionalAndNeverFatal() {
        QFETCH(QByteArray, readings);
        QFETCH(QString, pinyin);
        QFETCH(QString, jyutping);
        // A one-poem corpus with only simplified lines; parsing must succeed in every row whatever
        // the readings member holds.
        QByteArray corpus = R"([{"id": "a", "linesSc": ["草长"])";
        if (!readings.isEmpty())
            corpus += R"(, "readings": )" + readings;
        corpus += "}]";
        const CorpusParseResult parsed = parseCorpus(corpus);
        // On failure the parser's own error text is printed.
        QVERIFY2(parsed.poems, qPrintable(parsed.error));
        QCOMPARE(parsed.poems->first().readings.pinyin, pinyin);
        QCOMPARE(parsed.poems->first().readings.jyutping, jyutping);
    }

    void annotationTakesTheReadingInContext_data() {
        QTest::addColumn<QByteArray>("readings");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("bopomofo");
        const QByteArray stored = R"({"p": "0.1zhǎng", "j": "0.1zoeng2"})";
        QTest::newRow("simplified pinyin") << stored << "zh-CN"
                                           << "pinyin" << 1 << "长"
                                           << "zhǎng"
                                           << "ㄓㄤˇ";
        // zh-TW reads the Taiwan line, so the character is 長. Its bopomofo ㄓㄤˇ comes from the
        // stored pinyin zhǎng, which the lexicon entry pairs with ㄓㄤˇ among its other readings.
        QTest::newRow("taiwan bopomofo follows the pinyin") << stored << "zh-TW"
                                                            << "bopomofo" << 1 << "長"
                                                            << "ㄓㄤˇ"
                                                            << "ㄓㄤˇ";
        // zh-HK shows the stored jyutping directly, while the bopomofo in the annotation still
        // follows the stored pinyin.
        QTest::newRow("hong kong jyutping") << stored << "zh-HK"
                                            << "jyutping" << 1 << "長"
                                            << "zoeng2"
                                            << "ㄓㄤˇ";
        // A locale outside the three Chinese scripts reads the simplified line, so the character
        // is 长.
        QTest::newRow("other locales read the simplified lines") << stored << "en"
                                                                 << "pinyin" << 1 << "长"
                                                                 << "zhǎng"
                                                                 << "ㄓㄤˇ";
        // Index 0 (草) has no stored reading, so the lexicon's default readings are shown.
        QTest::newRow("not stored: lexicon default") << stored << "zh-CN"
                                                     << "pinyin" << 0 << "草"
                                                     << "cǎo"
                                                     << "ㄘㄠˇ";
        // With no readings member, 長 shows its defaults: coeng4 for jyutping and ㄔㄤˊ for bopomofo.
        QTest::newRow("corpus without readings") << QByteArray() << "zh-HK"
                                                 << "jyutping" << 1 << "長"
                                                 << "coeng4"
                                                 << "ㄔㄤˊ";
        // A pinyin the lexicon does not pair with bopomofo keeps the default bopomofo.
        QTest::newRow("unpaired pinyin") << QByteArray(R"({"p": "0.1zhàng"})") << "zh-TW"
                                         << "bopomofo" << 1 << "長"
                                         << "ㄔㄤˊ"
                                         << "ㄔㄤˊ";
        // A mark or a character the lexicon lacks stays unannotated whatever is stored.
        QTest::newRow("not in the lexicon") << QByteArray(R"({"p": "0.2yīng"})") << "zh-CN"
                                            << "pinyin" << 2 << "莺"
                                            << ""
                                            << "";
        QTest::newRow("mark") << QByteArray(R"({"p": "0.4jù"})") << "zh-CN"
                              << "pinyin" << 4 << "。"
                              << ""
                              << "";
    }
    void annotationTakesTheReadingInContext() {
        QFETCH(QByteArray, readings);
        QFETCH(QString, code);
        QFETCH(QString, phonetic);
        QFETCH(int, index);
        QFETCH(QString, character);
        QFETCH(QString, shown);
        QFETCH(QString, bopomofo);
        // The poem, lexicon and locale are built separately so the same inputs feed all three
        // functions checked below.
        const Poem p = poem(readings);
        const CharLexicon lex = lexicon();
        const LocaleItem l = locale(code, phonetic);
        const CharAnnotation a = annotationInPoem(p, lex, l, 0, index);
        QCOMPARE(a.character, character);
        QCOMPARE(a.bopomofo, bopomofo);
        // phoneticInPoem and reader::phoneticFor on the annotation must agree, so the grid and the
        // inspector show the same reading.
        QCOMPARE(phoneticInPoem(p, lex, l, 0, index), shown);
        QCOMPARE(reader::phoneticFor(a, l), shown);
    }

    void positionsOutsideThePoemAreEmpty_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("index");
        QTest::newRow("line before") << -1 << 0;
        QTest::newRow("line after") << 1 << 0;
        QTest::newRow("index before") << 0 << -1;
        QTest::newRow("index after") << 0 << 5;
    }
    void positionsOutsideThePoemAreEmpty() {
        QFETCH(int, line);
        QFETCH(int, index);
        // The stored readings name exactly the two outside positions, which shows that a stored
        // reading alone never creates an annotation.
        const CharAnnotation a = annotationInPoem(poem(R"({"p": "0.5x 1.0x"})"), lexicon(),
                                                  locale("zh-CN", "pinyin"), line, index);
        // Every field must equal the default-constructed annotation, not just the character.
        QCOMPARE(a, CharAnnotation{});
    }

    void otherReadingsLeaveOutTheShownOnes() {
        const CharLexicon lex = lexicon();
        const Poem p = poem(R"({"p": "0.1zhǎng", "j": "0.1zoeng2"})");
        // In context 长 shows zhǎng, ㄓㄤˇ and zoeng2. Its other readings are therefore the defaults
        // (cháng, ㄔㄤˊ, coeng4) plus the lexicon's extra zhàng. The shown zhǎng is left out.
        const CharAnnotation inContext = annotationInPoem(p, lex, locale("zh-CN", "pinyin"), 0, 1);
        OtherReadings o = otherReadings(lex, inContext);
        // The default reading comes first, then the extras in lexicon order.
        QCOMPARE(o.pinyin, QStringList({"cháng", "zhàng"}));
        QCOMPARE(o.bopomofo, QStringList{"ㄔㄤˊ"}); // zhàng has no bopomofo ("-")
        QCOMPARE(o.jyutping, QStringList{"coeng4"});

        // Without stored readings the defaults are shown, so the others are just the lexicon's
        // extras, zhǎng and zhàng.
        const CharAnnotation byDefault = annotationInPoem(poem({}), lex, locale("zh-CN", "pinyin"), 0, 1);
        o = otherReadings(lex, byDefault);
        QCOMPARE(o.pinyin, QStringList({"zhǎng", "zhàng"}));
        QCOMPARE(o.jyutping, QStringList{"zoeng2"});

        // 草 has no extra readings, and 莺 is not in the lexicon; both give an empty result.
        QVERIFY(otherReadings(lex, lex.lookup("草")).isEmpty());
        QVERIFY(otherReadings(lex, lex.lookup("莺")).isEmpty());
    }

    // The line starts with a prefix in the locale's wording, then joins the pinyin, bopomofo and
    // jyutping groups with " · " and the readings inside a group with " / ".
    void otherReadingsLineIsInTheLocalesWords_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << "en"
                                 << "長"
                                 << "also: zhǎng · ㄓㄤˇ · zoeng2";
        QTest::newRow("simplified chinese") << "zh-CN"
                                            << "長"
                                            << "又读: zhǎng · ㄓㄤˇ · zoeng2";
        QTest::newRow("hong kong uses the taiwan table") << "zh-HK"
                                                         << "長"
                                                         << "又讀: zhǎng · ㄓㄤˇ · zoeng2";
        // 长 looked up alone shows cháng, so its others are zhǎng / zhàng. The bopomofo group holds
        // only ㄓㄤˇ because zhàng's bopomofo is "-".
        QTest::newRow("several readings") << "en"
                                          << "长"
                                          << "also: zhǎng / zhàng · ㄓㄤˇ · zoeng2";
        // With no other readings the whole line is empty, prefix included.
        QTest::newRow("none") << "en"
                              << "草"
                              << "";
    }
    void otherReadingsLineIsInTheLocalesWords() {
        QFETCH(QString, code);
        QFETCH(QString, character);
        QFETCH(QString, expected);
        const CharLexicon lex = lexicon();
        QCOMPARE(reader::otherReadingsLine(lex, lex.lookup(character), code), expected);
    }

    // An entry with only five fields has no gloss and no other readings, so readingsOf lists just
    // the defaults.
    void readingsOfAnOldEntryAreItsDefaults() {
        const CharLexicon lex = *parseLexicon(R"({"地": ["dì", "ㄉㄧˋ", "dei6", "GPD", "GD"]})").lexicon;
        const CharReadings r = lex.readingsOf("地");
        QCOMPARE(r.pinyin, QStringList{"dì"});
        QCOMPARE(r.bopomofo, QStringList{"ㄉㄧˋ"});
        QCOMPARE(r.jyutping, QStringList{"dei6"});
        // A character missing from the lexicon gives empty lists.
        QCOMPARE(lex.readingsOf("无").pinyin, QStringList{});
    }
};

// No widget is created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstReadingsInContext)
#include "tst_readings_in_context.moc"
