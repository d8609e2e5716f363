/*
 * Drives the desktop reader through its widgets and checks the results in HomeShellState fields,
 * widget visibility, stored preferences and rendered pixels. Most tests build a Screen: a
 * HomeShell loaded from temporary assets (a three-poem corpus, a small lexicon and a four-locale
 * catalogue), with test plugins and a notes service of its own. Tests then act on it with clicks,
 * key and input-method events, or direct state calls. Tests that need the app-wide appearance or
 * skin build a full VelmoApp instead. Where a base URL is given, a local TestHttpServer answers
 * notes and speech requests, optionally holding a reply to show the screen mid-fetch.
 */
#include "app/core/services/i18n_extra.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/services/prefs_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/locale_detection.h"
#include "app/core/utils/web_url.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/karaoke_text.h"
#include "app/ui/common/poem_grid_widget.h"
#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/desktop/poem_card_view.h"
#include "app/ui/desktop/sidebar_view.h"
#include "app/ui/desktop/top_toolbar.h"
#include "app/ui/desktop/translation_panel.h"
#include "app/ui/home_shell.h"
#include "app/ui/velmo_app.h"
#include "engine/method_channel.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fakes.h"
#include "tests/support/scripted_audio_player.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace velmo;

namespace {

// Only jingyesi has an English translation and appreciation, so it is the poem whose reading texts
// and notes can be shown. chunxiao has none, and its line opens with 春 followed by a comma. Two
// poems share the dynasty 唐五代 and one is 宋金, which the era chips rely on.
const QByteArray kCorpus = R"([
  {"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "authorSc": "李白", "dynastySc": "唐五代",
   "form": "唐诗", "theme": "思乡怀远", "emotion": "思乡惆怅", "source": "唐诗三百首",
   "linesSc": ["床前明月光，疑是地上霜。", "举头望明月，低头思故乡。"],
   "translations": {"en": "Moonlight before my bed."}, "appreciation": {"en": "A corpus essay."}},
  {"id": "chunxiao", "slug": "chunxiao", "titleSc": "春晓", "authorSc": "孟浩然", "dynastySc": "唐五代",
   "form": "唐诗", "theme": "山水田园", "emotion": "闲适淡泊", "linesSc": ["春，眠不觉晓"]},
  {"id": "song", "slug": "song", "titleSc": "宋词", "authorSc": "苏轼", "dynastySc": "宋金",
   "form": "宋词", "theme": "思乡怀古", "emotion": "豪放旷达", "linesSc": ["明月几时有"]}
])";
// Only characters with an entry here are annotated; the rest of the corpus, such as the second
// half of the first line, has no entry.
const QByteArray kLexicon = R"({
  "床": ["chuáng", "ㄔㄨㄤˊ", "cong4", "IDD", "ID", "bed"],
  "前": ["qián", "ㄑㄧㄢˊ", "cin4", "TBLN", "TN", "front"],
  "明": ["míng", "ㄇㄧㄥˊ", "ming4", "AB", "AB", "bright"],
  "月": ["yuè", "ㄩㄝˋ", "jyut6", "B", "B", "moon"],
  "光": ["guāng", "ㄍㄨㄤ", "gwong1", "FMU", "FU", "light"],
  "春": ["chūn", "ㄔㄨㄣ", "ceon1", "QKA", "QA", "spring"],
  "眠": ["mián", "ㄇㄧㄢˊ", "min4", "BURVP", "BP", "sleep"]
})";
// Of the four locales, zh-HK turns Cangjie on by default, zh-TW does not, and ar lays the shell
// out right to left.
const QByteArray kCatalogue = R"([
  {"code": "en", "slug": "en", "appName": "Velmo"},
  {"code": "zh-HK", "slug": "zh-hk", "script": "tc", "defaultPhonetic": "jyutping", "defaultCangjie": true},
  {"code": "zh-TW", "slug": "zh-tw", "script": "tc", "defaultPhonetic": "bopomofo"},
  {"code": "ar", "slug": "ar", "rtl": true}
])";

