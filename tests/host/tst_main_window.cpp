/*
 * Tests the desktop MainWindow as App sees it through its method channels. The window channels
 * cover mini mode, always-on-top and the title, and the widget channel covers payload storage and
 * the one-time initial deep link. Other tests cover the locale-dependent title and settings item,
 * the frame helpers, and handing a poem link to a running instance through SingleInstance. init
 * and cleanup give each test a fresh TempEnv and FakePlugins. Calls go through call(), which waits
 * synchronously for the host's answer.
 */
#include "app/core/state/home_shell_state.h"
#include "app/ui/home_shell.h"
#include "app/ui/velmo_app.h"
#include "engine/method_channel.h"
#include "host/app_delegate.h"
#include "host/group_store.h"
#include "host/host_style.h"
#include "host/main_menu.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "host/window_geometry.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo;
using namespace velmo::host;
using engine::MethodResult;

namespace {

// Calls into the host the way App does: from App's end of the bus.
MethodResult call(const QString& channel, const QString& method, const QVariant& args = {}) {
    // The channel is created without a messenger and used for one call. waitFor spins the event
    // loop until the host answers.
    return QCoro::waitFor(engine::MethodChannel(channel).invoke(method, args));
}

MethodResult miniMode(const QVariant& args) {
    return call("velmo/window", "setMiniMode", args);
}

// Looks the action up by object name and gives nullptr when there is none.
QAction* settingsAction(MainWindow& w) {
    return w.findChild<QAction*>("settingsAction");
}

QRect available(const QWidget& w) {
    return w.screen()->availableGeometry();
}

// Reads the process's memory map and reports whether any mapped path contains "/imageformats/",
// which is where image-format plugins are loaded from. A plugin stays mapped once loaded, which is
// why the check must run before anything reads an image.
bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    // First: it needs a process that has read no image yet.
    void windowIsBuiltWithoutImagePlugins();
    void titleAndSettingsByLanguage_data();
    void titleAndSettingsByLanguage();
    void settingsItemAsksAppToOpenSettings();
    void settingsShortcutOpensTheDialog();
    void menuWithoutTheShortcutIsLeftAlone_data();
    void menuWithoutTheShortcutIsLeftAlone();
    void enterMiniMode_data();
    void enterMiniMode();
    void twoEntersThenLeaveRestoreTheFirstFrame();
    void leaveWithoutEnterOnlyResetsLevelAndMinimum();
    void alwaysOnTop_data();
    void alwaysOnTop();
    void notImplemented_data();
    void notImplemented();
    void titleArrivesAfterTheAnswer();
    void initialDeepLinkIsGivenOnce();
    void poemLinksOpenThePoemAtStartAndFromALaterLaunch();
    void programSetsNoDisplayName();
    void firstFrameFitsTheScreen();
    void widgetPayloadGoesToTheGroupStore_data();
    void widgetPayloadGoesToTheGroupStore();
    void widgetPayloadsLandInTheOrderSent();
    void windowGoneAnswersFalse();

private:
    // Held in optionals so that each test's environment and fake plugins are built in init and
    // torn down in cleanup, never shared between tests.
    std::optional<test::TempEnv> m_env;
    std::optional<test::FakePlugins> m_plugins;
};

void TstMainWindow::init() {
    m_env.emplace();
    m_plugins.emplace();
}

void TstMainWindow::cleanup() {
    // Torn down in the reverse of the order init created them.
    m_plugins.reset();
    m_env.reset();
}

void TstMainWindow::windowIsBuiltWithoutImagePlugins() {
    // QtTest runs slots in declaration order, and this slot is declared first, so no earlier test
    // has loaded an image plugin.
    QVERIFY(!imagePluginLoaded());
    QApplication::setStyle(createHostStyle());
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(!imagePluginLoaded(), "building the window read an image file");
    }
    // The menu bar's overflow chevron is drawn, and the other standard icons are the platform's.
    const QImage chevron = QApplication::style()
                               ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                               .pixmap(16, 16)
                               .toImage();
    // Counts clearly opaque pixels in the 16×16 chevron. At least 8 means the style drew a visible
    // glyph rather than an empty icon.
    int inked = 0;
    for (int y = 0; y < chevron.height(); ++y)
        for (int x = 0; x < chevron.width(); ++x)
            inked += qAlpha(chevron.pixel(x, y)) > 128;
    QVERIFY2(inked >= 8, qPrintable(QString::number(inked)));
    QVERIFY(!QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).isNull());
}

