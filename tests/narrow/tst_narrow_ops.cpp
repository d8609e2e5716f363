// The narrow layout's operations on the main-screen state, without a window.
#include "app/core/state/home_shell_state.h"
#include "app/core/state/mobile_cells.h"
#include "app/core/utils/web_url.h"
#include "app/ui/narrow/narrow_grid_layout.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/temp_env.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Three poems with simplified lines only. jingyesi has two lines of 12 characters each, marks
// included, and is the first poem.
const QByteArray kCorpus = R"([
  {"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "authorSc": "李白", "dynastySc": "唐五代",
   "form": "唐诗", "theme": "思乡怀远", "emotion": "思乡惆怅",
   "linesSc": ["床前明月光，疑是地上霜。", "举头望明月，低头思故乡。"]},
  {"id": "chunxiao", "slug": "chunxiao", "titleSc": "春晓", "authorSc": "孟浩然", "dynastySc": "唐五代",
   "form": "唐诗", "theme": "山水田园", "emotion": "闲适",
   "linesSc": ["春眠不觉晓，处处闻啼鸟。"]},
  {"id": "song", "slug": "song", "titleSc": "宋词", "authorSc": "苏轼", "dynastySc": "宋金",
   "form": "宋词", "theme": "咏物", "emotion": "豪放",
   "linesSc": ["明月几时有，把酒问青天。"]}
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
// Two locales are enough for the fixture: zh-CN, which the tests use, and en.
const QByteArray kCatalogue = R"([
  {"code": "zh-CN", "slug": "zh-cn"},
  {"code": "en", "slug": "en"}
])";

// The assets are written before loadState, so the state loads this small corpus, lexicon and
// catalogue instead of the bundled ones.
struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShellState s;
    explicit Fixture(const QStringList& savedBookmarks = {}) {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        // A global setting, reset to an empty URL for each fixture.
        WebUrl::setBaseAddress(QUrl());
        plugins.prefs->m_values.insert(prefkeys::locale, QStringLiteral("zh-CN"));
        // The bookmarks preference is written only when the list is not empty, so a default
        // fixture has no stored key at all.
        if (!savedBookmarks.isEmpty())
            plugins.prefs->m_values.insert(prefkeys::bookmarks, savedBookmarks);
        test::loadState(s, env);
    }
    // Reads back the bookmarks written to the fake preferences; std::get throws unless a string
    // list is stored there.
    QStringList storedBookmarks() const {
        return std::get<QStringList>(plugins.prefs->m_values.value(prefkeys::bookmarks));
    }
    // Builds the grid rows for the current poem. Horizontal cell keys contain "_mh_" and vertical
    // ones "_mv_".
    QList<reader::MobileRow> rows(bool vertical) const {
        return reader::buildMobileRows(s, *s.currentPoem(), vertical);
    }
};

QStringList ids(const QList<Poem>& poems) {
    QStringList out;
    for (const Poem& p : poems)
        out << p.id;
    return out;
}

} // namespace

class TstNarrowOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodyFontSizeStaysInRange_data();
    void bodyFontSizeStaysInRange();
    void tabAndSegmentAreClamped();
    void shortLinesGiveOneRowPerLine();
    void verticalGivesOneColumnPerLineWithLineStarts();
    void reciteMasksEveryAnnotatedCharacter();
    void tapOnUnannotatedCellDoesNothing();
    void tapOffersWordFromNeighbour_data();
    void tapOffersWordFromNeighbour();
    void tapRevealsOnlyItsOwnLayout();
    void repeatedCharacterIsSelectedEverywhere();
    void authorTagSetsOnlyAuthorAndOpensLibrary();
    void rowAtOffset();
    void bookmarksInCorpusOrderAndRemoved();
    void staleBookmarkIsNeitherListedNorDropped();
    void removingEveryBookmarkStoresEmptyList();
    void bookmarkOpenedWhileFilteredOutResetsFilters();
    void rowsShrinkToFitAndShortOnesCentre();
    void columnsReadFromTheRight();
};

// The body size moves in steps of 1 and stays between 13.5 and 20, so 19.5 plus 1 stops at 20.
void TstNarrowOps::bodyFontSizeStaysInRange_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("expected");
    QTest::newRow("A+ from default") << 15.5 << 1 << 16.5;
    QTest::newRow("A- from default") << 15.5 << -1 << 14.5;
    QTest::newRow("A+ at 20") << 20.0 << 1 << 20.0;
    QTest::newRow("A- at 13.5") << 13.5 << -1 << 13.5;
    QTest::newRow("A+ at 19.5 clamps") << 19.5 << 1 << 20.0;
}