// Each Screen owns its environment, plugins, notes service and shell, so tests share no state.
// Members are destroyed in reverse order: shell goes first, before the notes service it was handed
// and the environment its assets came from.
struct Screen {
    test::TempEnv env;
    test::FakePlugins plugins;
    PoemNotesService notes; // its own, so no test sees notes another one cached
    std::unique_ptr<HomeShell> shell;
    // storedNotes: the notes of the first poem in that locale, as an earlier run stored them.
    explicit Screen(const QString& locale = QStringLiteral("en"), const QByteArray& storedNotes = {},
                    const QString& serviceUrl = {}) {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        if (!serviceUrl.isEmpty())
            env.set("VELMO_SERVICE_BASE_URL", serviceUrl);
        // WebUrl's base address is set on the class rather than on a shell, so it is cleared here
        // to keep an address from an earlier Screen out of this one.
        WebUrl::setBaseAddress(QUrl());
        // The locale goes straight into the prefs map, so the shell opens in it without a switch.
        plugins.prefs->m_values.insert(prefkeys::locale, locale);
        // Stored notes go under a key made of notesPrefix, the poem id and the locale, with "|"
        // between the id and the locale.
        if (!storedNotes.isEmpty())
            plugins.prefs->m_values.insert(prefkeys::notesPrefix + "jingyesi|" + locale,
                                           QString::fromUtf8(storedNotes));
        shell =
            std::make_unique<HomeShell>(VelmoSkin::ricePaper, VelmoAppearanceMode::system, nullptr, nullptr);
        // The notes service is set before start, so the first poem's notes lookup already goes to
        // this Screen's own instance.
        shell->state().setNotesService(&notes);
        // A fixed size keeps cell rects and pixel rows the same from run to run.
        shell->resize(1440, 919);
        shell->show();
        // The spy is created before start so that a loaded signal emitted during start is not
        // missed. wait returns after at most ten seconds, and its result is not checked.
        QSignalSpy loaded(shell.get(), &HomeShell::loaded);
        shell->start();
        loaded.wait(10000);
    }
    HomeShellState& s() { return shell->state(); }
    // Widgets are found by object name, among the desktop layout's children only; a missing name
    // gives null.
    template <typename T = QWidget> T* find(const QString& name) {
        return shell->desktop()->findChild<T*>(name);
    }
    PoemGridWidget* grid() { return find<PoemGridWidget>("poemGrid"); }
    void tapCell(int line, int index) {
        // cellRect is in floating point, so its centre is rounded to a whole pixel for the click.
        QTest::mouseClick(grid(), Qt::LeftButton, {}, grid()->cellRect(line, index).center().toPoint());
    }
    void tapRow(int row) {
        QListView* list = find<QListView>("poemList");
        const QRect r = list->visualRect(list->model()->index(row, 0));
        // The click goes to the viewport, which receives the list's mouse events, at the centre of
        // the row's rect in column 0.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Chinese text as an input method commits it (key clicks carry only ASCII).
void typeText(QWidget* target, const QString& text) {
    QInputMethodEvent commit;
    // The event carries only a commit string and no preedit, so the target takes the text at once.
    commit.setCommitString(text);
    QApplication::sendEvent(target, &commit);
}

// The text of a rich-text label, without its markup.
QString plainText(const QLabel* label) {
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

} // namespace

// QtTest runs the slots in the order declared here and pairs each _data slot with the test of the
// same name, wherever the definitions stand.
class TstDesktopReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sidebarTapStopsReadingAndInspects();
    void eraAndScopeChips();
    void poemTagChipsSetOneFilter_data();
    void poemTagChipsSetOneFilter();
    void quickChipOnlyForHongKongCangjie_data();
    void quickChipOnlyForHongKongCangjie();
    void reciteMasksOddAnnotatedCellsAndRevealsOnTap();
    void horizontalAndVerticalTaps();
    void fontButtonsClamp();
    void highlightLightsExactlyItsCells_data();
    void highlightLightsExactlyItsCells();
    void karaokeMarksOnlyItsSection();
    void bookmarkButtonStoresTheWholeSet();
    void appearanceButtonCycles();
    void skinChipsSwitchLive();
    void rightToLeftKeepsThePoemLeftToRight();
    void readingTextsComeFromNotesOrCorpus_data();
    void readingTextsComeFromNotesOrCorpus();
    void notesArrivingRefreshTheScreen();
    void miniWindowButtonEntersMiniMode_data();
    void miniWindowButtonEntersMiniMode();
    // The tapped character is marked at every annotated occurrence.
    void tappedCharacterIsMarkedSelected();
    void selectionMarkShowsAboveCodeChips();
    // The library by keyboard: arrows move an outline, Enter opens, Esc clears the search.
    void libraryKeyboard();
    void countLineFitsBesideTheLogo_data();
    void countLineFitsBesideTheLogo();
    void emptySearchSaysNoPoemsFound();
    void newListOpensItsFirstPoemAndAChosenRowStays();
    void readPoemUsesTheDialectJustChosen_data();
    void lookChangesCrossFade_data();
    void lookChangesCrossFade();
    void everyGlyphIsDrawnInFullInk_data();
    void everyGlyphIsDrawnInFullInk();
    void readPoemUsesTheDialectJustChosen();
    void readAloudMenuIsInTheLanguageShown();
    // A poem without any translation.
    void untranslatedPoemSaysSoAndCannotBePlayed_data();
    void untranslatedPoemSaysSoAndCannotBePlayed();
};

// A tap on another poem's row opens it, emits changed exactly once, and inspects the poem's first
// character.
void TstDesktopReader::sidebarTapStopsReadingAndInspects() {
    Screen sc;
    QVERIFY(sc.find("inspectorCard")->isVisible());
    const quint64 token = sc.s()._tts.readingToken();
    QSignalSpy changed(&sc.s(), &HomeShellState::changed);
    sc.tapRow(1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(sc.s()._tts.readingToken() > token); // a tap on a row stops any reading
    QCOMPARE(sc.s().currentPoem()->id, QStringLiteral("chunxiao"));
    QCOMPARE(sc.s()._inspectedChar->character, QStringLiteral("春"));
    QCOMPARE(sc.s()._inspectedPhrase, QStringLiteral("春")); // "春，" without its comma
    QCOMPARE(sc.find<QAbstractButton>("inspectorTile")->text(), QStringLiteral("春"));
    QVERIFY(!sc.find("readWordButton")->isVisible()); // one character: no word to read
    QCOMPARE(sc.find<QLabel>("poemTitle")->text(), QStringLiteral("春晓"));
}

// Picking an era resets the selection to row 0 and narrows the list to the poems of that era; 全部
// brings all three back.
void TstDesktopReader::eraAndScopeChips() {
    Screen sc;
    auto* list = sc.find<QListView>("poemList");
    QCOMPARE(list->model()->rowCount(), 3);
    // The selection is moved off row 0 first so that the reset can be seen.
    sc.s()._selectedIndex = 1;
    QTest::mouseClick(sc.find("eraChip_宋金"), Qt::LeftButton);
    QCOMPARE(sc.s()._eraFilter, QStringLiteral("宋金"));
    QCOMPARE(sc.s()._selectedIndex, 0);
    QCOMPARE(list->model()->rowCount(), 1);
    QVERIFY(sc.find<Chip>("eraChip_宋金")->isSelected());
    QTest::mouseClick(sc.find("eraChip_全部"), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), 3);

    // The scope chips appear only once the search box holds a query.
    QVERIFY(!sc.find("scopeChip_author")->isVisible());
    // Typed as a key press that carries the character, as an input method would deliver it.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("李"));
    QCoreApplication::sendEvent(sc.find("searchBox"), &press);
    // QTRY waits for the query, which may reach the state later than the key event.
    QTRY_COMPARE(sc.s()._searchQuery, QStringLiteral("李"));
    QVERIFY(sc.find("scopeChip_author")->isVisible());
    QTest::mouseClick(sc.find("scopeChip_author"), Qt::LeftButton);
    QCOMPARE(sc.s()._searchScope, QStringLiteral("author"));
    // Scoped to authors, 李 matches only one of the three poems.
    QCOMPARE(list->model()->rowCount(), 1);
}

// Each row names a tag chip and the value it filters on, both taken from the first poem.
void TstDesktopReader::poemTagChipsSetOneFilter_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::newRow("dynasty") << "dynasty"
                             << "唐五代";
    QTest::newRow("author") << "author"
                            << "李白";
    QTest::newRow("theme") << "theme"
                           << "思乡怀远";
    QTest::newRow("emotion") << "emotion"
                             << "思乡惆怅";
}

void TstDesktopReader::poemTagChipsSetOneFilter() {
    QFETCH(QString, tag);
    QFETCH(QString, value);
    Screen sc;
    sc.s()._selectedIndex = 0;
    QTest::mouseClick(sc.find("tagChip_" + tag), Qt::LeftButton);
    // Exactly one of the four filters must hold the chip's value; the other three stay unset.
    const std::optional<QString> filters[] = {sc.s()._dynastyFilter, sc.s()._authorFilter,
                                              sc.s()._themeFilter, sc.s()._emotionFilter};
    const QStringList names = {"dynasty", "author", "theme", "emotion"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(filters[i], names[i] == tag ? std::optional<QString>(value) : std::nullopt);
    QCOMPARE(sc.s()._selectedIndex, 0);
    // The sidebar shows the filter as a chip; its delete button removes it.
    auto* chip = sc.find<Chip>("filterChip_" + tag);
    QVERIFY(chip && chip->isVisible());
    QVERIFY(chip->text().contains(':'));
    QVERIFY(sc.find("clearFiltersChip")->isVisible());
    // The selection is moved to 1 before the filter is removed, so that the reset to 0 shows.
    sc.s()._selectedIndex = 1;
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->deleteRect().center());
    QCOMPARE(sc.s()._dynastyFilter.has_value() || sc.s()._authorFilter.has_value() ||
                 sc.s()._themeFilter.has_value() || sc.s()._emotionFilter.has_value(),
             false);
    QCOMPARE(sc.s()._selectedIndex, 0);
    // The removed filter's chip no longer exists at all, rather than merely being hidden.
    QVERIFY(!sc.find("filterChip_" + tag));
}

