/*
 * Exercises HomeShellState's reader operations against a small fixed corpus. These cover library
 * and adjacent selection, recite masking and reveal taps, word forming in the inspector, font
 * steps, bookmarks, annotation preferences, and how read-aloud reacts when the poem on screen
 * changes. Each test builds a fresh Fixture, which writes the corpus, lexicon and locale catalogue
 * into a temporary asset directory, sets the locale preference to zh-CN and loads the state; the
 * fake preferences then record which keys get written. Pure helpers in the reader namespace and
 * poemTextsFor are checked directly with hand-built inputs.
 */
#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/poem_texts.h"
#include "app/core/state/reader_cells.h"
#include "app/core/utils/text_utils.h"
#include "app/core/utils/web_url.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/scripted_audio_player.h"
#include "tests/support/temp_env.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Four poems whose corpus order matters, since tests reach them by index through _poems.at(): 0
// jingyesi, 1 comma, 2 empty, 3 bracket. jingyesi has two lines of twelve graphemes and a zh-CN
// translation. comma opens with a full-width comma, empty has no lines, and bracket opens with a
// corner bracket that the word logic keeps as a normal character.
const QByteArray kCorpus = R"([
  {"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "authorSc": "李白", "dynastySc": "唐五代",
   "form": "唐诗", "theme": "思乡怀远", "emotion": "思乡惆怅",
   "linesSc": ["床前明月光，疑是地上霜。", "举头望明月，低头思故乡。"],
   "translations": {"zh-CN": "床前洒满明亮的月光。"}},
  {"id": "comma", "slug": "comma", "titleSc": "逗", "authorSc": "佚名", "dynastySc": "宋金",
   "linesSc": ["，春眠不觉晓"]},
  {"id": "empty", "slug": "empty", "titleSc": "空", "authorSc": "佚名", "dynastySc": "宋金", "linesSc": []},
  {"id": "bracket", "slug": "bracket", "titleSc": "括", "authorSc": "杜甫", "dynastySc": "唐五代",
   "linesSc": ["「春」眠"]}
])";
// Readings for some characters only: the rest (and all marks) are not annotated.
const QByteArray kLexicon = R"({
  "床": ["chuáng", "ㄔㄨㄤˊ", "cong4", "IDD", "ID", "bed"],
  "前": ["qián", "ㄑㄧㄢˊ", "cin4", "TBLN", "TN", "front"],
  "明": ["míng", "ㄇㄧㄥˊ", "ming4", "AB", "AB", "bright"],
  "月": ["yuè", "ㄩㄝˋ", "jyut6", "B", "B", "moon"],
  "光": ["guāng", "ㄍㄨㄤ", "gwong1", "FMU", "FU", "light"],
  "疑": ["yí", "ㄧˊ", "ji4", "PKNO", "PO", ""],
  "春": ["chūn", "ㄔㄨㄣ", "ceon1", "QKA", "QA", "spring"],
  "眠": ["mián", "ㄇㄧㄢˊ", "min4", "BURVP", "BP", "sleep"]
})";
// zh-HK and zh-TW use the traditional script and name a default phonetic system, and zh-HK alone
// turns Cangjie on by default; zh-CN and en carry only a code and slug.
const QByteArray kCatalogue = R"([
  {"code": "zh-CN", "slug": "zh-cn"},
  {"code": "zh-HK", "slug": "zh-hk", "script": "tc", "defaultPhonetic": "jyutping", "defaultCangjie": true},
  {"code": "zh-TW", "slug": "zh-tw", "script": "tc", "defaultPhonetic": "bopomofo"},
  {"code": "en", "slug": "en"}
])";

