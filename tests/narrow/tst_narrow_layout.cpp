// The narrow layout offscreen: tabs, header, width limits, and resizing
// across the desktop width.
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/home_shell.h"
#include "app/ui/narrow/narrow_bookmarks_view.h"
#include "app/ui/narrow/narrow_library_view.h"
#include "app/ui/narrow/narrow_poem_grid.h"
#include "app/ui/narrow/narrow_reading_view.h"
#include "app/ui/narrow/narrow_shell.h"
#include "app/ui/narrow/narrow_widgets.h"
#include "app/ui/share/share_card_dialog.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace velmo;

namespace {

// Members are built in declaration order, so the environment and the fake plugins exist before the
// shell is constructed and are destroyed after it.
struct Shell {
    test::TempEnv env; // the bundled assets of the source tree
    test::FakePlugins plugins;
    HomeShell shell{VelmoSkin::ricePaper, VelmoAppearanceMode::light, {}, {}};
    // Defaults to a phone size of 420 by 860. The locale preference is written before start(), so
    // the shell loads in zh-CN.
    explicit Shell(QSize size = {420, 860}) {
        plugins.prefs->m_values.insert(prefkeys::locale, QStringLiteral("zh-CN"));
        shell.resize(size);
        shell.show();
        QSignalSpy loaded(&shell, &HomeShell::loaded);
        shell.start();
        // Waits up to 10 seconds for the loaded signal, then lets the layout settle.
        loaded.wait(10000);
        settle();
    }
    // 30 ms of event loop lets queued layout passes and deferred updates run before the next
    // check.
    void settle() { QTest::qWait(30); }
    void resize(int w, int h = 860) {
        shell.resize(w, h);
        settle();
    }
    HomeShellState& state() { return shell.state(); }
    NarrowShell* narrow() { return shell.narrow(); }
    // Searches only under the narrow shell, by object name; the result is null when no widget of
    // type T has that name.
    template <typename T = QWidget> T* find(const char* name) {
        return narrow()->findChild<T*>(QLatin1String(name));
    }
    void click(QWidget* w) {
        // A missing or hidden widget fails the test, with its object name (or "missing widget") in
        // the message.
        QVERIFY2(w && w->isVisible(), w ? qPrintable(w->objectName()) : "missing widget");
        // Clicks the widget's centre and then settles, so state changes caused by the click are
        // visible to the next check.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }
};

} // namespace

class TstNarrowLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheReadingTab();
    void bottomNavigationSwitchesTabs();
    void tabsAndTogglesSurviveResizingAcross900();
    void bodyIsLimitedFrom600_data();
    void bodyIsLimitedFrom600();
    void verticalLayoutOpensAtItsRightEnd();
    void translationCardSwitchesAndResizes();
    void metaTagOpensFilteredLibrary();
    void libraryRowOpensPoemForReading();
    void bookmarksTabListsAndRemoves();
    void headerBookmarkAndShare();
    void settingsTabHostsThePage();
    void followsTheRowBeingRead();
    void cellTapSelectsAndUnderlines();
};

void TstNarrowLayout::opensOnTheReadingTab() {
    Shell s;
    QCOMPARE(s.shell.currentLayout(), ShellLayout::narrow);
    // Index 0 of the body stack is the reading page.
    QCOMPARE(s.narrow()->body()->currentIndex(), 0);
    // Nothing in the layout asks for more than a phone's width.
    QVERIFY2(s.narrow()->minimumSizeHint().width() <= 320,
             qPrintable(QString::number(s.narrow()->minimumSizeHint().width())));
    // Each tab page must also fit in 320, not just the shell as a whole.
    for (QWidget* page :
         {static_cast<QWidget*>(s.narrow()->reading()), static_cast<QWidget*>(s.narrow()->library()),
          static_cast<QWidget*>(s.narrow()->bookmarks())})
        QVERIFY2(page->minimumSizeHint().width() <= 320,
                 qPrintable(page->objectName() + QString::number(page->minimumSizeHint().width())));
    const auto poem = s.state().currentPoem();
    QCOMPARE(s.find<QLabel>("narrowPoemTitle")->text(), poem->titleFor(s.state()._activeLocale));
    QVERIFY(s.find("narrowPoemGrid")->isVisible());
    QVERIFY(s.find("narrowTranslationCard")->isVisible());
    // The header and the bottom navigation have fixed heights of 50 and 62.
    QCOMPARE(s.find("narrowHeader")->height(), 50);
    QCOMPARE(s.find("narrowBottomNav")->height(), 62);
    // The grid fits the width: nothing sticks out of its scroll area.
    auto* grid = s.narrow()->reading()->grid();
    QVERIFY(grid->width() <= s.narrow()->reading()->gridScroll()->viewport()->width());
}