// cangjie is the state each row wants; shown is whether the quick toggle appears, which is true
// only for zh-HK with Cangjie on.
void TstDesktopReader::quickChipOnlyForHongKongCangjie_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("cangjie");
    QTest::addColumn<bool>("shown");
    QTest::newRow("zh-HK, Cangjie on") << "zh-HK" << true << true;
    QTest::newRow("zh-HK, Cangjie off") << "zh-HK" << false << false;
    QTest::newRow("zh-TW, Cangjie on") << "zh-TW" << true << false;
    QTest::newRow("en, Cangjie on") << "en" << true << false;
}

void TstDesktopReader::quickChipOnlyForHongKongCangjie() {
    QFETCH(QString, locale);
    QFETCH(bool, cangjie);
    Screen sc(locale);
    // Each locale starts from its own Cangjie default, so the toggle is clicked only when that
    // default differs from the row's value.
    if (sc.s()._showCangjie != cangjie)
        QTest::mouseClick(sc.find("toggleCangjie"), Qt::LeftButton);
    QCOMPARE(sc.s()._showCangjie, cangjie);
    QTEST(sc.find("toggleQuick")->isVisible(), "shown");
    if (sc.find("toggleQuick")->isVisible()) {
        QTest::mouseClick(sc.find("toggleQuick"), Qt::LeftButton);
        QVERIFY(sc.s()._useQuick);
        // The prefs map holds a variant, and std::get throws unless the stored value is a bool.
        QCOMPARE(std::get<bool>(sc.plugins.prefs->m_values.value(prefkeys::useQuick)), true);
    }
}

void TstDesktopReader::reciteMasksOddAnnotatedCellsAndRevealsOnTap() {
    Screen sc;
    QTest::mouseClick(sc.find("toggleRecite"), Qt::LeftButton);
    QVERIFY(sc.s()._reciteMode);
    // 床前明月光，… : 前 (1) and 月 (3) are masked; 床, 明, 光 and the marks are not.
    const auto poem = *sc.s().currentPoem();
    // The masked set comes from buildDesktopLines, not from the painted grid.
    QSet<QString> masked;
    for (const auto& line : reader::buildDesktopLines(sc.s(), poem, {}, false))
        for (const auto& cell : line.cells)
            if (cell.masked)
                masked << cell.key;
    QCOMPARE(masked, (QSet<QString>{"jingyesi_h_0_1", "jingyesi_h_0_3", "jingyesi_h_1_3"}));
    sc.tapCell(0, 3);
    // Tapping a masked cell both reveals it and inspects its character.
    QVERIFY(sc.s()._revealedChars.contains("jingyesi_h_0_3"));
    QCOMPARE(sc.s()._inspectedChar->character, QStringLiteral("月"));
    sc.tapCell(0, 2); // never masked: nothing to reveal
    QCOMPARE(sc.s()._revealedChars.size(), 1);
    QTest::mouseClick(sc.find("toggleRecite"), Qt::LeftButton);
    // Leaving recite mode forgets every reveal.
    QVERIFY(sc.s()._revealedChars.isEmpty());
}

void TstDesktopReader::horizontalAndVerticalTaps() {
    Screen sc;
    sc.tapCell(0, 4); // 光 followed by "，": the word is 光 alone
    QCOMPARE(sc.s()._inspectedChar->character, QStringLiteral("光"));
    QCOMPARE(sc.s()._inspectedPhrase, QStringLiteral("光"));
    sc.tapCell(0, 2);
    // Tapping 明 inspects the two-character word 明月, and the read-word button names it.
    QCOMPARE(sc.s()._inspectedPhrase, QStringLiteral("明月"));
    QCOMPARE(sc.find<QAbstractButton>("readWordButton")->text().contains("明月"), true);
    // In vertical layout lines become columns, but taps still address cells by line and index.
    QTest::mouseClick(sc.find("toggleVertical"), Qt::LeftButton);
    QVERIFY(sc.s()._vertical);
    sc.tapCell(0, 0);
    QCOMPARE(sc.s()._inspectedChar->character, QStringLiteral("床"));
    QCOMPARE(sc.s()._inspectedPhrase, QStringLiteral("明月")); // the vertical layout leaves the word
    // The first line is the rightmost column.
    QVERIFY(sc.grid()->cellRect(0, 0).left() > sc.grid()->cellRect(1, 0).left());
    // Tapping a mark hides the inspector: it is selected but not annotated.
    sc.tapCell(0, 5);
    QVERIFY(!sc.find("inspectorCard")->isVisible());
}

void TstDesktopReader::fontButtonsClamp() {
    Screen sc;
    // Each larger click raises the size until it is held at 24. Eight smaller clicks, more than
    // the way down from 24 needs, end at the floor of 15.
    for (double expected : {20.0, 21.5, 23.0, 24.0, 24.0}) {
        QTest::mouseClick(sc.find("fontLarger"), Qt::LeftButton);
        QCOMPARE(sc.s()._poemFontSize, expected);
    }
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(sc.find("fontSmaller"), Qt::LeftButton);
    QCOMPARE(sc.s()._poemFontSize, 15.0);
    // The translation text follows the poem font size as a whole pixel size.
    QCOMPARE(sc.find("translationText")->font().pixelSize(), 15);
}

void TstDesktopReader::highlightLightsExactlyItsCells_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // Spoken text: 静夜思，李白。 (7) then the lines: line 0 at 7, line 1 at 19.
    QTest::newRow("one character") << "poem" << 9 << 10;
    QTest::newRow("across the line break") << "poem" << 17 << 21;
    // The title part of the spoken text has no cells, so nothing is lit.
    QTest::newRow("title only") << "poem" << 0 << 7;
    // A highlight in another scope lights no poem cell at all.
    QTest::newRow("other scope") << "translation" << 7 << 31;
}