// Members are constructed in declaration order, so env and plugins exist before s; the constructor
// then loads s from those assets and fake preferences. A new Fixture per test or data row keeps
// state from carrying over.
struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShellState s;
    QStringList identities;
    Fixture() {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        // The base address is set through a static call rather than per Fixture, so it is reset
        // before every load.
        WebUrl::setBaseAddress(QUrl());
        // The locale preference must be in place before loadState reads it; zh-CN makes the corpus
        // zh-CN translation the one read aloud.
        plugins.prefs->m_values.insert(prefkeys::locale, QStringLiteral("zh-CN"));
        // Records each poem id the state syncs as page identity, so tests can count syncs per
        // selection.
        s.hooks.syncPageIdentity = [this](const Poem& p, const LocaleItem&) { identities << p.id; };
        test::loadState(s, env);
        // Loading syncs the identity for the initial poem too; clearing leaves only the syncs
        // caused by the test itself.
        identities.clear();
    }
    // Maps a poem id to its row in the current filtered list, the index selectLibraryRow takes.
    // Returns -1 when the id is filtered out or absent, which selectLibraryRow ignores as out of
    // range.
    int indexOf(const QString& id) const {
        const QList<Poem> list = s._filteredPoems();
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return int(i);
        return -1;
    }
};

} // namespace

// Each slot with a _data companion runs once per row added there, and QFETCH and QTEST read that
// row's columns.
class TstReaderOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void libraryRowBecomesCurrent_data();
    void libraryRowBecomesCurrent();
    void libraryRowOutOfRangeIsIgnored();
    void selectPoemAndReadResetsFiltersWhenHidden();
    void adjacentPoemIsClamped();
    void quickToggleOnlyForHongKongCangjie_data();
    void quickToggleOnlyForHongKongCangjie();
    void annotationTogglesAreSavedTogether();
    void reciteMasksOddAnnotatedCharacters();
    void reciteSwitchForgetsRevealedCells();
    void tapRevealsOnlyMaskedCells();
    void horizontalTapFormsWord_data();
    void horizontalTapFormsWord();
    void verticalTapKeepsThePhrase();
    void fontSizeSteps_data();
    void fontSizeSteps();
    void bookmarkToggleStoresTheWholeSet();
    void phoneticFollowsTheLocale_data();
    void phoneticFollowsTheLocale();
    void searchMatchesCharacters_data();
    void searchMatchesCharacters();
    void karaokeIsClampedToTheText_data();
    void karaokeIsClampedToTheText();
    void autoScrollIsClaimedOncePerOffset();
    void poemTextsPreferNonEmptyNotes_data();
    void poemTextsPreferNonEmptyNotes();
    void toolbarTranslationIsTheOneOnScreen_data();
    void toolbarTranslationIsTheOneOnScreen();
    void anotherPoemOnScreenEndsTheReading_data();
    void anotherPoemOnScreenEndsTheReading();
};

// Expected inspector state after selecting each poem: the first grapheme of its first line,
// whether the lexicon annotates it, and the phrase formed from it. For comma the inspected
// character is the leading comma, but the phrase skips it and holds 春 alone.
void TstReaderOps::libraryRowBecomesCurrent_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("annotated");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("plain") << "jingyesi"
                           << "床" << true << "床前";
    QTest::newRow("leading comma is dropped from the word") << "comma"
                                                            << "，" << false << "春";
    QTest::newRow("bracket is not punctuation") << "bracket"
                                                << "「" << false << "「春";
}

void TstReaderOps::libraryRowBecomesCurrent() {
    QFETCH(QString, id);
    Fixture f;
    // A stale phrase proves that the selection replaces it.
    f.s._inspectedPhrase = "old";
    // The spy starts after loading, so only the selection's own emissions are counted.
    QSignalSpy changed(&f.s, &HomeShellState::changed);
    // 全部 is the value the filter reset in _selectPoemAndRead sets. Setting it before indexOf makes
    // the row lookup and the selection see the same list.
    f.s._eraFilter = "全部";
    f.s.selectLibraryRow(f.indexOf(id));
    // One selection emits changed exactly once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.s.currentPoem()->id, id);
    QTEST(f.s._inspectedChar->character, "character");
    QTEST(f.s._inspectedChar->isAnnotated(), "annotated");
    QTEST(f.s._inspectedPhrase, "phrase");
    // The page identity is synced once, for the selected poem only.
    QCOMPARE(f.identities, QStringList{id});
}

