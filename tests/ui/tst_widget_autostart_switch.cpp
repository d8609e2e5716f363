// The settings page's "start the widget at login" switch, clicked as a user
// would, against a temporary config dir.
#include "app/core/services/i18n_extra.h"
#include "app/core/services/widget_autostart.h"
#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/desktop/top_toolbar.h"
#include "app/ui/home_shell.h"
#include "app/ui/sheets/settings_dialog.h"
#include "app/ui/sheets/settings_page.h"
#include "app/ui/sheets/widget_autostart_group.h"
#include "app/ui/velmo_app.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Each test builds its own App, so every test gets a fresh TempEnv, fresh fake plugins and a newly
// started window. The fake platform's locales are set before VelmoApp is constructed and started,
// so start-up sees only en-US. The English label checked in the first test relies on that.
struct App {
    test::TempEnv env;
    test::FakePlugins plugins;
    std::unique_ptr<VelmoApp> app;

    App() {
        plugins.platform->locales = {QStringLiteral("en-US")};
        plugins.platform->primary = QStringLiteral("en-US");
        app = std::make_unique<VelmoApp>();
        app->resize(1280, 860);
        app->show();
        app->activateWindow();
        // The spy is attached before start() so that a loaded signal emitted during start-up is
        // still counted.
        QSignalSpy loaded(app.get(), &VelmoApp::loaded);
        app->start();
        // Nothing later can work without a loaded app, so a 20-second timeout aborts the whole run
        // instead of failing one check.
        if (!loaded.wait(20000))
            qFatal("start-up did not finish");
        // An inactive window only warns, because the clicks below go straight to the widgets.
        if (!QTest::qWaitForWindowActive(app.get()))
            qWarning("window not active");
    }
    HomeShellState& state() { return app->shell().state(); }
    // The dialog is looked up by object name on every call, so this returns null until the
    // settings dialog has been created.
    SettingsDialog* dialog() { return app->shell().findChild<SettingsDialog*>("settingsDialog"); }
    SettingsDialog* openSettings() {
        QTest::mouseClick(app->shell().desktop()->toolbar()->findChild<QWidget*>("settingsButton"),
                          Qt::LeftButton);
        // Waits until the dialog exists and shown() reports exactly 1.0 before anything on the
        // page is used.
        if (!QTest::qWaitFor([this] { return dialog() && dialog()->shown() == 1.0; }, 5000))
            qFatal("the settings dialog did not open");
        return dialog();
    }
    // Searches only the dialog's page by object name, and gives nullptr when no dialog exists yet,
    // so callers must open the settings first.
    template <typename T = QWidget> T* in(const char* name) {
        return dialog() ? dialog()->page()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Events are processed before and after scrolling so the page is laid out before
    // ensureWidgetVisible and scrolled before the click. A null point, including an explicit
    // QPoint(0, 0), means the widget's centre.
    void click(QWidget* w, QPoint at = {}) {
        QVERIFY2(w, "no such widget");
        QCoreApplication::processEvents();
        dialog()->scrollArea()->ensureWidgetVisible(w);
        QCoreApplication::processEvents();
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }
};

} // namespace

class TstWidgetAutostartSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("velmo")); }
    void switchWritesAndRemovesTheEntry();
    void switchShowsAnEntryMadeElsewhere();
    void failureKeepsTheSwitchOffAndSaysWhere();
    void textsFollowTheLanguage();
};

void TstWidgetAutostartSwitch::switchWritesAndRemovesTheEntry() {
    App a;
    a.openSettings();
    auto* toggle = a.in<ToggleSwitch>("widgetAutostartSwitch");
    QVERIFY(toggle);
    QVERIFY(!toggle->isChecked());
    QCOMPARE(a.in<QLabel>("widgetAutostartLabel")->text(),
             QStringLiteral("Start the poem-of-the-day widget at login"));

    a.click(toggle);
    QVERIFY(toggle->isChecked());
    // The entry is expected under the TempEnv's config folder, not the real user configuration.
    const QString path = a.env.path() + "/config/autostart/velmo-widget.desktop";
    QVERIFY(QFile::exists(path));
    QFile entry(path);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The newline on both sides means the Exec line must equal execArgument(defaultProgram())
    // exactly, not merely start with it.
    QVERIFY(entry.readAll().contains(
        "\nExec=" + WidgetAutostart::execArgument(WidgetAutostart::defaultProgram()).toUtf8() + "\n"));
    // After a successful write the status line stays hidden.
    QVERIFY(!a.in("widgetAutostartStatus")->isVisible());

    // The texts beside the switch work it too; the keyboard as well.
    a.click(a.in("widgetAutostartHint"));
    // Clicking the hint text flips the switch back and deletes the entry file.
    QVERIFY(!toggle->isChecked());
    QVERIFY(!QFile::exists(path));
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(toggle->isChecked());
    QVERIFY(QFile::exists(path));
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(!QFile::exists(path));
    // Repeated toggling must leave exactly one group on the page.
    QCOMPARE(a.dialog()->page()->findChildren<WidgetAutostartGroup*>().size(), 1);
}