void TstDesktopReader::highlightLightsExactlyItsCells() {
    QFETCH(QString, scope);
    QFETCH(int, start);
    QFETCH(int, end);
    Screen sc;
    PoemGridWidget* grid = sc.grid();
    // The fields are the scope, the chunk start and end, then the word start and end; here the
    // whole 31-unit spoken text is the chunk.
    grid->setHighlight(KaraokeHighlight{scope, 0, 31, start, end});
    const auto lines = reader::buildDesktopLines(sc.s(), *sc.s().currentPoem(), {7, 19}, false);
    QCOMPARE(lines[1].cells[0].offset, 19);
    int lit = 0;
    for (int li = 0; li < lines.size(); ++li)
        for (int ci = 0; ci < lines[li].cells.size(); ++ci) {
            const int o = lines[li].cells[ci].offset;
            // A cell is lit exactly when the scope is the poem and the cell's offset lies in
            // [start, end).
            const bool expected = scope == "poem" && start <= o && o < end;
            QCOMPARE(grid->cellLit(li, ci), expected);
            lit += expected;
        }
    // The count is the overlap of [start, end) with the cells' span [7, 31): 4 for 17–21, 1 for
    // 9–10 and 0 for the title.
    QCOMPARE(lit, scope == "poem" ? std::max(0, std::min(end, 31) - std::max(start, 7)) : 0);
    // To look at the lit grid: VELMO_SCREENSHOT_DIR=/some/dir.
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    // This optional screenshot adds a translation highlight, so one image shows both panels lit.
    if (!dir.isEmpty()) {
        sc.shell->desktop()->translation()->onHighlight(KaraokeHighlight{"translation", 0, 23, 12, 20});
        sc.shell->grab().save(dir + "/highlight_" + QString(QTest::currentDataTag()).replace(' ', '_') +
                              ".png");
    }
}

void TstDesktopReader::karaokeMarksOnlyItsSection() {
    const QColor accent(0xB8, 0x3B, 0x2A), ink(Qt::black);
    const QString text = "ABCDEFGHIJ";
    // The word is bold, the rest of the chunk tinted, nothing past the end.
    const QString html =
        karaokeHtml(text, "translation", KaraokeHighlight{"translation", 2, 8, 4, 6}, accent, ink, 150);
    // Before the chunk starts at 2 the text is plain, and CD, the part of the chunk before the
    // word, is tinted.
    QVERIFY(html.contains("AB<span"));
    QVERIFY(html.contains(">CD</span>"));
    // EF, the word at 4–6, is set in bold at weight 700.
    QVERIFY(html.contains("font-weight:700;\">EF</span>"));
    // GH finishes the chunk at 8, and IJ after it is left plain.
    QVERIFY(html.contains(">GH</span>IJ"));
    // A range beyond the text is clamped: only what exists is marked.
    const QString beyond =
        karaokeHtml(text, "translation", KaraokeHighlight{"translation", 8, 30, 12, 14}, accent, ink, 150);
    // The chunk 8–30 is cut to 8–10, which marks IJ. The word at 12–14 lies wholly past the text,
    // so no bold span appears.
    QVERIFY(beyond.contains("ABCDEFGH<span"));
    QVERIFY(beyond.contains(">IJ</span>"));
    QVERIFY(!beyond.contains("font-weight"));
    // A poem highlight leaves the translation unmarked.
    const QString other =
        karaokeHtml(text, "translation", KaraokeHighlight{"poem", 0, 10, 0, 1}, accent, ink, 150);
    // For another scope, the text comes back with no marking at all.
    QVERIFY(!other.contains("<span"));
    QVERIFY(other.contains(text));
}

void TstDesktopReader::bookmarkButtonStoresTheWholeSet() {
    Screen sc;
    auto* button = sc.find<IconButton>("bookmarkButton");
    QCOMPARE(button->iconKind(), Icon::bookmarkFilled); // the first poem, in memory
    // Row 2 is song, which is not bookmarked.
    sc.tapRow(2);
    QCOMPARE(button->iconKind(), Icon::bookmark);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->iconKind(), Icon::bookmarkFilled);
    // The whole set is written on each toggle, jingyesi then song; toggling off writes the one
    // that remains.
    QCOMPARE(std::get<QStringList>(sc.plugins.prefs->m_values.value(prefkeys::bookmarks)),
             (QStringList{"jingyesi", "song"}));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(std::get<QStringList>(sc.plugins.prefs->m_values.value(prefkeys::bookmarks)),
             QStringList{"jingyesi"});
}

void TstDesktopReader::appearanceButtonCycles() {
    test::TempEnv env;
    test::FakePlugins plugins;
    // The appearance is read from the VelmoApp's own state, which a Screen does not build.
    VelmoApp app;
    app.resize(1440, 919);
    app.show();
    QSignalSpy loaded(&app, &VelmoApp::loaded);
    app.start();
    QVERIFY(loaded.wait(10000));
    auto* button = app.shell().desktop()->findChild<IconButton*>("appearanceButton");
    QCOMPARE(app.appState().appearanceMode(), VelmoAppearanceMode::system);
    QVERIFY(button->toolTip().contains("跟随系统"));
    const VelmoAppearanceMode cycle[] = {VelmoAppearanceMode::light, VelmoAppearanceMode::dark,
                                         VelmoAppearanceMode::system};
    // Each click steps from system to light, then dark, then system again, and stores each new
    // mode as its enum value in a qint64.
    for (VelmoAppearanceMode expected : cycle) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(app.appState().appearanceMode(), expected);
        QCOMPARE(std::get<qint64>(plugins.prefs->m_values.value(prefkeys::appearance)), qint64(expected));
    }
    // Back at system, the button shows the automatic-brightness icon.
    QCOMPARE(button->iconKind(), Icon::autoBrightness);
}

void TstDesktopReader::skinChipsSwitchLive() {
    test::TempEnv env;
    test::FakePlugins plugins;
    VelmoApp app;
    app.resize(1440, 919);
    app.show();
    QSignalSpy loaded(&app, &VelmoApp::loaded);
    app.start();
    QVERIFY(loaded.wait(10000));
    DesktopLayout* desktop = app.shell().desktop();
    // A skin chip applies at once: the state, the desktop theme's accent and the stored preference
    // all change.
    QTest::mouseClick(desktop->findChild<QWidget*>("skinChip_celadonScroll"), Qt::LeftButton);
    QCOMPARE(app.shell().state().skin(), VelmoSkin::celadonScroll);
    QCOMPARE(desktop->theme().pal.accent, paletteFor(VelmoSkin::celadonScroll).accent);
    QVERIFY(desktop->findChild<Chip*>("skinChip_celadonScroll")->isSelected());
    QCOMPARE(std::get<qint64>(plugins.prefs->m_values.value(prefkeys::skin)),
             qint64(VelmoSkin::celadonScroll));
    // The dark skin is the dark appearance: its chip is selected, the light choice kept.
    QTest::mouseClick(desktop->findChild<QWidget*>("skinChip_inkAsh"), Qt::LeftButton);
    QCOMPARE(app.shell().state().skin(), VelmoSkin::inkAsh);
    QVERIFY(desktop->findChild<Chip*>("skinChip_inkAsh")->isSelected());
    QCOMPARE(std::get<qint64>(plugins.prefs->m_values.value(prefkeys::skin)),
             qint64(VelmoSkin::celadonScroll));
    // The poem's title and its lines under it take the dark skin's ink, also
    // for the next poem chosen.
    for (int row : {0, 1}) {
        // Rows are chosen through the state, and QTRY waits until the card for the new poem is
        // drawn in the dark ink.
        app.shell().state().selectLibraryRow(row);
        QTRY_COMPARE(desktop->findChild<QLabel*>("poemTitle")->palette().color(QPalette::WindowText),
                     paletteFor(VelmoSkin::inkAsh).ink);
        QCOMPARE(desktop->findChild<QLabel*>("poemMeta")->palette().color(QPalette::WindowText),
                 paletteFor(VelmoSkin::inkAsh).inkMuted);
    }
}