// Selecting a poem with no lines makes it current but leaves the inspector untouched. Rows 99 and
// -1 fall outside the filtered list, emit nothing and keep the current poem.
void TstReaderOps::libraryRowOutOfRangeIsIgnored() {
    Fixture f;
    f.s.selectLibraryRow(f.indexOf("bracket"));
    // After selecting bracket this holds 「春, the phrase the empty poem must not overwrite.
    const QString phrase = f.s._inspectedPhrase;
    // A poem with no lines leaves the inspector as it was.
    f.s.selectLibraryRow(f.indexOf("empty"));
    QCOMPARE(f.s.currentPoem()->id, QStringLiteral("empty"));
    QCOMPARE(f.s._inspectedPhrase, phrase);
    // The spy is attached only after the valid selections, so it counts just the out-of-range
    // calls.
    QSignalSpy changed(&f.s, &HomeShellState::changed);
    f.s.selectLibraryRow(99);
    f.s.selectLibraryRow(-1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.s.currentPoem()->id, QStringLiteral("empty"));
}

// When the chosen poem is missing from the passed list, _selectPoemAndRead clears the era, search
// and author filters, switches to tab 0 and selects the poem. When the list holds the poem, the
// filters stay.
void TstReaderOps::selectPoemAndReadResetsFiltersWhenHidden() {
    Fixture f;
    f.s._authorFilter = "杜甫";
    f.s._eraFilter = "唐五代";
    f.s._searchQuery = "春";
    f.s._mobileTab = 2;
    const Poem comma = f.s._poems.at(1);
    // The third argument holds only bracket, so comma counts as hidden and forces the reset.
    f.s._selectPoemAndRead(comma, f.s._activeLocale, {f.s._poems.at(3)});
    QCOMPARE(f.s._eraFilter, QStringLiteral("全部"));
    QVERIFY(f.s._searchQuery.isEmpty());
    QVERIFY(!f.s._authorFilter);
    QCOMPARE(f.s._selectedIndex, 1); // its corpus position
    QCOMPARE(f.s._mobileTab, 0);
    QCOMPARE(f.s._inspectedPhrase, QStringLiteral("春"));
    QCOMPARE(f.identities, QStringList{"comma"});
    // A poem the list holds keeps the filters.
    f.s._authorFilter = "杜甫";
    // bracket is in the passed list, so no reset happens and the author filter set just before
    // survives.
    f.s._selectPoemAndRead(f.s._poems.at(3), f.s._activeLocale, {f.s._poems.at(2), f.s._poems.at(3)});
    QCOMPARE(f.s._selectedIndex, 1);
    QCOMPARE(f.s._authorFilter, std::optional<QString>("杜甫"));
}

// selectAdjacentPoem moves by the given step through the filtered list and stops at both ends. A
// step of -1 from row 0 stays at 0. From row 1, three steps of 1 end on the last of the four rows
// instead of wrapping.
void TstReaderOps::adjacentPoemIsClamped() {
    Fixture f;
    f.s.selectAdjacentPoem(-1);
    QCOMPARE(f.s._selectedIndex, 0);
    f.s.selectAdjacentPoem(1);
    QCOMPARE(f.s._selectedIndex, 1);
    // Moving selects like a library tap: comma's phrase skips its leading mark.
    QCOMPARE(f.s._inspectedPhrase, QStringLiteral("春"));
    f.s.selectAdjacentPoem(1);
    f.s.selectAdjacentPoem(1);
    f.s.selectAdjacentPoem(1);
    QCOMPARE(f.s._selectedIndex, int(f.s._filteredPoems().size()) - 1);
}

// The quick-code chip is shown only for zh-HK with Cangjie on; zh-TW and en hide it even with
// Cangjie on.
void TstReaderOps::quickToggleOnlyForHongKongCangjie_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("cangjie");
    QTest::addColumn<bool>("shown");
    QTest::newRow("hk with cangjie") << "zh-HK" << true << true;
    QTest::newRow("hk without cangjie") << "zh-HK" << false << false;
    QTest::newRow("tw with cangjie") << "zh-TW" << true << false;
    QTest::newRow("en with cangjie") << "en" << true << false;
}

void TstReaderOps::quickToggleOnlyForHongKongCangjie() {
    QFETCH(QString, code);
    QFETCH(bool, cangjie);
    Fixture f;
    // Only the locale code is changed, so each row varies nothing but the code and the Cangjie
    // flag.
    f.s._activeLocale.code = code;
    f.s.setUseQuick(true);
    f.s.setShowCangjie(cangjie);
    QTEST(f.s.quickToggleShown(), "shown");
    QVERIFY(f.s._useQuick); // hiding the chip keeps the choice
}

