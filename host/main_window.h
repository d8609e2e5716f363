#pragma once

#include "engine/method_channel.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <optional>

class QPropertyAnimation;

namespace velmo {
class VelmoApp;
}

namespace velmo::host {

struct MiniModeRequest;

// The one window of the program: sized to the screen, titled in the user's
// language, holding App's root, and answering App's window and widget requests.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    VelmoApp* app() const { return m_app; }

    // The Settings menu command, handed to App.
    void openPreferences();
    // A second launch asked for this window.
    void bringToFront();
    // A poem link from the command line: App asks for it once when it starts.
    void setInitialDeepLink(const QString& link) { m_initialDeepLink = link; }
    // A poem link a later launch handed over: App opens it now.
    void openDeepLink(const QString& link);

    bool isFloating() const;
    // Where the window is going (the end of a running move), else where it is.
    QRect frameTarget() const;
    const std::optional<QRect>& fullFrame() const { return savedFullFrame; }

private:
    void wakeUp();
    void installChannels();
    void wirePreferencesMenuItem();
    QStringList preferredLanguages() const;

    void enterMiniMode(const MiniModeRequest& request);
    void leaveMiniMode();
    void setFloating(bool floating);
    void animateFrameTo(const QRect& frame, std::function<void()> then = {});

    VelmoApp* m_app = nullptr;
    std::optional<engine::MethodChannel> windowChannel;
    std::optional<engine::MethodChannel> miniWindowChannel;
    std::optional<engine::MethodChannel> widgetChannel;
    // The normal frame while the window is in mini mode.
    std::optional<QRect> savedFullFrame;
    QPointer<QPropertyAnimation> m_frameAnimation;
    QString m_initialDeepLink;
};

} // namespace velmo::host