void TstDesktopReader::rightToLeftKeepsThePoemLeftToRight() {
    Screen sc("ar");
    QCOMPARE(sc.shell->layoutDirection(), Qt::RightToLeft);
    // The grid keeps left to right inside a right-to-left shell, so cell 0 stays leftmost in
    // horizontal mode.
    QCOMPARE(sc.grid()->layoutDirection(), Qt::LeftToRight);
    QVERIFY(sc.grid()->cellRect(0, 0).left() < sc.grid()->cellRect(0, 1).left());
    // The sidebar sits on the leading (right) side.
    QVERIFY(sc.find("sidebar")->mapTo(sc.shell.get(), QPoint(0, 0)).x() > sc.shell->width() / 2);
}

// Each row gives the locale, the stored notes JSON (empty for none), and what the screen must then
// show.
void TstDesktopReader::readingTextsComeFromNotesOrCorpus_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("authorChip");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("appreciation");
    QTest::addColumn<QString>("notes"); // "" when the notes block is hidden
    QTest::addColumn<QString>("appreciationTitle");
    QTest::addColumn<QString>("notesTitle");
    const QByteArray full = R"({"title": "Quiet Night Thoughts", "author": "Li Bai", "theme": "Homesickness",
        "translation": "  Moonlight before my bed,\nfrost on the ground.\n", "appreciation": "A notes essay.",
        "notes": "bed: a couch"})";
    // Without notes, every text comes from the corpus and the notes block stays hidden.
    QTest::newRow("no notes: the corpus") << "en" << QByteArray() << "静夜思"
                                          << "Poet·李白"
                                          << "Moonlight before my bed."
                                          << "A corpus essay."
                                          << ""
                                          << "Literary Appreciation"
                                          << "Annotations & Notes";
    // A notes title that differs from the corpus title is shown followed by the corpus title in
    // brackets. The translation loses its outer white space and line feeds.
    QTest::newRow("notes win") << "en" << full << "Quiet Night Thoughts (静夜思)"
                               << "Poet·Li Bai"
                               << "Moonlight before my bed,\nfrost on the ground."
                               << "A notes essay."
                               << "bed: a couch"
                               << "Literary Appreciation"
                               << "Annotations & Notes";
    // Notes fields are taken one by one: a title equal to the corpus title adds no brackets, the
    // empty author and translation fall back to the corpus, and the appreciation comes from the
    // notes.
    QTest::newRow("empty notes fields fall back one by one")
        << "en"
        << QByteArray(R"({"title": "静夜思", "author": "", "translation": "", "appreciation": "Only this."})")
        << "静夜思"
        << "Poet·李白"
        << "Moonlight before my bed."
        << "Only this."
        << ""
        << "Literary Appreciation"
        << "Annotations & Notes";
    // In zh-TW the notes title stands alone, and the appreciation falls back to the English corpus
    // text, the only one there is.
    QTest::newRow("chinese: the notes title alone")
        << "zh-TW" << QByteArray(R"({"title": "靜夜思", "translation": "床前月光。", "notes": "床：井欄"})")
        << "靜夜思"
        << "作者·李白"
        << "床前月光。"
        << "A corpus essay."
        << "床：井欄"
        << "深度賞析"
        << "字詞注釋";
}

void TstDesktopReader::readingTextsComeFromNotesOrCorpus() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, stored);
    Screen sc(locale, stored);
    // Stored or not, the notes are looked up once the poem is on screen.
    QTRY_COMPARE(sc.s()._notesRequestKey, std::optional<QString>("jingyesi|" + locale));
    // The cache holds notes for the poem only when some were stored beforehand.
    QTRY_COMPARE(sc.notes.getCachedSync("jingyesi", locale).has_value(), !stored.isEmpty());
    // The texts are final only once loading has ended.
    QTRY_VERIFY(!sc.s()._notesLoading);
    QTEST(sc.find<QLabel>("poemTitle")->text(), "title");
    QTEST(sc.find<Chip>("tagChip_author")->text(), "authorChip");
    QTEST(sc.find<KaraokeLabel>("translationText")->source(), "translation");
    QTEST(sc.find<KaraokeLabel>("appreciationText")->source(), "appreciation");
    QFETCH(QString, appreciation);
    QCOMPARE(sc.find("appreciationBlock")->isVisible(), !appreciation.isEmpty());
    QFETCH(QString, notes);
    QCOMPARE(sc.find("notesBlock")->isVisible(), !notes.isEmpty());
    if (!notes.isEmpty())
        QCOMPARE(plainText(sc.find<QLabel>("notesText")), notes);
    QTEST(sc.find<QLabel>("appreciationTitle")->text(), "appreciationTitle");
    QTEST(sc.find<QLabel>("notesTitle")->text(), "notesTitle");
    // The play button reads what is shown.
    QTest::mouseClick(sc.find("translationPlay"), Qt::LeftButton);
    QFETCH(QString, translation);
    // Reading produces one chunk whose text is the translation as displayed, already trimmed.
    QCOMPARE(sc.s()._tts.chunks().size(), 1);
    QCOMPARE(sc.s()._tts.chunks().first().text, translation);
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        sc.shell->grab().save(dir + "/notes_" + QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
}

void TstDesktopReader::notesArrivingRefreshTheScreen() {
    test::TestHttpServer server;
    test::TestResponse held = test::TestResponse::json(
        R"({"title": "Quiet Night Thoughts", "translation": "Fetched translation.", "notes": "fetched notes"})");
    // The reply is held back until release, so the screen can be checked mid-fetch.
    held.hold = true;
    server.route("/api/poem-notes", held);
    Screen sc("en", {}, server.baseUrl());
    // One held request means the notes fetch for the first poem has begun.
    QTRY_COMPARE(server.heldCount(), 1);
    // While the fetch runs: the corpus texts and a busy sign by the heading.
    QVERIFY(sc.find("notesBusy")->isVisible());
    QCOMPARE(sc.find<KaraokeLabel>("translationText")->source(), QStringLiteral("Moonlight before my bed."));
    QVERIFY(!sc.find("notesBlock")->isVisible());
    server.release();
    // Once the reply is released, the fetched translation replaces the corpus one and the busy
    // sign goes away.
    QTRY_COMPARE(sc.find<KaraokeLabel>("translationText")->source(), QStringLiteral("Fetched translation."));
    QVERIFY(!sc.find("notesBusy")->isVisible());
    QVERIFY(sc.find("notesBlock")->isVisible());
    QCOMPARE(sc.find<QLabel>("poemTitle")->text(), QStringLiteral("Quiet Night Thoughts (静夜思)"));
    // The corpus appreciation stays where the notes have none.
    QCOMPARE(sc.find<KaraokeLabel>("appreciationText")->source(), QStringLiteral("A corpus essay."));
}