// Each annotation setter writes the phonetic, Cangjie and quick preferences together, so a later
// write keeps the values set earlier. Layout direction and recite mode write no preference.
void TstReaderOps::annotationTogglesAreSavedTogether() {
    Fixture f;
    auto& prefs = *f.plugins.prefs;
    prefs.writeLog.clear();
    f.s.setShowPhonetic(false);
    // A single setter call writes all three keys.
    QCOMPARE(prefs.writeLog.size(), 3);
    QCOMPARE(std::get<bool>(prefs.m_values.value(prefkeys::showPhonetic)), false);
    f.s.setShowCangjie(true);
    f.s.setUseQuick(true);
    QCOMPARE(std::get<bool>(prefs.m_values.value(prefkeys::showCangjie)), true);
    QCOMPARE(std::get<bool>(prefs.m_values.value(prefkeys::useQuick)), true);
    QCOMPARE(std::get<bool>(prefs.m_values.value(prefkeys::showPhonetic)), false);
    prefs.writeLog.clear();
    f.s.setVertical(true);
    f.s.setReciteMode(true);
    QVERIFY(prefs.writeLog.isEmpty()); // layout and recite are not kept
}

void TstReaderOps::reciteMasksOddAnnotatedCharacters() {
    Fixture f;
    f.s.setReciteMode(true);
    const Poem poem = *f.s.currentPoem();
    const auto lines = reader::buildDesktopLines(f.s, poem, {10, 22}, false);
    // 床前明月光，疑是地上霜。 — odd indices 1 前, 3 月, 5 ，(mark), 7 是 (no reading), 9 上, 11 。
    QStringList masked;
    for (const auto& cell : lines[0].cells)
        if (cell.masked)
            masked << cell.character;
    QCOMPARE(masked, (QStringList{"前", "月"}));
    QCOMPARE(lines[0].cells[0].offset, 10);
    QCOMPARE(lines[1].cells[1].offset, 23);
    // Keys join the poem id, the layout letter, the line and the cell index.
    QCOMPARE(lines[1].cells[1].key, QStringLiteral("jingyesi_h_1_1"));
    // The second line starts again at an even index: 举 is not masked, 头 has no reading here.
    QVERIFY(!lines[1].cells[0].masked);
    // With recite off, no cell is masked, also with the final argument set to true.
    f.s.setReciteMode(false);
    for (const auto& line : reader::buildDesktopLines(f.s, poem, {}, true))
        for (const auto& cell : line.cells)
            QVERIFY(!cell.masked);
}

// Leaving recite mode clears the revealed keys, so turning it on again masks every odd annotated
// cell anew.
void TstReaderOps::reciteSwitchForgetsRevealedCells() {
    Fixture f;
    f.s.setReciteMode(true);
    // Cell 1 is 前, masked, so the tap reveals it under its horizontal key.
    f.s.tapDesktopCell(false, 0, 1);
    QVERIFY(f.s._revealedChars.contains("jingyesi_h_0_1"));
    f.s.setReciteMode(false);
    QVERIFY(f.s._revealedChars.isEmpty());
    f.s.setReciteMode(true);
    QVERIFY(f.s._revealedChars.isEmpty());
}

// A tap reveals a cell only when recite mode masks it. The horizontal and vertical layouts keep
// separate keys for the same cell, and the tap also moves the inspector.
void TstReaderOps::tapRevealsOnlyMaskedCells() {
    Fixture f;
    f.s.tapDesktopCell(false, 0, 1); // recite off: nothing to reveal
    QVERIFY(f.s._revealedChars.isEmpty());
    f.s.setReciteMode(true);
    f.s.tapDesktopCell(false, 0, 2); // even index, never masked
    QVERIFY(f.s._revealedChars.isEmpty());
    // Cell 3 is 月, odd and annotated, so it is masked and this tap reveals it.
    f.s.tapDesktopCell(false, 0, 3);
    QCOMPARE(f.s._revealedChars, QSet<QString>{"jingyesi_h_0_3"});
    f.s.tapDesktopCell(true, 0, 3); // the vertical layout has its own keys
    QCOMPARE(f.s._revealedChars, (QSet<QString>{"jingyesi_h_0_3", "jingyesi_v_0_3"}));
    const auto lines = reader::buildDesktopLines(f.s, *f.s.currentPoem(), {}, false);
    // The revealed cell is built unmasked while untouched cell 1 stays masked.
    QVERIFY(!lines[0].cells[3].masked);
    QVERIFY(lines[0].cells[1].masked);
    QCOMPARE(f.s._inspectedChar->character, QStringLiteral("月"));
}