void TstMainWindow::titleAndSettingsByLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("name");
    // Each row gives a preferred language, the settings label and the name shown as both the
    // window title and the first menu.
    QTest::newRow("zh-Hant-TW") << "zh-Hant-TW"
                                << "設定…"
                                << "青吟閣";
    QTest::newRow("zh-Hans-CN") << "zh-Hans-CN"
                                << "设置…"
                                << "青吟阁";
    QTest::newRow("pt-BR") << "pt-BR"
                           << "Settings…"
                           << "Velmo · Poesia";
    QTest::newRow("en-GB") << "en-GB"
                           << "Settings…"
                           << "Velmo";
}

void TstMainWindow::titleAndSettingsByLanguage() {
    QFETCH(QString, language);
    // The fake platform's locale is set before the window is built, so it takes effect at
    // construction.
    m_plugins->platform->locales = {language};
    MainWindow w;
    QTEST(w.windowTitle(), "name");
    QTEST(w.menuBar()->actions().first()->text(), "name");
    QAction* settings = settingsAction(w);
    QVERIFY(settings);
    // The settings action starts disabled and is enabled only once start-up work has run, so the
    // test waits for that before reading it.
    QTRY_VERIFY(settings->isEnabled()); // wired once start-up work has run
    QTEST(settings->text(), "settings");
    QCOMPARE(settings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

void TstMainWindow::settingsItemAsksAppToOpenSettings() {
    MainWindow w;
    QTRY_VERIFY(settingsAction(w)->isEnabled());
    // This channel sits on App's end of the bus and receives what the window sends. The handler
    // adds " with argument" when arguments are valid, so a bare "openSettings" shows that none
    // were sent.
    const engine::MethodChannel appSide("inc.norvex.velmo/window");
    QStringList received;
    appSide.setMethodCallHandler([&](const engine::MethodCall& c, engine::MethodReply reply) {
        received << c.method + (c.arguments.isValid() ? QStringLiteral(" with argument") : QString());
        reply(MethodResult::noValue());
    });
    settingsAction(w)->trigger();
    QTRY_COMPARE(received, QStringList{"openSettings"});
    // The handler is cleared so that no later call on this channel reaches a lambda that captured
    // the local list.
    appSide.setMethodCallHandler({});
}

void TstMainWindow::settingsShortcutOpensTheDialog() {
    MainWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy loaded(w.app(), &VelmoApp::loaded);
    // The app is started and allowed to load before the shortcut is pressed. Without this the
    // settings action stays disabled.
    w.app()->start();
    QVERIFY(loaded.wait(20000));
    QTRY_VERIFY(settingsAction(w)->isEnabled());
    QTest::keyClick(&w, Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(w.findChild<QWidget*>("settingsDialog"));
}

void TstMainWindow::menuWithoutTheShortcutIsLeftAlone_data() {
    QTest::addColumn<int>("shape");
    QTest::newRow("no shortcut item") << 0;
    QTest::newRow("shortcut only in the second menu") << 1;
    QTest::newRow("first item has no submenu") << 2;
    QTest::newRow("empty menu bar") << 3;
}

// Shapes 0 to 3 build menu bars where prepareSettingsItem must find nothing. The first menu has no
// item with the shortcut, the shortcut exists only in a second menu, the first item is a bare
// action, or the bar is empty. In each case the result is nullptr and the About action keeps its
// text and disabled state.
void TstMainWindow::menuWithoutTheShortcutIsLeftAlone() {
    QFETCH(int, shape);
    QMenuBar bar;
    QAction* about = nullptr;
    if (shape == 0 || shape == 1) {
        QMenu* app = bar.addMenu("Velmo");
        about = app->addAction("About");
        about->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
        about->setEnabled(false);
        if (shape == 1)
            bar.addMenu("Edit")->addAction("Preferences")->setShortcut(kSettingsShortcut);
    } else if (shape == 2) {
        about = bar.addAction("About");
        about->setShortcut(kSettingsShortcut);
        about->setEnabled(false);
    }
    QCOMPARE(prepareSettingsItem(&bar, "設定…"), nullptr);
    if (about) {
        QCOMPARE(about->text(), "About");
        QVERIFY(!about->isEnabled());
    }
}

// Per the rows, a missing size defaults to 360×230, and the window floats unless alwaysOnTop is
// explicitly false.
void TstMainWindow::enterMiniMode_data() {
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("floating");
    QTest::newRow("only mini") << QVariantMap{{"mini", true}} << QSize(360, 230) << true;
    QTest::newRow("normal level, own size")
        << QVariantMap{{"mini", true}, {"alwaysOnTop", false}, {"width", 400}, {"height", 300}}
        << QSize(400, 300) << false;
    QTest::newRow("level not a bool")
        << QVariantMap{{"mini", true}, {"alwaysOnTop", "yes"}} << QSize(360, 230) << true;
}

void TstMainWindow::enterMiniMode() {
    QFETCH(QVariantMap, args);
    QFETCH(QSize, size);
    MainWindow w;
    w.show();
    const MethodResult r = miniMode(args);
    QVERIFY(r.isValue());
    QCOMPARE(r.value, QVariant(true));
    QTEST(w.isFloating(), "floating");
    // In mini mode the minimum size is 320×200, whatever size was requested.
    QCOMPARE(w.minimumSize(), QSize(320, 200));
    // QRect::right() is the last pixel column, so right()+1 is the outer edge. On an 800×600
    // screen at the origin, a 360-wide mini frame ends at 776 and so starts at 416, with its top
    // at 24.
    const QRect expected = miniWindowFrame(available(w), size);
    QCOMPARE(w.frameTarget(), expected);
    // Top-right corner, 24 in from both edges.
    QCOMPARE(expected.right() + 1, available(w).right() + 1 - 24);
    QCOMPARE(expected.top(), available(w).top() + 24);
    // Geometry is applied asynchronously, so the test waits for it to match the target frame.
    QTRY_COMPARE(w.geometry(), expected);
    QVERIFY(w.menuBar()->isHidden()); // the mini window has no menu strip
    miniMode(QVariantMap{{"mini", false}});
    QVERIFY(!w.menuBar()->isHidden());
}

void TstMainWindow::twoEntersThenLeaveRestoreTheFirstFrame() {
    MainWindow w;
    w.show();
    const QRect full = w.geometry();
    miniMode(QVariantMap{{"mini", true}});
    QTRY_COMPARE(w.geometry(), w.frameTarget());
    miniMode(QVariantMap{{"mini", true}, {"width", 500}, {"height", 260}});
    // A second enter while already in mini mode keeps the full frame saved at the first enter,
    // rather than the mini frame.
    QCOMPARE(w.fullFrame(), std::optional(full));
    QTRY_COMPARE(w.geometry().size(), QSize(500, 260));
    // The leave call also asks for always-on-top, yet the window must stop floating, clear the
    // saved frame and return to the first frame.
    miniMode(QVariantMap{{"mini", false}, {"alwaysOnTop", true}});
    QVERIFY(!w.isFloating());
    QVERIFY(!w.fullFrame());
    QCOMPARE(w.frameTarget(), full);
    QTRY_COMPARE(w.geometry(), full);
    QTRY_COMPARE(w.minimumSize(), mainWindowMinimum(available(w)));
}

// Leaving mini mode without having entered it resets only the floating level and the minimum size.
// Geometry stays as it was.
void TstMainWindow::leaveWithoutEnterOnlyResetsLevelAndMinimum() {
    MainWindow w;
    w.show();
    call("velmo/window", "setAlwaysOnTop", QVariantMap{{"alwaysOnTop", true}});
    w.setMinimumSize(400, 300);
    const QRect before = w.geometry();
    // An argument that is not a map is handled as a leave, just like an explicit false for mini.
    for (const QVariant& args : {QVariant(QVariantMap{{"mini", false}}), QVariant("not a map")}) {
        QCOMPARE(miniMode(args).value, QVariant(true));
        QVERIFY(!w.isFloating());
        QCOMPARE(w.minimumSize(), mainWindowMinimum(available(w)));
        QCOMPARE(w.frameTarget(), before);
        QCOMPARE(w.geometry(), before);
    }
}

// Only an explicit false for alwaysOnTop stops floating. An empty map, a non-bool value or no
// argument all make the window float.
void TstMainWindow::alwaysOnTop_data() {
    QTest::addColumn<QVariant>("args");
    QTest::addColumn<bool>("floating");
    QTest::newRow("empty map floats") << QVariant(QVariantMap{}) << true;
    QTest::newRow("true") << QVariant(QVariantMap{{"alwaysOnTop", true}}) << true;
    QTest::newRow("false") << QVariant(QVariantMap{{"alwaysOnTop", false}}) << false;
    QTest::newRow("not a bool floats") << QVariant(QVariantMap{{"alwaysOnTop", 0}}) << true;
    QTest::newRow("no argument floats") << QVariant() << true;
}

void TstMainWindow::alwaysOnTop() {
    QFETCH(QVariant, args);
    QFETCH(bool, floating);
    MainWindow w;
    w.show();
    // The window is first put into the opposite state so that the change made by the second call
    // is visible.
    call("velmo/window", "setAlwaysOnTop", QVariantMap{{"alwaysOnTop", !floating}});
    QCOMPARE(w.isFloating(), !floating);
    QCOMPARE(call("velmo/window", "setAlwaysOnTop", args).value, QVariant(true));
    QCOMPARE(w.isFloating(), floating);
    // Changing window flags hides a Qt widget, so the window must be shown again after the level
    // changes.
    QVERIFY(w.isVisible());
}

// The rows split across two window channel names. The prefixed one handles setTitle with a
// non-empty text, and each row breaks one of those conditions or uses an unknown method. The
// widget rows lack a text payload inside a map.
void TstMainWindow::notImplemented_data() {
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("args");
    QTest::newRow("title: no argument") << "inc.norvex.velmo/window"
                                        << "setTitle" << QVariant();
    QTest::newRow("title: empty") << "inc.norvex.velmo/window"
                                  << "setTitle" << QVariant("");
    QTest::newRow("title: not a text") << "inc.norvex.velmo/window"
                                       << "setTitle" << QVariant(7);
    QTest::newRow("window: other") << "inc.norvex.velmo/window"
                                   << "close" << QVariant();
    QTest::newRow("mini window: other") << "velmo/window"
                                        << "minimize" << QVariant();
    QTest::newRow("widget: no payload") << "velmo/widget"
                                        << "updateWidget" << QVariant(QVariantMap{});
    QTest::newRow("widget: payload not a text") << "velmo/widget"
                                                << "updateWidget" << QVariant(QVariantMap{{"payload", 3}});
    QTest::newRow("widget: not a map") << "velmo/widget"
                                       << "updateWidget" << QVariant("{}");
    QTest::newRow("widget: other") << "velmo/widget"
                                   << "reload" << QVariant();
}

void TstMainWindow::notImplemented() {
    QFETCH(QString, channel);
    QFETCH(QString, method);
    QFETCH(QVariant, args);
    MainWindow w;
    const QString title = w.windowTitle();
    QCOMPARE(call(channel, method, args).kind, MethodResult::Kind::NotImplemented);
    // A zero wait lets any queued work run before checking that the title is unchanged and that no
    // group store was written.
    QTest::qWait(0);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(!QFile::exists(groupStorePath()));
}

// setTitle answers with no value before the title changes, so the title check has to wait for it.
void TstMainWindow::titleArrivesAfterTheAnswer() {
    MainWindow w;
    const MethodResult r =
        call("inc.norvex.velmo/window", "setTitle", "静夜思 · 唐五代 · 李白 · 唐诗 — 青吟阁");
    QCOMPARE(r.kind, MethodResult::Kind::NoValue);
    QTRY_COMPARE(w.windowTitle(), "静夜思 · 唐五代 · 李白 · 唐诗 — 青吟阁");
}

// The window system appends an explicitly set display name to every window
// title ("… — 青吟阁 — Velmo"); without one the title is exactly the text set.
void TstMainWindow::programSetsNoDisplayName() {
    // The application name is restored at the end so that later tests see the name they started
    // with.
    const QString before = QCoreApplication::applicationName();
    AppDelegate::setIdentity();
    QCOMPARE(QCoreApplication::applicationName(), "velmo");
    // A display name left unset follows the application name.
    QCoreApplication::setApplicationName("probe");
    // The display name was never set, so it follows the application name just set.
    QCOMPARE(QGuiApplication::applicationDisplayName(), "probe");
    QCoreApplication::setApplicationName(before);
}

void TstMainWindow::firstFrameFitsTheScreen() {
    // The first frame comes from mainWindowFrame for the available area and must lie inside it.
    MainWindow w; // the offscreen screen is smaller than the largest first frame
    const QRect available = w.screen()->availableGeometry();
    QVERIFY(available.width() < 1080);
    QCOMPARE(w.geometry(), mainWindowFrame(available));
    QVERIFY(available.contains(w.geometry()));
}

// The first window has no initial link, so the call yields no value. An argument passed to the
// call is ignored.
void TstMainWindow::initialDeepLinkIsGivenOnce() {
    {
        MainWindow w;
        QCOMPARE(call("velmo/widget", "getInitialDeepLink").kind, MethodResult::Kind::NoValue);
        // App cannot plant a link of its own.
        QCOMPARE(call("velmo/widget", "getInitialDeepLink", "velmo://poem/jingyesi").kind,
                 MethodResult::Kind::NoValue);
    }
    MainWindow w;
    w.setInitialDeepLink("velmo://poem/chunxiao");
    const MethodResult first = call("velmo/widget", "getInitialDeepLink");
    QVERIFY(first.isValue());
    QCOMPARE(first.value.toString(), "velmo://poem/chunxiao");
    // The link is handed out once. The second request finds it already taken.
    QCOMPARE(call("velmo/widget", "getInitialDeepLink").kind, MethodResult::Kind::NoValue);
}

void TstMainWindow::poemLinksOpenThePoemAtStartAndFromALaterLaunch() {
    QTemporaryDir dir;
    MainWindow w;
    // poemLinkFromArgument gives an optional link, which is dereferenced because this argument is
    // a valid poem link.
    w.setInitialDeepLink(*SingleInstance::poemLinkFromArgument("velmo://poem/chunxiao"));
    QSignalSpy loaded(w.app(), &VelmoApp::loaded);
    w.app()->start();
    QVERIFY(loaded.wait(60000));
    auto current = [&w] {
        const auto poem = w.app()->shell().state().currentPoem();
        return poem ? poem->slug : QString();
    };
    QTRY_COMPARE(current(), "chunxiao");

    // The running program listens; a second launch hands its link over the socket.
    SingleInstance running(dir.filePath("instance"));
    QVERIFY(running.listen());
    // Links that arrive on the socket from a later launch are routed to the window's openDeepLink.
    connect(&running, &SingleInstance::linkRequested, &w, &MainWindow::openDeepLink);
    // A second SingleInstance on the same socket path acts as a later launch. It returns true once
    // it has reached the listener.
    QVERIFY(SingleInstance(dir.filePath("instance")).askRunningToRaise("velmo://poem/dengguanquelou"));
    QTRY_COMPARE(current(), "dengguanquelou");
    // A launch without a link only raises the window.
    QVERIFY(SingleInstance(dir.filePath("instance")).askRunningToRaise());
    // The wait gives a wrongly sent link time to arrive before the test checks that the poem did
    // not change.
    QTest::qWait(100);
    QCOMPARE(current(), "dengguanquelou");
}

void TstMainWindow::widgetPayloadGoesToTheGroupStore_data() {
    QTest::addColumn<QString>("payload");
    QTest::newRow("empty text") << "";
    QTest::newRow("payload text") << R"({"id":"jingyesi","title":"静夜思","pool":[]})";
}

void TstMainWindow::widgetPayloadGoesToTheGroupStore() {
    QFETCH(QString, payload);
    MainWindow w;
    // Even an empty text counts as a payload and is stored, answering true.
    const MethodResult r = call("velmo/widget", "updateWidget", QVariantMap{{"payload", payload}});
    QCOMPARE(r.value, QVariant(true));
    QVERIFY(groupStorePath().contains("K7QX2M4RBN.group.inc.norvex.velmo/store.json"));
    QFile f(groupStorePath());
    // The file must already exist when the answer arrives, because no event-loop wait comes
    // between them.
    QVERIFY(f.open(QIODevice::ReadOnly)); // flushed before the answer
    const QJsonObject store = QJsonDocument::fromJson(f.readAll()).object();
    QCOMPARE(store.value("velmo_daily_widget_payload").toString(), payload);
}

void TstMainWindow::widgetPayloadsLandInTheOrderSent() {
    // Written off the UI thread: the last of several sent at once is the one stored.
    MainWindow w;
    const engine::MethodChannel widget("velmo/widget");
    // All five calls are started before any is awaited, so their writes are in flight together.
    // The store must still end with "4", the last one sent.
    std::vector<QCoro::Task<MethodResult>> replies;
    for (int i = 0; i < 5; ++i)
        replies.push_back(widget.invoke("updateWidget", QVariantMap{{"payload", QString::number(i)}}));
    for (auto& reply : replies)
        QCOMPARE(QCoro::waitFor(std::move(reply)).value, QVariant(true));
    QFile f(groupStorePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(f.readAll()).object().value("velmo_daily_widget_payload").toString(), "4");
}

void TstMainWindow::windowGoneAnswersFalse() {
    // The window is destroyed before any call is made. The channels still answer: the window
    // methods with false, and setTitle with no value.
    auto* w = new MainWindow;
    delete w;
    QCOMPARE(miniMode(QVariantMap{{"mini", true}}).value, QVariant(false));
    QCOMPARE(call("velmo/window", "setAlwaysOnTop", QVariantMap{}).value, QVariant(false));
    QCOMPARE(call("velmo/window", "anything").value, QVariant(false));
    QCOMPARE(call("inc.norvex.velmo/window", "setTitle", "title").kind, MethodResult::Kind::NoValue);
}

// Widgets are built, so a full QApplication is required.
QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