// Both Chinese locales expect the same tooltip, and ar expects the English one.
void TstDesktopReader::miniWindowButtonEntersMiniMode_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("en") << "en"
                        << "Mini Window";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "迷你置顶小窗";
    QTest::newRow("zh-HK") << "zh-HK"
                           << "迷你置顶小窗";
    QTest::newRow("ar") << "ar"
                        << "Mini Window";
}

void TstDesktopReader::miniWindowButtonEntersMiniMode() {
    QFETCH(QString, locale);
    // The host channel listens before the Screen exists, so the call made on the click is
    // captured.
    test::FakeHostChannel host(QStringLiteral("velmo/window"));
    Screen sc(locale);
    auto* button = sc.find<IconButton>("miniWindowButton");
    QVERIFY(button->isEnabled());
    QTEST(button->toolTip(), "tooltip");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(sc.s()._miniMode);
    QCOMPARE(sc.shell->currentLayout(), ShellLayout::mini);
    QTRY_COMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls[0].method, QStringLiteral("setMiniMode"));
    // Mini mode asks the host for an always-on-top window of 360 by 230.
    QCOMPARE(host.calls[0].arguments.toMap(),
             (QVariantMap{{"mini", true}, {"alwaysOnTop", true}, {"width", 360}, {"height", 230}}));
}

void TstDesktopReader::tappedCharacterIsMarkedSelected() {
    Screen sc;
    PoemGridWidget* grid = sc.grid();
    sc.tapCell(0, 3); // 月 of 床前明月光
    QCOMPARE(sc.s()._inspectedChar->character, QStringLiteral("月"));
    QVERIFY(grid->cellSelected(0, 3));
    QVERIFY(grid->cellSelected(1, 4)); // 月 of 举头望明月
    QVERIFY(!grid->cellSelected(0, 2));
    sc.tapCell(0, 5); // "，" is not annotated: nothing is marked
    QVERIFY(!grid->cellSelected(0, 5));
    QVERIFY(!grid->cellSelected(0, 3));
    sc.tapCell(0, 2);
    QVERIFY(grid->cellSelected(0, 2));
    QVERIFY(grid->cellSelected(1, 3));
    QVERIFY(!grid->cellSelected(0, 3));
    sc.s().setVertical(true);
    sc.tapCell(1, 4);
    QVERIFY(grid->cellSelected(0, 3));
    QVERIFY(grid->cellSelected(1, 4));
}

// The mark under a selected character sits between the glyph and its input-code chip: drawn
// at the foot of the cell, the chip painted over it and hid it.
void TstDesktopReader::selectionMarkShowsAboveCodeChips() {
    Screen sc;
    sc.s().setShowCangjie(true);
    PoemGridWidget* grid = sc.grid();
    const auto shotOfCell = [grid](int line, int index) {
        QTest::mouseMove(grid, QPoint(1, 1)); // no hover fill
        const QRect cell = grid->cellRect(line, index).toAlignedRect();
        return grid->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
    };
    sc.tapCell(0, 3); // 月 selected
    // Two grabs of the same cell are taken, one with the cell selected and one without, so any
    // pixel that differs belongs to the mark.
    const QImage marked = shotOfCell(0, 3);
    sc.tapCell(0, 2); // 明 selected, 月 not
    const QImage plain = shotOfCell(0, 3);
    QCOMPARE(marked.size(), plain.size());
    // lowestChanged ends as the lowest row that differs, since later rows overwrite it; -1 means
    // the two images are identical.
    int lowestChanged = -1;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y))
                lowestChanged = y;
    QVERIFY2(lowestChanged >= 0, "the mark is not visible");
    // Reading row 17, glyph row 40, then the chip: the mark ends above it.
    QVERIFY2(lowestChanged < 17 + 40 + 2, qPrintable(QString::number(lowestChanged)));
}

void TstDesktopReader::libraryKeyboard() {
    Screen sc;
    auto* sidebar = sc.shell->desktop()->findChild<SidebarView*>();
    auto* search = sc.find<QLineEdit>("searchBox");
    search->setFocus();
    // -1 means that no row is outlined.
    QCOMPARE(sidebar->cursorRow(), -1);
    QTest::keyClick(search, Qt::Key_Down);
    // The first Down moves from the open poem at row 0 to row 1.
    QCOMPARE(sidebar->cursorRow(), 1);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down); // stops at the last row
    QCOMPARE(sidebar->cursorRow(), 2);
    QTest::keyClick(search, Qt::Key_Up);
    QCOMPARE(sidebar->cursorRow(), 1);
    QCOMPARE(sc.s().currentPoem()->id, QStringLiteral("jingyesi")); // moving opens nothing
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(sc.s().currentPoem()->id, QStringLiteral("chunxiao"));
    QCOMPARE(sc.s()._inspectedChar->character, QStringLiteral("春")); // as a tap on the row
    // Opening a row clears the outline.
    QCOMPARE(sidebar->cursorRow(), -1);
    QTest::keyClick(search, Qt::Key_Up); // from the poem now open
    QCOMPARE(sidebar->cursorRow(), 0);

    auto* list = sc.find<QListView>("poemList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Enter);
    // Keys on the list itself also open the row they reach, here the last one.
    QCOMPARE(sc.s().currentPoem()->id, QStringLiteral("song"));

    search->setFocus();
    typeText(search, "明月");
    QTRY_COMPARE(sc.s()._searchQuery, QStringLiteral("明月"));
    QTest::keyClick(search, Qt::Key_Escape);
    // Escape empties the box at once, while the stored query follows only later, hence the QTRY.
    QCOMPARE(search->text(), QString());
    QTRY_COMPARE(sc.s()._searchQuery, QString());
}

void TstDesktopReader::emptySearchSaysNoPoemsFound() {
    Screen sc;
    auto* search = sc.find<QLineEdit>("searchBox");
    auto* empty = sc.find<QLabel>("noPoemsFound");
    QVERIFY(!empty->isVisible());
    search->setFocus();
    typeText(search, "不存在的诗");
    // A search with no result replaces the list with the label.
    QTRY_VERIFY(empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("No poems found"));
    QVERIFY(!sc.find("poemList")->isVisible());
    QTest::keyClick(search, Qt::Key_Escape);
    QTRY_VERIFY(!empty->isVisible());
    QVERIFY(sc.find("poemList")->isVisible());
}