// A horizontal tap pairs the tapped character with the next one, unless the next is a mark (光 then
// ，). A tapped mark yields the following character alone (， gives 疑). The last 。 has nothing after
// it and stays alone.
void TstReaderOps::horizontalTapFormsWord_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("with next") << 0 << "床"
                               << "床前";
    QTest::newRow("next is a comma") << 4 << "光"
                                     << "光";
    QTest::newRow("tapped comma takes the next") << 5 << "，"
                                                 << "疑";
    QTest::newRow("last, a mark alone") << 11 << "。"
                                        << "。";
}

void TstReaderOps::horizontalTapFormsWord() {
    QFETCH(int, index);
    Fixture f;
    f.s.tapDesktopCell(false, 0, index);
    QTEST(f.s._inspectedChar->character, "character");
    QTEST(f.s._inspectedPhrase, "phrase");
}

void TstReaderOps::verticalTapKeepsThePhrase() {
    Fixture f;
    f.s.tapDesktopCell(false, 0, 2);
    QCOMPARE(f.s._inspectedPhrase, QStringLiteral("明月"));
    f.s.tapDesktopCell(true, 0, 6);
    QCOMPARE(f.s._inspectedChar->character, QStringLiteral("疑"));
    QCOMPARE(f.s._inspectedPhrase, QStringLiteral("明月"));
    // Taps outside the poem change nothing.
    QSignalSpy changed(&f.s, &HomeShellState::changed);
    f.s.tapDesktopCell(false, 5, 0);
    f.s.tapDesktopCell(false, 0, 40);
    QCOMPARE(changed.count(), 0);
}

// From 18.5 each step moves by 1.5 and clamps to the range 15 to 24. Going up gives 20, 21.5, 23,
// then 24 twice. Going down gives 17, 15.5, then 15 twice.
void TstReaderOps::fontSizeSteps_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<double>>("sizes");
    QTest::newRow("A+") << 1 << QList<double>{20, 21.5, 23, 24, 24};
    QTest::newRow("A-") << -1 << QList<double>{17, 15.5, 15, 15};
}

void TstReaderOps::fontSizeSteps() {
    QFETCH(int, direction);
    QFETCH(QList<double>, sizes);
    Fixture f;
    QCOMPARE(f.s._poemFontSize, 18.5);
    for (double expected : sizes) {
        f.s.stepPoemFontSize(direction);
        QCOMPARE(f.s._poemFontSize, expected);
    }
    // The font size stays in memory; no preference is written for it.
    QVERIFY(!f.plugins.prefs->m_values.contains("velmo_poem_font_size"));
}

// The initial bookmark jingyesi is in memory, yet no bookmarks key is written at load. Each toggle
// then writes the whole list, with new ids appended, so removing and re-adding jingyesi puts it
// after bracket.
void TstReaderOps::bookmarkToggleStoresTheWholeSet() {
    Fixture f;
    QCOMPARE(f.s._bookmarks.ids(), QStringList{"jingyesi"}); // in memory only
    QVERIFY(!f.plugins.prefs->m_values.contains(prefkeys::bookmarks));
    f.s.selectLibraryRow(f.indexOf("bracket"));
    f.s.toggleBookmark();
    QCOMPARE(std::get<QStringList>(f.plugins.prefs->m_values.value(prefkeys::bookmarks)),
             (QStringList{"jingyesi", "bracket"}));
    f.s.selectLibraryRow(f.indexOf("jingyesi"));
    f.s.toggleBookmark();
    QCOMPARE(std::get<QStringList>(f.plugins.prefs->m_values.value(prefkeys::bookmarks)),
             QStringList{"bracket"});
    f.s.toggleBookmark();
    QCOMPARE(std::get<QStringList>(f.plugins.prefs->m_values.value(prefkeys::bookmarks)),
             (QStringList{"bracket", "jingyesi"}));
    // Three toggles give three writes of the bookmarks key.
    QCOMPARE(f.plugins.prefs->writeLog.count(prefkeys::bookmarks), 3);
}

