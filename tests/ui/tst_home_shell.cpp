#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/home_shell.h"
#include "app/ui/velmo_app.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

using namespace velmo;

class TstHomeShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsSpinnerThenThePoem();
    void narrowBelow900();
    void narrowedWhileLoadingEndsLoaded();
    void quickLoadWaitsForThePreparedPage();
    void failedStartShowsTheReason();
    void savedLookIsApplied();
};

namespace {
QWidget* visiblePage(HomeShell& shell) {
    return static_cast<QStackedLayout*>(shell.layout())->currentWidget();
}
} // namespace

void TstHomeShell::showsSpinnerThenThePoem() {
    test::TempEnv env; // the bundled assets of the source tree
    test::FakePlugins plugins;
    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::system, {}, {});
    shell.resize(1440, 900);
    shell.show();
    QCOMPARE(visiblePage(shell)->findChild<QWidget*>("loadingIndicator")->isVisible(), true);
    // The loaded page takes the loading page's place a turn after loading
    // has finished, and is drawn in parts, a turn of the event loop each (the
    // library's frame, its list, then the poem); the shell says it has
    // loaded once all of it is drawn, holding the poem.
    auto* card = shell.findChild<QWidget*>("poemCard");
    auto* list = shell.findChild<QWidget*>("poemList");
    QVERIFY(card && list);
    bool drawnAtOnce = true;
    connect(&shell.state(), &HomeShellState::loaded, this,
            [&] { drawnAtOnce = card->isVisible() || (list->isVisible() && list->updatesEnabled()); });
    QSignalSpy loaded(&shell, &HomeShell::loaded);
    shell.start();
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000); // also when start-up finished at once
    QVERIFY(!drawnAtOnce);
    QVERIFY(card->isVisible() && list->updatesEnabled());
    QCOMPARE(shell.currentLayout(), ShellLayout::desktop);
    QCOMPARE(visiblePage(shell)->objectName(), QStringLiteral("desktopLayout"));
    const auto poem = shell.state().currentPoem();
    QVERIFY(poem);
    auto* title = visiblePage(shell)->findChild<QLabel*>("poemTitle");
    QCOMPARE(title->text(), poem->titleFor(shell.state()._activeLocale));
    QVERIFY(visiblePage(shell)->findChild<QWidget*>("poemGrid")->isVisible());
}

void TstHomeShell::narrowBelow900() {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShell shell(VelmoSkin::inkAsh, VelmoAppearanceMode::dark, {}, {});
    shell.resize(900, 700);
    shell.show();
    QSignalSpy loaded(&shell, &HomeShell::loaded);
    shell.start();
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000); // also when start-up finished at once
    QCOMPARE(shell.currentLayout(), ShellLayout::desktop);
    shell.resize(899, 700);
    QCOMPARE(shell.currentLayout(), ShellLayout::narrow);
    QCOMPARE(visiblePage(shell)->objectName(), QStringLiteral("narrowLayout"));
}

// The desktop page takes the loading page's place a turn after loading ends;
// a window narrowed in between opens on the narrow page, and still says so.
void TstHomeShell::quickLoadWaitsForThePreparedPage() {
    // Small assets load in a few turns, before the page is prepared: it still
    // comes into view prepared, not with the rest of the preparing in the
    // turn that shows it.
    test::TempEnv env;
    env.useOwnAssets();
    env.writeAsset("data/poems_corpus.json",
                   R"([{"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "authorSc": "李白",
                        "linesSc": ["床前明月光，疑是地上霜。", "举头望明月，低头思故乡。"]}])");
    env.writeAsset("data/char_lexicon.json", R"({"床": ["chuáng", "ㄔㄨㄤˊ", "cong4", "IDD", "ID", "bed"]})");
    env.writeAsset("i18n/locales_30.json", R"([{"code": "en", "slug": "en"}])");
    test::FakePlugins plugins;
    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::system, {}, {});
    shell.resize(1440, 900);
    shell.show();
    auto* desktop = shell.findChild<DesktopLayout*>();
    QVERIFY(desktop);
    bool preparedWhenLoaded = true;
    connect(&shell.state(), &HomeShellState::loaded, this, [&] { preparedWhenLoaded = desktop->prepared(); });
    QSignalSpy loaded(&shell, &HomeShell::loaded);
    shell.start();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
    QVERIFY2(!preparedWhenLoaded, "the load was meant to finish first");
    QVERIFY(desktop->prepared());
    QCOMPARE(visiblePage(shell), desktop);
    QVERIFY(shell.findChild<QWidget*>("poemCard")->isVisible());
}

void TstHomeShell::narrowedWhileLoadingEndsLoaded() {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::system, {}, {});
    shell.resize(1440, 900);
    shell.show();
    connect(&shell.state(), &HomeShellState::loaded, &shell, [&shell] { shell.resize(600, 900); });
    QSignalSpy loaded(&shell, &HomeShell::loaded);
    shell.start();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
    QCOMPARE(shell.currentLayout(), ShellLayout::narrow);
    QCOMPARE(visiblePage(shell)->objectName(), QStringLiteral("narrowLayout"));
    // Widened again, the desktop page comes into view without a second "loaded".
    shell.resize(1440, 900);
    QTRY_VERIFY(shell.findChild<QWidget*>("poemCard")->isVisible());
    QTest::qWait(50);
    QCOMPARE(loaded.size(), 1);
}

void TstHomeShell::failedStartShowsTheReason() {
    test::TempEnv env;
    test::FakePlugins plugins;
    env.useOwnAssets();
    env.writeAsset("data/poems_corpus.json", "not json");
    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::system, {}, {});
    shell.resize(1200, 800);
    shell.show();
    QSignalSpy loaded(&shell, &HomeShell::loaded);
    shell.start();
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000); // also when start-up finished at once
    QCOMPARE(visiblePage(shell)->objectName(), QStringLiteral("startupError"));
    const QString text = visiblePage(shell)->findChild<QLabel*>("startupErrorText")->text();
    QVERIFY2(text.contains("poems_corpus.json") && text.contains("invalid JSON"), qPrintable(text));
}

void TstHomeShell::savedLookIsApplied() {
    test::TempEnv env;
    test::FakePlugins plugins;
    plugins.prefs->m_values.insert(prefkeys::skin, qint64(int(VelmoSkin::celadonScroll)));
    plugins.prefs->m_values.insert(prefkeys::appearance, qint64(int(VelmoAppearanceMode::light)));
    VelmoApp app;
    QCOMPARE(app.shell().state().skin(), VelmoSkin::ricePaper); // the first frame uses the defaults
    QSignalSpy loaded(&app, &VelmoApp::loaded);
    app.start();
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000); // also when start-up finished at once
    QCOMPARE(app.shell().state().skin(), VelmoSkin::celadonScroll);
    // Platform turning dark does not matter under a light appearance …
    plugins.platform->setBrightness(engine::Brightness::dark);
    QCOMPARE(app.shell().state().skin(), VelmoSkin::celadonScroll);
    // … but does under "system".
    app.appState()._handleAppearanceChanged(VelmoAppearanceMode::system);
    QCOMPARE(app.shell().state().skin(), VelmoSkin::inkAsh);
    QCOMPARE(std::get<qint64>(plugins.prefs->m_values.value(prefkeys::appearance)), qint64(0));
}

QTEST_MAIN(TstHomeShell)
#include "tst_home_shell.moc"