void TstNarrowOps::bodyFontSizeStaysInRange() {
    QFETCH(double, start);
    QFETCH(int, direction);
    QFETCH(double, expected);
    HomeShellState s;
    s._bodyFontSize = start;
    QSignalSpy changed(&s, &HomeShellState::changed);
    s.stepBodyFontSize(direction);
    QCOMPARE(s._bodyFontSize, expected);
    // changed is emitted once even when the size is already at a limit and does not move.
    QCOMPARE(changed.count(), 1);
}

void TstNarrowOps::tabAndSegmentAreClamped() {
    HomeShellState s;
    s.setMobileTab(2);
    QCOMPARE(s._mobileTab, 2);
    s.setMobileTab(9);
    // The tab is clamped to 0 to 3, so 9 becomes 3 and -1 becomes 0.
    QCOMPARE(s._mobileTab, 3);
    s.setMobileTab(-1);
    QCOMPARE(s._mobileTab, 0);
    s.setMobileSegment(1);
    QCOMPARE(s._mobileSegment, 1);
    s.setMobileSegment(5);
    // An out-of-range segment falls back to 0, not to the nearest end as the tab does.
    QCOMPARE(s._mobileSegment, 0);
}

void TstNarrowOps::shortLinesGiveOneRowPerLine() {
    Fixture f;
    const auto rows = f.rows(false);
    // Each line fits in one row. Keys follow the pattern poem id, "_mh_", row, "_", column.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].cells.size(), 12);
    QCOMPARE(rows[0].cells[0].key, QStringLiteral("jingyesi_mh_0_0"));
    QCOMPARE(rows[1].cells[3].key, QStringLiteral("jingyesi_mh_1_3"));
    // Offsets run on from the row start by each character's length.
    QCOMPARE(rows[1].cells[3].offset, rows[1].start + 3);
}

void TstNarrowOps::verticalGivesOneColumnPerLineWithLineStarts() {
    Fixture f;
    const auto rows = f.rows(true);
    const PoemSpokenData spoken = f.s._buildPoemSpokenData(*f.s.currentPoem(), f.s._activeLocale);
    QCOMPARE(rows.size(), 2);
    // Vertical columns start at the same offsets as the spoken data's line starts, so highlights
    // map to columns the same way they map to rows.
    QCOMPARE(rows[0].start, spoken.lineStarts.value(0));
    QCOMPARE(rows[1].start, spoken.lineStarts.value(1));
    QCOMPARE(rows[1].cells[0].key, QStringLiteral("jingyesi_mv_1_0"));
}

void TstNarrowOps::reciteMasksEveryAnnotatedCharacter() {
    Fixture f;
    // Counts masked cells. It returns -1 as soon as an unannotated cell is masked, which fails
    // every comparison below.
    auto maskedCount = [&f] {
        int masked = 0;
        for (const auto& row : f.rows(false))
            for (const auto& cell : row.cells) {
                // Punctuation and unknown characters are never masked.
                if (!cell.annotation.isAnnotated() && cell.masked)
                    return -1;
                masked += cell.masked;
            }
        return masked;
    };
    f.s.setReciteMode(true);
    const int all = maskedCount();
    int annotated = 0;
    for (const auto& row : f.rows(false))
        for (const auto& cell : row.cells)
            annotated += cell.annotation.isAnnotated();
    QCOMPARE(all, annotated);
    QVERIFY(all > 0);
    // Tapping cell (0, 0), 床, reveals it, leaving one fewer masked cell.
    f.s.tapMobileCell(false, 0, 0);
    QCOMPARE(maskedCount(), all - 1);
    // Off and on again: everything is hidden again.
    f.s.setReciteMode(false);
    QCOMPARE(maskedCount(), 0);
    f.s.setReciteMode(true);
    QCOMPARE(maskedCount(), all);
}

void TstNarrowOps::tapOnUnannotatedCellDoesNothing() {
    Fixture f;
    const auto before = f.s._inspectedChar;
    QSignalSpy changed(&f.s, &HomeShellState::changed);
    // Index 5 is the comma, index 99 lies past the row's end, and row 7 lies past the poem's two
    // rows; none of them emits changed or reveals anything.
    f.s.tapMobileCell(false, 0, 5); // "，"
    f.s.tapMobileCell(false, 0, 99);
    f.s.tapMobileCell(false, 7, 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.s._revealedChars.isEmpty());
    // The inspected character set at load must be unchanged.
    QCOMPARE(f.s._inspectedChar->character, before->character);
}

