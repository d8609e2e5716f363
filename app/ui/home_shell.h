#pragma once

#include "app/core/state/home_shell_state.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace velmo {

class DesktopLayout;
class LoadingIndicator;
class MiniPoetryWindow;
class NarrowShell;
class SettingsPage;
class ShareCardDialog;

// The main screen: draws the state's layout for the current width and
// re-draws on every change of the state.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    using SkinCallback = std::function<void(VelmoSkin)>;
    using AppearanceCallback = std::function<void(VelmoAppearanceMode)>;

    HomeShell(VelmoSkin skin, VelmoAppearanceMode mode, SkinCallback onSkinChanged,
              AppearanceCallback onAppearanceChanged, QWidget* parent = nullptr);
    ~HomeShell() override;

    HomeShellState& state() { return *m_state; }
    // Called by the root when skin or appearance change.
    void setParameters(VelmoSkin skin, VelmoAppearanceMode mode);
    ShellLayout currentLayout() const { return m_layout; }
    DesktopLayout* desktop() const { return m_desktop; }
    NarrowShell* narrow() const { return m_narrow; }

    // Starts loading; call once the shell is in its window.
    void start();

    // The narrow layout takes over below the desktop width, so the hidden
    // desktop page must not hold the window wider than a phone.
    QSize minimumSizeHint() const override { return {320, 200}; }

    // Opens the share card dialog for the current poem (window-modal); the
    // toolbar and the narrow header both come here. Null while nothing is loaded.
    ShareCardDialog* showShareDialog();

    // ---- dialogs and sheets over the main screen ----
    // The settings page in its desktop dialog (or the one already open).
    void _showSettingsDialog();
    // Opens an overlay by name ("settings", "languages"); false for an unknown name.
    bool openOverlay(const QString& name);

Q_SIGNALS:
    // Start-up has finished (or failed) and the screen it opens on is drawn
    // whole: the desktop page draws in parts over a few turns.
    void loaded();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void render();
    void prepareWhileLoading();
    void leaveLoadingPageNextTurn();

    HomeShellState* m_state;
    VelmoAppearanceMode m_mode;
    SkinCallback m_onSkinChanged;
    AppearanceCallback m_onAppearanceChanged;
    QStackedLayout* m_stack;
    QWidget* m_loadingPage;
    LoadingIndicator* m_spinner;
    QWidget* m_errorPage;
    QLabel* m_errorText;
    DesktopLayout* m_desktop;
    NarrowShell* m_narrow;
    QPointer<SettingsPage> m_narrowSettings; // the page in the narrow settings tab, while it exists
    MiniPoetryWindow* m_mini;
    ShellLayout m_layout = ShellLayout::loading;
    // What the last full repaint showed.
    bool m_painted = false;
    // The desktop page replaces the loading page on a turn of its own, after
    // the one that finished loading (see render()).
    bool m_leaveLoadingPending = false;
    bool m_leavingLoading = false;
    // Preparing the desktop page in steps (see prepareWhileLoading()); a load
    // that finishes first leaves the loading page once the steps are done.
    bool m_preparing = false;
    QTimer m_prepareStep;
    QTimer m_leaveLoading;
    // The state has loaded; loaded() waits until the page is drawn whole.
    bool m_loadedUnsaid = false;
    void sayLoadedOnceDrawn();
    VelmoSkin m_paintedSkin = VelmoSkin::ricePaper;
    ShellLayout m_paintedLayout = ShellLayout::loading;
    bool m_started = false;
};

} // namespace velmo