void TstWidgetAutostartSwitch::switchShowsAnEntryMadeElsewhere() {
    App a;
    // The entry is written through the service with another program path before the page opens;
    // the switch still shows on, because it follows whether the entry exists.
    QVERIFY(WidgetAutostart::setEnabled(true, "/usr/bin/VelmoMacWidgetExtension"));
    a.openSettings();
    QVERIFY(a.in<ToggleSwitch>("widgetAutostartSwitch")->isChecked());
    // Removed by the desktop's own settings while the page is open: the next redraw shows it.
    QVERIFY(QFile::remove(WidgetAutostart::entryPath()));
    // Switching to the first locale again redraws the page, which re-reads the entry and finds it
    // gone.
    a.state()._switchLocale(a.state()._locales.first(), false);
    QVERIFY(!a.in<ToggleSwitch>("widgetAutostartSwitch")->isChecked());
}

void TstWidgetAutostartSwitch::failureKeepsTheSwitchOffAndSaysWhere() {
    App a;
    // A plain file is put where the autostart directory would go, so writing the entry must fail.
    QVERIFY(QDir().mkpath(a.env.path() + "/config"));
    QFile blocker(a.env.path() + "/config/autostart");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    a.openSettings();
    auto* toggle = a.in<ToggleSwitch>("widgetAutostartSwitch");
    a.click(toggle);
    QVERIFY(!toggle->isChecked());
    auto* status = a.in<QLabel>("widgetAutostartStatus");
    QVERIFY(status->isVisible());
    // The failure message has to name the entry's path; the status text is printed if it does not.
    QVERIFY2(status->text().contains(WidgetAutostart::entryPath()), qPrintable(status->text()));
    // Once the way is clear, the next try succeeds and the message goes.
    QVERIFY(QFile::remove(a.env.path() + "/config/autostart"));
    a.click(toggle);
    QVERIFY(toggle->isChecked());
    QVERIFY(!status->isVisible());
}

void TstWidgetAutostartSwitch::textsFollowTheLanguage() {
    App a;
    a.openSettings();
    // Every language has its own texts (Hong Kong reads Taiwan's), none the English ones.
    const QString english = I18nExtra::widgetAutostart("en", "widgetAutostartLabel");
    // The loop below relies on exactly 30 locales.
    QCOMPARE(a.state()._locales.size(), 30);
    for (const LocaleItem& locale : a.state()._locales) {
        a.state()._switchLocale(locale, false);
        auto* group = a.in<WidgetAutostartGroup>("widgetAutostartGroup");
        const QString label = a.in<QLabel>("widgetAutostartLabel")->text();
        // Right-to-left locales must flip the group's layout direction.
        QCOMPARE(group->layoutDirection(), locale.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The switch's accessible name tracks the visible label in every language.
        QCOMPARE(a.in<ToggleSwitch>("widgetAutostartSwitch")->accessibleName(), label);
        if (locale.code == "en")
            continue;
        QVERIFY2(label != english, qPrintable(locale.code));
        for (const char* key : {"widgetAutostartTitle", "widgetAutostartHint", "widgetAutostartFailed"})
            QVERIFY2(I18nExtra::widgetAutostart(locale.code, key) != I18nExtra::widgetAutostart("en", key),
                     qPrintable(locale.code + " " + key));
        // Each failure text keeps its %1, which is where the entry path shown in the failure test
        // goes.
        QVERIFY(I18nExtra::widgetAutostart(locale.code, "widgetAutostartFailed").contains("%1"));
    }
}

QTEST_MAIN(TstWidgetAutostartSwitch)
#include "tst_widget_autostart_switch.moc"