void TstDesktopReader::newListOpensItsFirstPoemAndAChosenRowStays() {
    Screen sc;
    auto* title = sc.find<QLabel>("poemTitle");
    auto* noTranslation = sc.find<QLabel>("noTranslation");
    QCOMPARE(title->text(), QStringLiteral("静夜思"));
    QVERIFY(!noTranslation->isVisible());
    auto* search = sc.find<QLineEdit>("searchBox");
    search->setFocus();
    typeText(search, "春");
    // 春 matches only 春晓, so the new list opens it, and it has no translation.
    QTRY_COMPARE(title->text(), QStringLiteral("春晓"));
    QTRY_VERIFY(noTranslation->isVisible());

    // A row chosen while the poem of a new list is still to be drawn is the
    // one the card shows, and it stays.
    sc.s()._searchNow(QString());
    // _searchNow restores the full list, and row 2 is chosen before that list's first poem is
    // drawn. The card must show row 2 and keep it, not switch back to the list's first poem.
    sc.s().selectLibraryRow(2);
    QTRY_COMPARE(title->text(), QStringLiteral("宋词"));
    // The wait gives any late switch to the list's first poem time to show.
    QTest::qWait(100);
    QCOMPARE(title->text(), QStringLiteral("宋词"));
    QCOMPARE(sc.s().currentPoem()->id, QStringLiteral("song"));
    // Choosing a row in the same list shows its poem at once.
    sc.s().selectLibraryRow(1);
    // Within the same list the change is immediate, with no QTRY needed.
    QCOMPARE(title->text(), QStringLiteral("春晓"));
}

void TstDesktopReader::everyGlyphIsDrawnInFullInk_data() {
    QTest::addColumn<int>("index"); // in the first line, 床前明月光，疑是地上霜。
    QTest::newRow("annotated character") << 0;
    QTest::newRow("punctuation") << 5;
    QTest::newRow("character without an entry") << 10;
}

void TstDesktopReader::everyGlyphIsDrawnInFullInk() {
    QFETCH(int, index);
    Screen sc;
    sc.s().setShowPhonetic(false);
    PoemGridWidget* grid = sc.grid();
    // The whole window: the grid alone would be grabbed without the paper behind it.
    const QImage image = sc.shell->grab().toImage();
    // The cell rect is moved into window coordinates and clipped to the image.
    const QRect cell = grid->cellRect(0, index)
                           .translated(grid->mapTo(sc.shell.get(), QPoint(0, 0)))
                           .toAlignedRect()
                           .intersected(image.rect());
    QVERIFY(!cell.isEmpty());
    const QColor ink = paletteFor(VelmoSkin::ricePaper).ink;
    // The glyph's solid strokes carry the ink colour itself, not a blend with the paper.
    int closest = 1 << 30;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences. A value of 12 or less
            // anywhere in the cell means some stroke is drawn at full ink.
            closest = std::min(closest, std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                                            std::abs(c.blue() - ink.blue()));
        }
    }
    QVERIFY2(closest <= 12, qPrintable(QStringLiteral("closest to ink: %1 in %2,%3 %4x%5")
                                           .arg(closest)
                                           .arg(cell.x())
                                           .arg(cell.y())
                                           .arg(cell.width())
                                           .arg(cell.height())));
}

void TstDesktopReader::lookChangesCrossFade_data() {
    QTest::addColumn<bool>("skin"); // else the appearance
    QTest::newRow("skin") << true;
    QTest::newRow("appearance") << false;
}

void TstDesktopReader::lookChangesCrossFade() {
    QFETCH(bool, skin);
    test::TempEnv env;
    test::FakePlugins plugins;
    VelmoApp app;
    app.resize(1200, 800);
    app.show();
    QSignalSpy loaded(&app, &VelmoApp::loaded);
    app.start();
    QVERIFY(loaded.wait(10000));
    QVERIFY(!app.findChild<QWidget*>("themeCrossFade")); // the first look does not fade in
    // The change goes straight to the app state's handlers rather than through a chip or button.
    if (skin)
        app.appState()._handleSkinChanged(VelmoSkin::celadonScroll);
    else
        app.appState()._handleAppearanceChanged(VelmoAppearanceMode::dark);
    // The old look lies over the whole new one and fades out over 200 ms.
    auto* cover = app.findChild<QLabel*>("themeCrossFade");
    QVERIFY(cover);
    // The cover spans the whole app window and shows a picture of the old look.
    QCOMPARE(cover->geometry(), app.rect());
    QVERIFY(!cover->pixmap().isNull());
    auto* fade = cover->findChild<QPropertyAnimation*>("themeCrossFadeAnimation");
    QVERIFY(fade);
    QCOMPARE(fade->duration(), 200);
    QCOMPARE(fade->startValue().toDouble(), 1.0);
    QCOMPARE(fade->endValue().toDouble(), 0.0);
    QCOMPARE(fade->state(), QAbstractAnimation::Running);
    // The cover is removed once the fade ends.
    QTRY_VERIFY(!app.findChild<QWidget*>("themeCrossFade"));
    // Nothing changed, nothing fades.
    if (skin)
        app.appState()._handleSkinChanged(VelmoSkin::celadonScroll);
    else
        app.appState()._handleAppearanceChanged(VelmoAppearanceMode::dark);
    // Passing the same skin or appearance again creates no cover.
    QVERIFY(!app.findChild<QWidget*>("themeCrossFade"));
}

void TstDesktopReader::readPoemUsesTheDialectJustChosen_data() {
    QTest::addColumn<bool>("spaceBar");
    QTest::newRow("Read Poem button") << false;
    QTest::newRow("space bar") << true;
}