// phoneticFor picks the reading named by the locale's defaultPhonetic, and an unrecognised system
// falls back to pinyin. inputCodeFor gives the full Cangjie code, or the quick code when its flag
// is true.
void TstReaderOps::phoneticFollowsTheLocale_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("reading");
    QTest::newRow("pinyin") << "pinyin"
                            << "chūn";
    QTest::newRow("bopomofo") << "bopomofo"
                              << "ㄔㄨㄣ";
    QTest::newRow("jyutping") << "jyutping"
                              << "ceon1";
    QTest::newRow("unknown is pinyin") << "wade-giles"
                                       << "chūn";
}

void TstReaderOps::phoneticFollowsTheLocale() {
    QFETCH(QString, system);
    LocaleItem locale;
    locale.defaultPhonetic = system;
    // Fields follow the lexicon's column order: pinyin, bopomofo, jyutping, full code, quick code,
    // gloss.
    const CharAnnotation a{"春", "chūn", "ㄔㄨㄣ", "ceon1", "QKA", "QA", "spring"};
    QTEST(reader::phoneticFor(a, locale), "reading");
    QCOMPARE(reader::inputCodeFor(a, false), QStringLiteral("QKA"));
    QCOMPARE(reader::inputCodeFor(a, true), QStringLiteral("QA"));
}

// searchMatches trims the query, ignores Latin case and is true when the query contains the
// character. A query that is empty or only spaces matches nothing, even a space.
void TstReaderOps::searchMatchesCharacters_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("match");
    QTest::newRow("contained") << "明月"
                               << "月" << true;
    QTest::newRow("padded") << "  月 "
                            << "月" << true;
    QTest::newRow("latin case") << "ABC"
                                << "b" << true;
    QTest::newRow("empty query") << ""
                                 << "月" << false;
    QTest::newRow("blank query") << "   "
                                 << " " << false;
    QTest::newRow("other") << "明"
                           << "月" << false;
}

void TstReaderOps::searchMatchesCharacters() {
    QFETCH(QString, query);
    QFETCH(QString, character);
    QTEST(reader::searchMatches(query, character), "match");
}

// clampKaraoke bounds the chunk to [0, length] and the word to the clamped chunk. Example: length
// 20, chunk 10–30, word 25–26 gives chunk 10–20 and word 20–20, since both word ends clamp to the
// chunk end. A word starting at 2 before chunk 10 starts at 10.
void TstReaderOps::karaokeIsClampedToTheText_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("highlight"); // chunkStart, chunkEnd, start, end
    QTest::addColumn<QList<int>>("range");     // cs, ce, ws, we
    QTest::newRow("inside") << 40 << QList<int>{10, 30, 12, 13} << QList<int>{10, 30, 12, 13};
    QTest::newRow("chunk past the end") << 20 << QList<int>{10, 30, 25, 26} << QList<int>{10, 20, 20, 20};
    QTest::newRow("all beyond") << 5 << QList<int>{10, 30, 12, 13} << QList<int>{5, 5, 5, 5};
    QTest::newRow("word before chunk") << 40 << QList<int>{10, 30, 2, 12} << QList<int>{10, 30, 10, 12};
    QTest::newRow("empty text") << 0 << QList<int>{0, 8, 0, 1} << QList<int>{0, 0, 0, 0};
}

void TstReaderOps::karaokeIsClampedToTheText() {
    QFETCH(int, length);
    QFETCH(QList<int>, highlight);
    QFETCH(QList<int>, range);
    const auto r = reader::clampKaraoke(length, highlight[0], highlight[1], highlight[2], highlight[3]);
    QCOMPARE(r, (reader::KaraokeRange{range[0], range[1], range[2], range[3]}));
}

// claimAutoScroll succeeds only when the offset differs from the last claimed one, so a second 10
// fails but 10 after 22 succeeds. Claiming emits no changed signal.
void TstReaderOps::autoScrollIsClaimedOncePerOffset() {
    Fixture f;
    QSignalSpy changed(&f.s, &HomeShellState::changed);
    QVERIFY(f.s.claimAutoScroll(10));
    QVERIFY(!f.s.claimAutoScroll(10));
    QVERIFY(f.s.claimAutoScroll(22));
    QVERIFY(f.s.claimAutoScroll(10));
    QCOMPARE(changed.count(), 0);
}