// The phrase is the tapped character joined with the next cell when that cell is annotated, else
// with the previous annotated cell, else the character alone.
void TstNarrowOps::tapOffersWordFromNeighbour_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("phrase");
    // 床前明月光，疑是地上霜。
    QTest::newRow("next annotated") << 0 << "床"
                                    << "床前";
    // 光 at index 4 is followed by "，", so the phrase is the previous 月 joined with 光: 月光.
    QTest::newRow("last before a comma takes the previous") << 4 << "光"
                                                            << "月光";
    // 疑 is followed by 是, which is not in the lexicon, and preceded by "，", so the phrase is 疑
    // alone.
    QTest::newRow("next and previous unannotated") << 6 << "疑"
                                                   << "疑";
}

void TstNarrowOps::tapOffersWordFromNeighbour() {
    QFETCH(int, index);
    QFETCH(QString, character);
    QFETCH(QString, phrase);
    Fixture f;
    f.s.tapMobileCell(false, 0, index);
    QCOMPARE(f.s._inspectedChar->character, character);
    QCOMPARE(f.s._inspectedPhrase, phrase);
    // Revealed even outside recite mode.
    QVERIFY(f.s._revealedChars.contains("jingyesi_mh_0_" + QString::number(index)));
}

void TstNarrowOps::tapRevealsOnlyItsOwnLayout() {
    Fixture f;
    f.s.setReciteMode(true);
    // The tap is made in the vertical layout, so only the "_mv_" key is revealed and the same
    // character in the horizontal grid stays masked.
    f.s.tapMobileCell(true, 0, 1);
    QVERIFY(f.s._revealedChars.contains("jingyesi_mv_0_1"));
    QVERIFY(f.rows(false)[0].cells[1].masked);
    QVERIFY(!f.rows(true)[0].cells[1].masked);
}

void TstNarrowOps::repeatedCharacterIsSelectedEverywhere() {
    Fixture f;
    f.s.tapMobileCell(false, 0, 3); // 月
    int selected = 0;
    for (const auto& row : f.rows(false))
        for (const auto& cell : row.cells)
            selected += cell.selected;
    QCOMPARE(selected, 2); // 明月光 and 望明月
}

void TstNarrowOps::authorTagSetsOnlyAuthorAndOpensLibrary() {
    Fixture f;
    f.s._setEraFilter(QStringLiteral("唐五代"));
    f.s._themeFilter = QStringLiteral("思乡怀远");
    f.s._selectedIndex = 0;
    // The tag sets only the author filter, keeps the theme and era, leaves dynasty and emotion
    // unset, switches to the library tab and keeps the selected index.
    f.s._filterByPoemTag(CategoryFilter::author, *f.s.currentPoem(), true);
    QCOMPARE(f.s._authorFilter, std::optional<QString>(QStringLiteral("李白")));
    QCOMPARE(f.s._themeFilter, std::optional<QString>(QStringLiteral("思乡怀远")));
    QCOMPARE(f.s._eraFilter, QStringLiteral("唐五代"));
    QVERIFY(!f.s._dynastyFilter && !f.s._emotionFilter);
    QCOMPARE(f.s._mobileTab, 1);
    QCOMPARE(f.s._selectedIndex, 0);
}

void TstNarrowOps::rowAtOffset() {
    Fixture f;
    const auto rows = f.rows(false);
    // A row owns offsets from its start up to, but not including, start plus length: the offset
    // just before row 1 belongs to row 0, and the end of the last row belongs to no row.
    QCOMPARE(reader::mobileRowAt(rows, rows[1].start), std::optional<int>(1));
    QCOMPARE(reader::mobileRowAt(rows, rows[1].start - 1), std::optional<int>(0));
    QCOMPARE(reader::mobileRowAt(rows, rows[1].start + rows[1].length), std::nullopt);
}

void TstNarrowOps::bookmarksInCorpusOrderAndRemoved() {
    Fixture f({"song", "jingyesi"});
    // The list follows corpus order, not the saved order.
    QCOMPARE(ids(f.s.bookmarkedPoems()), (QStringList{"jingyesi", "song"}));
    QSignalSpy changed(&f.s, &HomeShellState::changed);
    f.s.removeBookmark(QStringLiteral("song"));
    // Removing a bookmark emits one change and writes the shortened list to the preferences.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ids(f.s.bookmarkedPoems()), QStringList{"jingyesi"});
    QCOMPARE(f.storedBookmarks(), QStringList{"jingyesi"});
}

