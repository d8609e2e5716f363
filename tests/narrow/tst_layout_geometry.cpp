// Both layouts at the widths people use: every visible widget lies inside its
// parent, so nothing is cut off at the window's edge or under a neighbour.
#include "app/core/state/home_shell_state.h"
#include "app/ui/home_shell.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QAbstractScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// The scroll area whose viewport holds w, if any.
const QAbstractScrollArea* scrollingParent(const QWidget* w) {
    // The content widget of a scroll area has the viewport as its parent and the area as its
    // grandparent.
    const QWidget* parent = w->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    // The area is returned only when w's parent is exactly the area's viewport, so other children
    // of the area, such as its scroll bars, are checked like ordinary widgets.
    return area && area->viewport() == parent ? area : nullptr;
}

// Lists every visible, non-window descendant of root whose geometry does not fit inside its
// parent's rect, each with its name, class, geometry and parent size; an empty list means the
// layout passes.
QStringList outside(const QWidget* root) {
    QStringList out;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || w->objectName() == QLatin1String("narrowNotice"))
            continue;
        // w is a descendant of root and not a window, so it has a parent widget.
        QRect inner = w->parentWidget()->rect();
        // Content may run past a viewport only in a direction it scrolls in.
        if (const QAbstractScrollArea* area = scrollingParent(w)) {
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                inner.setWidth(1 << 20);
            if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                inner.setHeight(1 << 20);
            // The bound then starts at the child's own position, which may be negative once
            // scrolled. Each axis that never scrolls is pinned back to 0. For a vertical-only
            // area, content at y = -300 passes, but content at x = -10 fails.
            inner.moveTopLeft(w->geometry().topLeft());
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                inner.moveLeft(0);
            if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                inner.moveTop(0);
        }
        const QRect g = w->geometry();
        // Widgets of empty or negative size are never reported.
        if (!inner.contains(g) && g.isValid())
            out << QStringLiteral("%1 (%2) %3,%4 %5x%6 in %7 %8x%9")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(w->parentWidget()->objectName())
                       .arg(w->parentWidget()->width())
                       .arg(w->parentWidget()->height());
    }
    return out;
}

} // namespace

class TstLayoutGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyChildInsideItsParent_data();
    void everyChildInsideItsParent();
};

void TstLayoutGeometry::everyChildInsideItsParent_data() {
    QTest::addColumn<QString>("locale");
    // Three locales, including one written right to left, whose mirrored layout must also stay
    // inside its parents.
    for (const char* locale : {"zh-CN", "en", "ar"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

void TstLayoutGeometry::everyChildInsideItsParent() {
    QFETCH(QString, locale);
    test::TempEnv env;
    test::FakePlugins plugins;
    plugins.prefs->m_values.insert(prefkeys::locale, locale);
    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::light, {}, {});
    shell.resize(1280, 720);
    shell.show();
    QSignalSpy loaded(&shell, &HomeShell::loaded);
    shell.start();
    // The first load reads the bundled assets, hence the long wait.
    QVERIFY(loaded.wait(60000));
    struct Case {
        QSize size;
        int tab;
    };
    QList<Case> cases;
    // Desktop widths at 720 high, then a short window, a large one, the phone size on each of the
    // four tabs, and two narrow widths down to 320.
    for (int w : {900, 1080, 1280, 1920})
        cases.append({QSize(w, 720), 0});
    cases.append({QSize(900, 600), 0});
    cases.append({QSize(2560, 1440), 0});
    for (int tab = 0; tab < 4; ++tab)
        cases.append({QSize(420, 860), tab});
    cases.append({QSize(860, 700), 0});
    cases.append({QSize(320, 600), 0});
    QStringList bad;
    for (const Case& c : cases) {
        // The tab is set before resizing, so each case is laid out for its own tab.
        shell.state().setMobileTab(c.tab);
        shell.resize(c.size);
        // Fails early if the window manager did not grant the requested size, since the geometry
        // check would then test the wrong width.
        QCOMPARE(shell.size(), c.size);
        // Layouts settle over a few passes of the event loop (wrapping rows, a stacked inspector).
        QStringList found = outside(&shell);
        // Up to 20 retries of 50 ms (about one second); only widgets still outside after that are
        // counted as failures.
        for (int pass = 0; pass < 20 && !found.isEmpty(); ++pass) {
            QTest::qWait(50);
            found = outside(&shell);
        }
        for (const QString& b : found)
            bad << QStringLiteral("%1x%2 tab %3: %4")
                       .arg(c.size.width())
                       .arg(c.size.height())
                       .arg(c.tab)
                       .arg(b);
    }
    // Failures from every size and tab are collected and reported together, not just the first.
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstLayoutGeometry)
#include "tst_layout_geometry.moc"