void TstNarrowLayout::bottomNavigationSwitchesTabs() {
    Shell s;
    const char* names[] = {"narrowReadingView", "narrowLibraryView", "narrowBookmarksView",
                           "mobileSettingsScroll"};
    // The order 1, 2, 3, 0 leaves every tab once and ends back on reading. names is indexed by tab
    // number.
    for (int i : {1, 2, 3, 0}) {
        s.click(s.find(qPrintable(QStringLiteral("navDest_%1").arg(i))));
        QCOMPARE(s.state()._mobileTab, i);
        QCOMPARE(s.narrow()->body()->currentWidget()->objectName(), QLatin1String(names[i]));
        // Exactly one destination, the current one, is shown as selected.
        for (int j = 0; j < 4; ++j)
            QCOMPARE(s.find<NavDestination>(qPrintable(QStringLiteral("navDest_%1").arg(j)))->isSelected(),
                     i == j);
    }
}

// The switch happens at 900: 1280 gives the desktop layout and 899 the narrow one. The chosen tab
// and the vertical toggle must both survive the round trip.
void TstNarrowLayout::tabsAndTogglesSurviveResizingAcross900() {
    Shell s;
    s.click(s.find("mobileChip_vertical"));
    s.click(s.find("navDest_2"));
    QVERIFY(s.state()._vertical);
    s.resize(1280, 800);
    QCOMPARE(s.shell.currentLayout(), ShellLayout::desktop);
    s.resize(899, 800);
    QCOMPARE(s.shell.currentLayout(), ShellLayout::narrow);
    QCOMPARE(s.narrow()->body()->currentIndex(), 2);
    s.click(s.find("navDest_0"));
    QVERIFY(s.find<Chip>("mobileChip_vertical")->isSelected());
    QVERIFY(s.state()._vertical);
}

// The body is capped at 700 wide once the window is 600 or wider; below the cap it takes the full
// width.
void TstNarrowLayout::bodyIsLimitedFrom600_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bodyWidth");
    QTest::newRow("580 uses the full width") << 580 << 580;
    QTest::newRow("650 is narrower than the limit") << 650 << 650;
    QTest::newRow("860 is centred at 700") << 860 << 700;
}

void TstNarrowLayout::bodyIsLimitedFrom600() {
    QFETCH(int, width);
    QFETCH(int, bodyWidth);
    Shell s({width, 800});
    QCOMPARE(s.shell.currentLayout(), ShellLayout::narrow);
    QWidget* body = s.narrow()->body();
    QCOMPARE(body->width(), bodyWidth);
    // The body is centred: at 860 it starts at (860 - 700) / 2 = 80.
    QCOMPARE(body->mapTo(s.narrow(), QPoint(0, 0)).x(), (width - bodyWidth) / 2);
    QWidget* header = s.find("narrowHeaderContent");
    // The header content has side padding of 20 from 600 up and 12 below, or centres a 720-wide
    // band when that is larger. At 860 that is max(20, 70) = 70, at 650 it is 20, and at 580 it is
    // 12.
    const int side = width >= 600 ? 20 : 12;
    QCOMPARE(header->mapTo(s.narrow(), QPoint(0, 0)).x(), std::max(side, (width - 720) / 2));
}

void TstNarrowLayout::verticalLayoutOpensAtItsRightEnd() {
    Shell s({320, 700});
    s.click(s.find("mobileChip_vertical"));
    QTest::qWait(50);
    QScrollBar* bar = s.narrow()->reading()->gridScroll()->horizontalScrollBar();
    // In the vertical layout the first line is the rightmost column, so the scroll bar opens at
    // its maximum.
    QCOMPARE(bar->value(), bar->maximum());
    // The first line is the rightmost column.
    auto* grid = s.narrow()->reading()->grid();
    // The column order can only be checked when the poem has at least two lines.
    if (grid->content().rows.size() > 1)
        QVERIFY(grid->rowRect(0).left() > grid->rowRect(1).left());
}

// Segment 0 is the translation page and segment 1 the appreciation page; each font button steps
// the body size by one.
void TstNarrowLayout::translationCardSwitchesAndResizes() {
    Shell s;
    QVERIFY(s.find("mobileTranslationPage")->isVisible());
    QVERIFY(!s.find("mobileAppreciationPage")->isVisible());
    s.click(s.find("segTab_1"));
    QCOMPARE(s.state()._mobileSegment, 1);
    QVERIFY(s.find("mobileAppreciationPage")->isVisible());
    QVERIFY(!s.find("mobileTranslationPage")->isVisible());
    s.click(s.find("segTab_0"));
    const double before = s.state()._bodyFontSize;
    s.click(s.find("mobileFontLarger"));
    QCOMPARE(s.state()._bodyFontSize, before + 1);
    s.click(s.find("mobileFontSmaller"));
    s.click(s.find("mobileFontSmaller"));
    // One step up and two down leave the size one below where it started.
    QCOMPARE(s.state()._bodyFontSize, before - 1);
}

