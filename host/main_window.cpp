/*
 * Sets up the program's main window. The constructor builds the menu bar, then wakeUp creates the
 * app's root widget, sizes the window to the screen, registers plugins and installs three method
 * channels on the host end of the message bus. The window channel sets the title, the mini-window
 * channel shrinks, restores and pins the window, and the widget channel stores widget payloads and
 * hands out the start-up deep link. Mini mode and its return share savedFullFrame and
 * m_frameAnimation: the frame to come back to is taken from frameTarget, and every frame change
 * goes through animateFrameTo.
 */
#include "host/main_window.h"

#include "app/app.h"
#include "app/ui/velmo_app.h"
#include "engine/plugins.h"
#include "host/channel_requests.h"
#include "host/desktop_plugins.h"
#include "host/group_store.h"
#include "host/main_menu.h"
#include "host/window_geometry.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <utility>

namespace velmo::host {

using engine::MethodCall;
using engine::MethodReply;
using engine::MethodResult;

namespace {

constexpr int kFrameAnimationMs = 240;

// Uses the window's own screen, else the primary one; with no screen at all the result is nullopt
// and the frame helpers receive that.
std::optional<QRect> availableArea(const QWidget* w) {
    const QScreen* screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    // The menu is built before wakeUp, so it already exists when the zero-delay timer queued there
    // runs wirePreferencesMenuItem.
    buildMainMenu(menuBar(), localizedAppName(preferredLanguages()));
    wakeUp();
}

QStringList MainWindow::preferredLanguages() const {
    ensurePlatformInfo(engine::plugins());
    auto* platform = engine::plugins().platformInfo();
    // Platform info is ensured before it is read; without it the language list is empty.
    return platform ? platform->preferredLocales() : QStringList();
}

void MainWindow::wakeUp() {
    m_app = createVelmoApp(this);
    setCentralWidget(m_app);

    setGeometry(mainWindowFrame(availableArea(this)));
    setMinimumSize(mainWindowMinimum(availableArea(this)));
    setWindowTitle(localizedAppName(preferredLanguages()));
    RegisterGeneratedPlugins(engine::plugins());
    installChannels();
    // After the rest of start-up, when the menu is complete.
    QTimer::singleShot(0, this, &MainWindow::wirePreferencesMenuItem);
}

void MainWindow::wirePreferencesMenuItem() {
    QAction* item = prepareSettingsItem(menuBar(), localizedSettingsMenuTitle(preferredLanguages()));
    // UniqueConnection keeps a repeated call from connecting openPreferences twice; with no
    // matching item nothing is wired and the item stays disabled.
    if (item)
        connect(item, &QAction::triggered, this, &MainWindow::openPreferences, Qt::UniqueConnection);
}

void MainWindow::openPreferences() {
    if (windowChannel)
        windowChannel->invokeMethod(QStringLiteral("openSettings"), {}, {});
}

void MainWindow::bringToFront() {
    // showNormal restores a minimized window; raise and activateWindow then put it above other
    // windows and give it focus.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::openDeepLink(const QString& link) {
    if (widgetChannel)
        widgetChannel->invokeMethod(QStringLiteral("onDeepLink"), link, {});
}

void MainWindow::installChannels() {
    engine::BinaryMessenger* bus = &engine::BinaryMessenger::hostEnd();
    // Handlers outlive the window on the bus; they hold it weakly.
    QPointer<MainWindow> weak(this);

    windowChannel.emplace(kWindowChannel, bus);
    windowChannel->setMethodCallHandler([weak](const MethodCall& call, MethodReply reply) {
        // Only setTitle with a usable title argument is handled; any other method, or a missing
        // title, is answered notImplemented.
        const std::optional<QString> title =
            call.method == QLatin1String("setTitle") ? titleArgument(call.arguments) : std::nullopt;
        if (!title) {
            reply(MethodResult::notImplemented());
            return;
        }
        // The reply goes out at once; the title is set later by a queued call on the window's
        // thread, and weak is checked again there because the window can be destroyed between
        // queueing and running.
        reply(MethodResult::noValue());
        if (weak)
            QMetaObject::invokeMethod(
                weak,
                [weak, t = *title] {
                    if (weak)
                        weak->setWindowTitle(t);
                },
                Qt::QueuedConnection);
    });

    miniWindowChannel.emplace(kMiniWindowChannel, bus);
    miniWindowChannel->setMethodCallHandler([weak](const MethodCall& call, MethodReply reply) {
        // Once the window is gone, every call is answered false rather than notImplemented.
        if (!weak) {
            reply(MethodResult::success(false));
            return;
        }
        if (call.method == QLatin1String("setMiniMode")) {
            const MiniModeRequest request = parseMiniModeRequest(call.arguments);
            if (request.mini)
                weak->enterMiniMode(request);
            else
                weak->leaveMiniMode();
            reply(MethodResult::success(true));
        } else if (call.method == QLatin1String("setAlwaysOnTop")) {
            weak->setFloating(floatingRequested(call.arguments));
            reply(MethodResult::success(true));
        } else {
            reply(MethodResult::notImplemented());
        }
    });

    widgetChannel.emplace(kWidgetChannel, bus);
    // getInitialDeepLink empties m_initialDeepLink with std::exchange, so only the first call gets
    // the link and later calls get noValue.
    widgetChannel->setMethodCallHandler([weak](const MethodCall& call, MethodReply reply) {
        if (call.method == QLatin1String("updateWidget")) {
            // A call without a payload is answered notImplemented; otherwise the reply waits for
            // the background store, and its continuation runs in the context of qApp.
            const std::optional<QString> payload = payloadArgument(call.arguments);
            if (!payload) {
                reply(MethodResult::notImplemented());
                return;
            }
            // Answered once the payload is on disk, as before, without the UI
            // thread waiting for the disk.
            storeWidgetPayloadInBackground(*payload).then(qApp,
                                                          [reply] { reply(MethodResult::success(true)); });
        } else if (call.method == QLatin1String("getInitialDeepLink")) {
            // The link the program was started with, handed over once.
            if (weak && !weak->m_initialDeepLink.isEmpty())
                reply(MethodResult::success(std::exchange(weak->m_initialDeepLink, QString())));
            else
                reply(MethodResult::noValue());
        } else {
            reply(MethodResult::notImplemented());
        }
    });
}

bool MainWindow::isFloating() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QRect MainWindow::frameTarget() const {
    // Reading the end value of a running animation lets enterMiniMode save the frame the window is
    // heading to, not one caught mid-move; m_frameAnimation turns null once the animation deletes
    // itself on stopping.
    return m_frameAnimation ? m_frameAnimation->endValue().toRect() : geometry();
}

void MainWindow::enterMiniMode(const MiniModeRequest& request) {
    // A second request while small keeps the frame saved by the first.
    if (!savedFullFrame)
        savedFullFrame = frameTarget();
    // The small minimum is set before the move starts, so the shrinking frame is not held at the
    // full-size minimum.
    setMinimumSize(kMiniMinWindowSize);
    // The small window is the poem alone: no menu strip above it.
    menuBar()->hide();
    const std::optional<QRect> area = availableArea(this);
    setFloating(request.floating);
    animateFrameTo(miniWindowFrame(area, request.size));
}

void MainWindow::leaveMiniMode() {
    setFloating(false);
    menuBar()->show();
    // Leaving with no saved frame, such as a second leave request, only restores the full minimum
    // and keeps the current frame.
    if (!savedFullFrame) {
        setMinimumSize(mainWindowMinimum(availableArea(this)));
        return;
    }
    const QRect full = *savedFullFrame;
    // Cleared before animating, so a later enterMiniMode saves a fresh frame.
    savedFullFrame.reset();
    // The minimum waits for the move: set now it would first snap the small
    // window to full size.
    QPointer<MainWindow> self(this);
    animateFrameTo(full, [self] {
        if (self)
            self->setMinimumSize(mainWindowMinimum(availableArea(self.data())));
    });
}

void MainWindow::setFloating(bool floating) {
    // Returning on no change skips the flag update, which would hide the window.
    if (isFloating() == floating)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    // Changing the flags hides the window; show it again where it was.
    if (visible)
        show();
}

void MainWindow::animateFrameTo(const QRect& frame, std::function<void()> then) {
    if (m_frameAnimation)
        m_frameAnimation->stop(); // deletes itself; its follow-up is dropped with it
    // Each move starts from the current geometry, so a move that replaces a running one carries on
    // from wherever the window is.
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kFrameAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(geometry());
    animation->setEndValue(frame);
    if (then)
        connect(animation, &QPropertyAnimation::finished, this, [then] { then(); });
    m_frameAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace velmo::host