// poemTextsFor prefers each non-empty notes field and falls back to the corpus when a field is
// empty or absent. For en the theme and emotion tags are translated, and a notes title that
// differs is followed by the corpus title in parentheses. For zh-CN the notes title stands alone.
// Translations and notes are trimmed.
void TstReaderOps::poemTextsPreferNonEmptyNotes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("notes");  // JSON; empty for none
    QTest::addColumn<QStringList>("texts"); // title, author, theme, emotion, translation, appreciation, notes
    QTest::newRow("no notes: corpus, labels localized")
        << "en" << QByteArray()
        << QStringList{
               "静夜思",        "李白", "Homesickness", "Nostalgic & Melancholic", "Corpus translation.",
               "Corpus essay.", ""};
    QTest::newRow("every notes field wins")
        << "en"
        << QByteArray(R"({"title": "Quiet Night", "author": "Li Bai", "theme": "Home", "emotion": "Longing",
                          "translation": " By my bed. ", "appreciation": "An essay.", "notes": "bed: couch\n"})")
        << QStringList{"Quiet Night (静夜思)", "Li Bai",    "Home",      "Longing",
                       "By my bed.",           "An essay.", "bed: couch"};
    QTest::newRow("empty fields fall back")
        << "en"
        << QByteArray(R"({"title": "", "author": "", "translation": "", "appreciation": "An essay."})")
        << QStringList{"静夜思",    "李白", "Homesickness", "Nostalgic & Melancholic", "Corpus translation.",
                       "An essay.", ""};
    QTest::newRow("notes title equal to the corpus title is not repeated")
        << "en" << QByteArray(R"({"title": "静夜思", "translation": "T"})")
        << QStringList{"静夜思", "李白", "Homesickness", "Nostalgic & Melancholic", "T", "Corpus essay.", ""};
    QTest::newRow("chinese: the notes title alone")
        << "zh-CN" << QByteArray(R"({"title": "夜思", "translation": "床前月光。"})")
        << QStringList{"夜思", "李白", "思乡怀远", "思乡惆怅", "床前月光。", "Corpus essay.", ""};
}

void TstReaderOps::poemTextsPreferNonEmptyNotes() {
    QFETCH(QString, code);
    QFETCH(QByteArray, notes);
    QFETCH(QStringList, texts);
    Poem poem;
    poem.id = poem.slug = "jingyesi";
    poem.titleSc = "静夜思";
    poem.authorSc = "李白";
    poem.theme = "思乡怀远";
    poem.emotion = "思乡惆怅";
    // Spaces and a newline around the corpus translation show that it is trimmed too.
    poem.translations = {{"en", "  Corpus translation.\n"}};
    poem.appreciation = {{"en", "Corpus essay."}};
    LocaleItem locale;
    locale.code = code;
    std::optional<PoemNotesResult> result;
    // An empty column means no notes result at all, unlike an object whose fields are empty.
    if (!notes.isEmpty())
        result = PoemNotesResult::fromJson(QJsonDocument::fromJson(notes).object());
    const PoemTexts t = poemTextsFor(poem, locale, result);
    QCOMPARE((QStringList{t.title, t.author, t.theme, t.emotion, t.translation, t.appreciation, t.notes}),
             texts);
}

// Reading the translation aloud speaks the text the screen shows. That is the cached notes
// translation when present, otherwise the corpus zh-CN translation, also when the notes lack a
// translation.
void TstReaderOps::toolbarTranslationIsTheOneOnScreen_data() {
    QTest::addColumn<QString>("stored"); // the stored notes of the poem, or none
    QTest::addColumn<QString>("spoken");
    QTest::newRow("cached notes") << R"({"translation": "月光照在床前。"})"
                                  << "月光照在床前。";
    QTest::newRow("no notes") << ""
                              << "床前洒满明亮的月光。";
    QTest::newRow("notes without a translation") << R"({"appreciation": "赏析。"})"
                                                 << "床前洒满明亮的月光。";
}