void TstNarrowLayout::metaTagOpensFilteredLibrary() {
    Shell s;
    const QString author = s.state().currentPoem()->authorSc;
    // The author tag switches to the library tab (1) and filters by the poem's simplified author
    // name.
    s.click(s.find("mobileTag_author"));
    QCOMPARE(s.state()._mobileTab, 1);
    QCOMPARE(s.state()._authorFilter, std::optional<QString>(author));
    auto* chip = s.find<Chip>("mobileFilterChip_author");
    QVERIFY(chip && chip->isVisible());
    // The narrow chip shows the value alone.
    QCOMPARE(chip->text(), author);
    s.click(s.find("mobileClearFiltersChip"));
    QVERIFY(!s.state()._authorFilter);
}

void TstNarrowLayout::libraryRowOpensPoemForReading() {
    Shell s;
    s.click(s.find("navDest_1"));
    auto* list = s.find<QListView>("mobilePoemList");
    QVERIFY(list->model()->rowCount() > 2);
    // Library rows are 68 tall.
    QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), 68);
    const QRect row = list->visualRect(list->model()->index(2, 0));
    // Clicking the third row opens it on the reading tab with selected index 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    s.settle();
    QCOMPARE(s.state()._mobileTab, 0);
    QCOMPARE(s.state()._selectedIndex, 2);
    // The keyboard opens a row too.
    s.click(s.find("navDest_1"));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    s.settle();
    QCOMPARE(s.state()._mobileTab, 0);
    QCOMPARE(s.state()._selectedIndex, 1);

    // From the search box: Down steps into the results, Enter opens the row in
    // focus, else the first result; Esc empties the box.
    s.click(s.find("navDest_1"));
    auto* box = s.find<QLineEdit>("mobileSearchBox");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("libai"));
    // The list of the whole query, not of one typed on the way ("li", "lib").
    QTRY_COMPARE(s.state()._searchQuery, QStringLiteral("libai"));
    s.settle();
    QTRY_VERIFY(list->model()->rowCount() > 2);
    const QString first = list->model()->index(0, 0).data().toString();
    const QString second = list->model()->index(1, 0).data().toString();
    // With no current row, Down from the box must land on row 0.
    list->setCurrentIndex({});
    QTest::keyClick(box, Qt::Key_Down);
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), 0);
    // Down moves to row 1, so Return opens the second result.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    s.settle();
    QCOMPARE(s.state()._mobileTab, 0);
    QCOMPARE(s.state().currentPoem()->titleSc, second);
    // The search box and the list are looked up again by name before they are used.
    s.click(s.find("navDest_1"));
    box = s.find<QLineEdit>("mobileSearchBox");
    box->setFocus();
    list = s.find<QListView>("mobilePoemList");
    // With no current row in the list, Return in the box opens the first result.
    list->setCurrentIndex({});
    QTest::keyClick(box, Qt::Key_Return);
    s.settle();
    QCOMPARE(s.state()._mobileTab, 0);
    QCOMPARE(s.state().currentPoem()->titleSc, first);
    s.click(s.find("navDest_1"));
    box = s.find<QLineEdit>("mobileSearchBox");
    // Escape empties both the box and the state's query.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(box->text().isEmpty());
    QVERIFY(s.state()._searchQuery.isEmpty());
}

void TstNarrowLayout::bookmarksTabListsAndRemoves() {
    Shell s;
    s.click(s.find("navDest_2"));
    auto* view = s.narrow()->bookmarks();
    QCOMPARE(view->cards().size(), 1); // the first poem, bookmarked in memory
    auto* card = view->cards().first();
    // Removing the only card empties the bookmarks in state, shows the empty label and stores an
    // empty list.
    s.click(card->removeButton());
    QTest::qWait(20);
    QVERIFY(s.state()._bookmarks.isEmpty());
    auto* empty = s.find<QLabel>("bookmarksEmpty");
    QVERIFY(empty->isVisible());
    // The empty label uses the locale's text for navBookmarks, falling back to 收藏.
    QCOMPARE(empty->text(), s.state()._activeLocale.t("navBookmarks", "收藏"));
    // std::get throws if the stored preference is not a string list, so this also checks the
    // stored type.
    QCOMPARE(std::get<QStringList>(s.plugins.prefs->m_values.value(prefkeys::bookmarks)), QStringList{});
}