void TstNarrowOps::staleBookmarkIsNeitherListedNorDropped() {
    Fixture f({"gone", "chunxiao"});
    // The id "gone" is in no corpus poem, so it is not listed, but it is still kept in storage
    // when another bookmark is removed.
    QCOMPARE(ids(f.s.bookmarkedPoems()), QStringList{"chunxiao"});
    f.s.removeBookmark(QStringLiteral("chunxiao"));
    QCOMPARE(f.storedBookmarks(), QStringList{"gone"});
    QVERIFY(f.s.bookmarkedPoems().isEmpty());
}

void TstNarrowOps::removingEveryBookmarkStoresEmptyList() {
    Fixture f; // the first poem is bookmarked in memory only
    QCOMPARE(ids(f.s.bookmarkedPoems()), QStringList{"jingyesi"});
    QVERIFY(!f.plugins.prefs->m_values.contains(prefkeys::bookmarks));
    f.s.removeBookmark(QStringLiteral("jingyesi"));
    // Even a bookmark that was never stored is written back as an empty list once it is removed.
    QCOMPARE(f.storedBookmarks(), QStringList{});
}

void TstNarrowOps::bookmarkOpenedWhileFilteredOutResetsFilters() {
    Fixture f({"song"});
    f.s._setEraFilter(QStringLiteral("唐五代"));
    f.s.setMobileTab(2);
    const Poem song = f.s.bookmarkedPoems().first();
    // song is from 宋金, so the era filter 唐五代 hides it. Opening it resets the era to 全部 and
    // switches to the reading tab.
    f.s._selectPoemAndRead(song, f.s._activeLocale, f.s._filteredPoems());
    QCOMPARE(f.s._eraFilter, QStringLiteral("全部"));
    QCOMPARE(f.s.currentPoem()->id, QStringLiteral("song"));
    QCOMPARE(f.s._mobileTab, 0);
}

void TstNarrowOps::rowsShrinkToFitAndShortOnesCentre() {
    // Two rows: 10 cells of 30 with gaps of 3 (327 wide), and 2 cells of 30 (33 wide).
    const QList<QList<double>> widths = {QList<double>(10, 30.0), {30.0, 30.0}};
    const QList<QList<double>> gaps = {QList<double>(10, 3.0), {3.0, 3.0}};
    // 200 is the width available. Row 0 is 10 × 30 + 9 × 3 = 327 wide, because the gap after the
    // last cell does not count, so it is scaled by 200 / 327 to fill 200 exactly.
    const NarrowGridGeometry g = layoutNarrowRows(widths, gaps, 40, 200);
    QCOMPARE(g.rowRects.size(), 2);
    QVERIFY(qFuzzyCompare(g.rowRects[0].width(), 200.0));
    QVERIFY(qFuzzyCompare(g.scales[0], 200.0 / 327.0));
    QCOMPARE(g.scales[1], 1.0);
    // Row 1 is 30 + 3 + 30 = 63 wide and keeps scale 1. It is centred at (200 - 63) / 2 = 68.5.
    QCOMPARE(g.rowRects[1].width(), 63.0);
    QCOMPARE(g.rowRects[1].left(), (200 - 63) / 2.0);
    // Never wrapped: one row per clause, 12 apart.
    QCOMPARE(g.rowRects[1].top(), g.rowRects[0].bottom() + narrowspacing::rowGap);
    // No cell may leave the 0 to 200 band; the small margin absorbs rounding from the scale.
    for (const GridCellBox& box : g.cells)
        QVERIFY(box.rect.right() <= 200.001 && box.rect.left() >= 0);
}

void TstNarrowOps::columnsReadFromTheRight() {
    const QList<QList<double>> widths = {{30, 30, 30}, {30, 30}};
    const NarrowGridGeometry g = layoutNarrowColumns(widths, 40, 0);
    // The first column ends at the right edge, 72, and the second lies to its left.
    QCOMPARE(g.size.width(), 72.0);
    QVERIFY(g.rowRects[0].left() > g.rowRects[1].left());
    QCOMPARE(g.rowRects[0].right(), 72.0);
    // The height 120 equals three cells of 40, the longest column.
    QCOMPARE(g.size.height(), 120.0);
    // Cells of a column touch.
    QCOMPARE(g.cells[1].rect.top(), g.cells[0].rect.bottom());
}

// A full application object is created because the layout helpers may use fonts and other GUI
// state.
QTEST_MAIN(TstNarrowOps)
#include "tst_narrow_ops.moc"