void TstReaderOps::toolbarTranslationIsTheOneOnScreen() {
    QFETCH(QString, stored);
    Fixture f;
    PoemNotesService notes;
    f.s.setNotesService(&notes);
    if (!stored.isEmpty()) {
        // Notes are stored under the prefix plus id|locale; fetching them puts them in the
        // service's memory cache, where the reader looks.
        f.plugins.prefs->m_values.insert(prefkeys::notesPrefix + "jingyesi|zh-CN", stored);
        QVERIFY(QCoro::waitFor(notes.fetchNotes("jingyesi", "zh-CN"))); // now in the memory cache
    }
    // The spy is attached before the choice so it sees the scope set when the reading begins.
    QSignalSpy scopes(&f.s._tts, &VelmoTtsService::scopeChanged);
    f.s.chooseReadAloud("trans");
    QVERIFY(!scopes.isEmpty()); // no service here: the reading ends at once, after it began
    QCOMPARE(scopes.first().first().toString(), "translation");
    // The whole translation is spoken as a single chunk.
    QCOMPARE(f.s._tts.chunks().size(), 1);
    QTEST(f.s._tts.chunks().first().text, "spoken");
}

// Each change alters the filtered list. When the poem on screen changes, read-aloud stops and the
// inspector moves to the new poem's first character. When the poem stays, the reading and the
// inspector are kept.
void TstReaderOps::anotherPoemOnScreenEndsTheReading_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("before"); // the poem being read
    QTest::addColumn<QString>("after");  // the poem on screen after the change
    QTest::newRow("era chip") << "era"
                              << "jingyesi"
                              << "comma";
    QTest::newRow("committed search") << "search"
                                      << "jingyesi"
                                      << "comma";
    QTest::newRow("tag chip") << "tag"
                              << "jingyesi"
                              << "bracket";
    QTest::newRow("filter removed") << "unfilter"
                                    << "bracket"
                                    << "jingyesi";
    QTest::newRow("same poem: the reading goes on") << "scope"
                                                    << "jingyesi"
                                                    << "jingyesi";
}

void TstReaderOps::anotherPoemOnScreenEndsTheReading() {
    QFETCH(QString, change);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Fixture f;
    // A scripted player is registered so the dialect reading can reach the playing state and its
    // stop call can be checked.
    auto player = std::make_shared<test::ScriptedAudioPlayer>();
    engine::plugins().registerAudioPlayer(player);
    // The unfilter row starts filtered to bracket's author, so removing that filter brings
    // jingyesi back.
    if (change == "unfilter")
        f.s._filterByPoemTag(CategoryFilter::author, f.s._poems.at(3), false);
    QCOMPARE(f.s.currentPoem()->id, before);
    f.s.tapDesktopCell(false, 0, 2); // an inspector that is not the first character's
    f.s.chooseReadAloud("dialect:zh-CN");
    // Playback starts asynchronously, so the state is polled until it is playing.
    QTRY_COMPARE(f.s._tts.state(), PoemPlaybackState::playing);

    if (change == "era")
        f.s._setEraFilter("宋金");
    else if (change == "search")
        f.s._onSearchChanged("春");
    else if (change == "tag")
        f.s._filterByPoemTag(CategoryFilter::author, f.s._poems.at(3), false);
    else if (change == "unfilter")
        f.s._removeCategoryFilter(CategoryFilter::author, true);
    else
        f.s._setSearchScope("title");
    // The list updates asynchronously after some changes, so the current poem is polled.
    QTRY_COMPARE(f.s.currentPoem()->id, after);

    if (before == after) {
        QCOMPARE(f.s._tts.state(), PoemPlaybackState::playing);
        // The reading goes on, and the inspector keeps 明 from the earlier tap at cell 2.
        QCOMPARE(f.s._inspectedChar->character, "明");
        return;
    }
    QTRY_COMPARE(f.s._tts.state(), PoemPlaybackState::idle);
    QVERIFY(!f.s._tts.highlight());
    // The last call the player received is stop.
    QCOMPARE(player->calls.last(), "stop");
    // The inspector follows as a library tap would: the new poem's first character.
    const QString first = graphemes(f.s.currentPoem()->linesFor(f.s._activeLocale).first()).first();
    QCOMPARE(f.s._inspectedChar->character, first);
}

QTEST_MAIN(TstReaderOps)
#include "tst_reader_ops.moc"
