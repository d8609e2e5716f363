#pragma once

#include "app/core/state/home_shell_state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace velmo {

class DesktopLayout;
class LoadingIndicator;
class MiniPoetryWindow;
class NarrowShell;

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

Q_SIGNALS:
    void loaded();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void render();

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
    MiniPoetryWindow* m_mini;
    ShellLayout m_layout = ShellLayout::loading;
    bool m_started = false;
};

} // namespace velmo