void TstDesktopReader::readPoemUsesTheDialectJustChosen() {
    QFETCH(bool, spaceBar);
    test::TestHttpServer server;
    // Any /api/tts request is answered with 300 bytes of audio.
    server.route("/api/tts", test::TestResponse::ok(QByteArray(300, 'm'), "audio/mpeg"));
    Screen sc("en", {}, server.baseUrl());
    auto player = std::make_shared<test::ScriptedAudioPlayer>();
    // The player is registered after the Screen is built and before anything is read.
    engine::plugins().registerAudioPlayer(player);
    QCOMPARE(sc.s()._ttsDialect, "zh-CN");
    // The notes request of the first poem has come and gone: no render is due.
    QTRY_COMPARE(server.countTo("/api/poem-notes"), 1);
    QTRY_VERIFY(!sc.s()._notesLoading);
    // The read-aloud menu: Cantonese, then stop; no render happens in between.
    sc.s().chooseReadAloud("dialect:zh-HK");
    QTRY_COMPARE(sc.s()._tts.state(), PoemPlaybackState::playing);
    QTest::mouseClick(sc.find("stopPoemButton"), Qt::LeftButton);
    QTRY_COMPARE(sc.s()._tts.state(), PoemPlaybackState::idle);
    // The log is cleared so that only requests from the second reading are counted.
    server.clearLog();

    if (spaceBar) {
        sc.shell->activateWindow();
        // Space on the desktop starts the poem, just as the button does.
        QTest::keyClick(sc.shell->desktop(), Qt::Key_Space);
    } else {
        QTest::mouseClick(sc.find("readPoemButton"), Qt::LeftButton);
    }
    QTRY_COMPARE(sc.s()._tts.state(), PoemPlaybackState::playing);
    // The Cantonese audio of the first reading, from the cache: nothing new was fetched.
    QCOMPARE(server.countTo("/api/tts"), 0);
    const QString chunk = sc.s()._tts.chunks().first().text;
    // The last file played is the cached zh-HK audio of the first chunk, named by its disk key.
    QVERIFY(player->plays().last().endsWith(VelmoTtsService::_diskKeyFor("zh-HK", chunk) + ".mp3"));
}

void TstDesktopReader::readAloudMenuIsInTheLanguageShown() {
    Screen sc("en");
    auto* button = sc.find<IconButton>("readAloudMenuButton");
    auto* menu = sc.find<QMenu>("readAloudMenu");
    // Each action is rendered as text=data, or as -- for a separator.
    auto texts = [menu] {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("--")
                                     : a->text() + QLatin1Char('=') + a->data().toString());
        return out;
    };
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    const QString stop = QStringLiteral("⏹ ") + I18nExtra::t("en", "stop") + QStringLiteral("=stop");
    const QStringList en = texts();
    // The six entries are three dialects, the translation, a separator and stop.
    QCOMPARE(en.size(), 6);
    QCOMPARE(en.mid(0, 3), QStringList({"CN · Mandarin (Xiaoxiao)=dialect:zh-CN",
                                        "TW · Taiwan Mandarin (HsiaoChen)=dialect:zh-TW",
                                        "HK · Cantonese (HiuMaan)=dialect:zh-HK"}));
    // Only the data of the translation entry is checked.
    QVERIFY2(en.at(3).endsWith("=trans"), qPrintable(en.at(3)));
    QCOMPARE(en.mid(4), QStringList({"--", stop}));
    menu->close();

    // Reached with Tab, the button takes Space: the menu opens and the poem is not read.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QTRY_VERIFY(menu->isVisible());
    // Space on the focused menu button opens the menu while reading stays idle.
    QCOMPARE(sc.s()._tts.state(), PoemPlaybackState::idle);
    menu->close();

    // Another language: the next opening lists its texts, once.
    sc.s()._switchLocale(localeForCode(sc.s()._locales, "zh-HK"), false);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(texts().first(), "CN · 晓晓普通话朗读原诗=dialect:zh-CN");
    QCOMPARE(texts().last(),
             QStringLiteral("⏹ ") + I18nExtra::t("zh-HK", "stop") + QStringLiteral("=stop"));
    // After the switch the menu again holds six entries, so the old actions were replaced rather
    // than added to.
    QCOMPARE(texts().size(), 6);
    menu->close();
}

// QTEST_MAIN defines main with a full QApplication, which the widget tests need; the member
// definitions after it compile as usual.
QTEST_MAIN(TstDesktopReader)
void TstDesktopReader::untranslatedPoemSaysSoAndCannotBePlayed_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("line");
    QTest::newRow("en") << "en"
                        << "No translation of this poem yet.";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "這首詩還沒有譯文。";
    QTest::newRow("ar") << "ar"
                        << "لا توجد ترجمة لهذه القصيدة بعد.";
}

void TstDesktopReader::untranslatedPoemSaysSoAndCannotBePlayed() {
    QFETCH(QString, locale);
    QFETCH(QString, line);
    Screen sc(locale);
    auto* translated = sc.find<KaraokeLabel>("translationText");
    auto* none = sc.find<QLabel>("noTranslation");
    auto* play = sc.find("translationPlay");
    // 静夜思 has an English translation, which every locale falls back to.
    QVERIFY(translated->isVisible());
    QVERIFY(!none->isVisible());
    QVERIFY(play->isEnabled());

    sc.tapRow(1); // 春晓: no translation in any language
    QCOMPARE(sc.s().currentPoem()->id, QStringLiteral("chunxiao"));
    QVERIFY(!translated->isVisible());
    QVERIFY(none->isVisible());
    QCOMPARE(none->text(), line);
    // With no translation the play button is disabled, so the click that follows starts nothing
    // and leaves no chunks.
    QVERIFY(!play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(sc.s()._tts.chunks().isEmpty());
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        sc.shell->grab().save(dir + "/no_translation_" + locale + ".png");

    sc.tapRow(0); // and back: the translation returns and can be played
    QVERIFY(translated->isVisible());
    QVERIFY(!none->isVisible());
    QVERIFY(play->isEnabled());
}

void TstDesktopReader::countLineFitsBesideTheLogo_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("note"); // the sign-up note in that language
    QTest::addColumn<bool>("noteShown");
    QTest::newRow("short note") << "en" << false << "No sign-up" << true;
    QTest::newRow("long note") << "en" << false << "Ohne Anmeldung und ganz ohne Konto" << false;
    QTest::newRow("long note, right to left") << "ar" << true << "بدون تسجيل ولا حساب على الإطلاق" << false;
}

void TstDesktopReader::countLineFitsBesideTheLogo() {
    QFETCH(QString, code);
    QFETCH(bool, rtl);
    QFETCH(QString, note);
    QFETCH(bool, noteShown);
    Screen sc(code);
    // A copy of the active locale gets the row's noLoginBadge and is then switched to, so each row
    // sets the note's length.
    LocaleItem item = sc.s()._activeLocale;
    QCOMPARE(item.rtl, rtl);
    item.ui.insert(QStringLiteral("noLoginBadge"), note);
    sc.s()._switchLocale(item, false);
    // sidebarCount holds the poem count and, when there is room, the note beside it.
    auto* count = sc.find<QLabel>("sidebarCount");
    QVERIFY(count);
    // Never cut off at the sidebar's edge: the line fits the label, and the
    // count comes whole whether or not the note has room beside it.
    QVERIFY(count->fontMetrics().horizontalAdvance(count->text()) <= count->contentsRect().width());
    QVERIFY2(count->text().startsWith(QString::number(sc.s()._poems.size()) + " "),
             qPrintable(count->text()));
    // The short note fits beside the count, while the two long ones do not, in either direction.
    QCOMPARE(count->text().contains(note), noteShown);
    // What gave way stays at hand.
    QCOMPARE(count->toolTip().contains(note), !noteShown);
}

#include "tst_desktop_reader.moc"