void TstNarrowLayout::headerBookmarkAndShare() {
    Shell s;
    const QString id = s.state().currentPoem()->id;
    const bool was = s.state()._bookmarks.contains(id);
    // The header button toggles the current poem's bookmark; the icon is filled exactly when the
    // poem is now bookmarked.
    s.click(s.find("headerBookmark"));
    QCOMPARE(s.state()._bookmarks.contains(id), !was);
    QCOMPARE(s.find<IconButton>("headerBookmark")->iconKind(), was ? Icon::bookmark : Icon::bookmarkFilled);
    // The search button opens the library tab and puts focus in its search box.
    s.click(s.find("headerSearch"));
    QCOMPARE(s.state()._mobileTab, 1);
    QVERIFY(s.find("mobileSearchBox")->hasFocus());
    QSignalSpy share(s.narrow(), &NarrowShell::shareRequested);
    // Share emits shareRequested once and opens a share card dialog in the window; the dialog is
    // closed so it does not outlive the test.
    s.click(s.find("headerShare"));
    QCOMPARE(share.count(), 1);
    // The share card opens over the window.
    auto* dialog = s.narrow()->window()->findChild<ShareCardDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->close();
}

void TstNarrowLayout::settingsTabHostsThePage() {
    Shell s;
    s.click(s.find("navDest_3"));
    // Tab 3 shows the settings page inside the mobileSettingsScroll area.
    QWidget* page = s.narrow()->settingsPage();
    QVERIFY(page && page->isVisible());
    auto* scroll = s.find<QScrollArea>("mobileSettingsScroll");
    QVERIFY(scroll->isAncestorOf(page));
    // A new factory replaces the page.
    s.narrow()->setSettingsPageFactory([](QWidget* parent) {
        auto* w = new QLabel(QStringLiteral("page"), parent);
        w->setObjectName(QStringLiteral("customSettings"));
        return w;
    });
    s.settle();
    QVERIFY(s.find("customSettings") && s.find("customSettings")->isVisible());
}

void TstNarrowLayout::followsTheRowBeingRead() {
    Shell s({420, 420}); // short, so the page has to scroll
    auto* view = s.narrow()->reading();
    auto* grid = view->grid();
    const auto& rows = grid->content().rows;
    QVERIFY(rows.size() >= 2);
    // The last row is used so that lighting it needs a scroll on the short page.
    const int last = int(rows.size()) - 1;
    const int start = rows[last].start;
    // The highlight is in the poem section and starts at the last row's start offset.
    view->onHighlight(KaraokeHighlight{"poem", start, start + 5, start, start + 1});
    QVERIFY(grid->cellLit(last, 0));
    QVERIFY(!grid->cellLit(0, 0));
    // The row start is recorded as the last offset scrolled to.
    QCOMPARE(s.state()._lastAutoScrollOffset, start);
    // Eased over 320 ms to put the row at a third of the page.
    QTRY_VERIFY_WITH_TIMEOUT(view->verticalScrollBar()->value() > 0, 2000);
    // The same row again claims nothing.
    view->onHighlight(KaraokeHighlight{"poem", start, start + 5, start + 1, start + 2});
    QCOMPARE(s.state()._lastAutoScrollOffset, start);
    // Another section lights no poem cell.
    view->onHighlight(KaraokeHighlight{"translation", 0, 4, 0, 2});
    QVERIFY(!grid->cellLit(last, 0));
}

void TstNarrowLayout::cellTapSelectsAndUnderlines() {
    Shell s;
    auto* grid = s.narrow()->reading()->grid();
    const auto& rows = grid->content().rows;
    // The second annotated character of the first row.
    int index = -1;
    // The search starts at cell 1 and stops at the first annotated cell after it, so the tapped
    // cell is never cell 0.
    for (int i = 1; i < rows[0].cells.size() && index < 0; ++i)
        if (rows[0].cells[i].annotation.isAnnotated())
            index = i;
    QVERIFY(index > 0);
    const QString ch = rows[0].cells[index].character;
    // cellRect is in floating point; its centre is rounded to a point for the click.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(0, index).center().toPoint());
    s.settle();
    // One tap sets the inspected character, reveals the cell's key and marks the cell as selected
    // in the rebuilt grid.
    QCOMPARE(s.state()._inspectedChar->character, ch);
    QVERIFY(s.state()._revealedChars.contains(rows[0].cells[index].key));
    QVERIFY(grid->content().rows[0].cells[index].selected);
}

QTEST_MAIN(TstNarrowLayout)
#include "tst_narrow_layout.moc"
