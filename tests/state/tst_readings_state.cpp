// The reading screen's state shows readings in context: the grid cells, the
// character put into the inspector at start-up and on a tap, in each locale.
#include "app/core/state/home_shell_state.h"
#include "app/core/state/mobile_cells.h"
#include "app/core/state/reader_cells.h"
#include "app/core/utils/web_url.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/temp_env.h"

#include <QTest>

using namespace velmo;

namespace {

// 将进酒 reads 将 as qiāng; 长 in 草长 as zhǎng.
const QByteArray kCorpus = R"([
  {"id": "qiangjinjiu", "slug": "qiangjinjiu", "titleSc": "将进酒", "authorSc": "李白", "dynastySc": "唐五代",
   "linesSc": ["将进酒，草长。"], "linesTw": ["將進酒，草長。"], "linesHk": ["將進酒，草長。"],
   "readings": {"p": "0.0qiāng 0.5zhǎng", "j": "0.0coeng1 0.5zoeng2"}}
])";
// After the six base columns, some entries add space-separated alternative readings in pinyin,
// bopomofo and jyutping order.
const QByteArray kLexicon = R"({
  "将": ["jiāng", "ㄐㄧㄤ", "zoeng1", "VMBI", "VI", "will", "qiāng jiàng", "ㄑㄧㄤ ㄐㄧㄤˋ", "coeng1 zoeng3"],
  "將": ["jiāng", "ㄐㄧㄤ", "zoeng1", "VMBI", "VI", "will", "qiāng jiàng", "ㄑㄧㄤ ㄐㄧㄤˋ", "coeng1 zoeng3"],
  "进": ["jìn", "ㄐㄧㄣˋ", "zeon3", "YOJ", "YJ", "advance"],
  "進": ["jìn", "ㄐㄧㄣˋ", "zeon3", "YOG", "YG", "advance"],
  "酒": ["jiǔ", "ㄐㄧㄡˇ", "zau2", "EMCW", "EW", "wine"],
  "草": ["cǎo", "ㄘㄠˇ", "cou2", "TAJ", "TJ", "grass"],
  "长": ["cháng", "ㄔㄤˊ", "coeng4", "LHMO", "LO", "long", "zhǎng", "ㄓㄤˇ", "zoeng2"],
  "長": ["cháng", "ㄔㄤˊ", "coeng4", "SMV", "SV", "long", "zhǎng", "ㄓㄤˇ", "zoeng2"]
})";
// zh-CN, zh-TW and zh-HK give one locale per phonetic system: pinyin by fallback, bopomofo and
// jyutping by default.
const QByteArray kCatalogue = R"([
  {"code": "zh-CN", "slug": "zh-cn"},
  {"code": "zh-HK", "slug": "zh-hk", "script": "tc", "defaultPhonetic": "jyutping", "defaultCangjie": true},
  {"code": "zh-TW", "slug": "zh-tw", "script": "tc", "defaultPhonetic": "bopomofo"}
])";

// Takes the locale code and stores it as a preference before loading, so the state starts in that
// locale's script and phonetic system.
struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShellState s;
    explicit Fixture(const QString& locale) {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        WebUrl::setBaseAddress(QUrl());
        plugins.prefs->m_values.insert(prefkeys::locale, locale);
        test::loadState(s, env);
    }
};

} // namespace

class TstReadingsState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // first is the poem's reading of 将, not the lexicon's first reading. grass is 草's plain
    // lexicon reading. grows is the poem's reading of 长 in 草长.
    void screenShowsReadingsInContext_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("grass");
        QTest::addColumn<QString>("grows");
        QTest::newRow("pinyin") << "zh-CN"
                                << "qiāng"
                                << "cǎo"
                                << "zhǎng";
        QTest::newRow("bopomofo") << "zh-TW"
                                  << "ㄑㄧㄤ"
                                  << "ㄘㄠˇ"
                                  << "ㄓㄤˇ";
        QTest::newRow("jyutping") << "zh-HK"
                                  << "coeng1"
                                  << "cou2"
                                  << "zoeng2";
    }
    // Start-up, the wide grid, both narrow layouts and taps all show the poem's own reading where
    // it has one.
    void screenShowsReadingsInContext() {
        QFETCH(QString, locale);
        QFETCH(QString, first);
        QFETCH(QString, grass);
        QFETCH(QString, grows);
        Fixture f(locale);
        QCOMPARE(f.s._activeLocale.code, locale);
        const LocaleItem& l = f.s._activeLocale;

        // Start-up puts the first character into the inspector as the poem reads it.
        QVERIFY(f.s._inspectedChar);
        QCOMPARE(reader::phoneticFor(*f.s._inspectedChar, l), first);

        // Cell 4 is 草 and cell 5 is 长, since the comma takes cell 3.
        const auto lines = reader::buildDesktopLines(f.s, *f.s.currentPoem(), {}, false);
        QCOMPARE(reader::phoneticFor(lines[0].cells[0].annotation, l), first);
        QCOMPARE(reader::phoneticFor(lines[0].cells[4].annotation, l), grass);
        QCOMPARE(reader::phoneticFor(lines[0].cells[5].annotation, l), grows);
        // The narrow layout's clause rows and columns read them the same way.
        for (const bool vertical : {false, true}) {
            QList<reader::MobileCell> cells;
            for (const reader::MobileRow& row : reader::buildMobileRows(f.s, *f.s.currentPoem(), vertical))
                cells += row.cells;
            // Cells include marks, so the seven graphemes of 将进酒，草长。 give seven cells.
            QCOMPARE(cells.size(), 7);
            QCOMPARE(reader::phoneticFor(cells[0].annotation, l), first);
            QCOMPARE(reader::phoneticFor(cells[5].annotation, l), grows);
        }

        // Tapping cell 5 puts 长 into the inspector with its reading in this poem.
        f.s.tapDesktopCell(false, 0, 5);
        QCOMPARE(reader::phoneticFor(*f.s._inspectedChar, l), grows);
        // The inspector's other readings leave out the one shown.
        QVERIFY(!reader::otherReadingsLine(f.s._lexicon, *f.s._inspectedChar, locale).contains(grows));
        // A vertical tap on cell 0 brings back the poem's reading of 将.
        f.s.tapDesktopCell(true, 0, 0);
        QCOMPARE(reader::phoneticFor(*f.s._inspectedChar, l), first);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TstReadingsState)
#include "tst_readings_state.moc"
