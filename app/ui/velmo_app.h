#pragma once

#include "app/core/state/velmo_app_state.h"

#include <QWidget>

namespace velmo {

class HomeShell;

// The application root: holds skin, appearance and platform brightness and
// draws the main screen with the effective skin.
class VelmoApp : public QWidget {
    Q_OBJECT
public:
    explicit VelmoApp(QWidget* parent = nullptr);

    VelmoAppState& appState() { return *m_appState; }
    HomeShell& shell() { return *m_shell; }

    // Reads the saved look and starts loading the main screen.
    void start();

    // How long a change of skin or appearance cross-fades.
    static constexpr int kThemeFadeMs = 200;

Q_SIGNALS:
    // The main screen has finished starting (or failed visibly).
    void loaded();

private:
    void applyAppState();
    void applyRootTheme();
    // Lays a picture of the screen as it was over the new look and fades it out.
    void crossFadeFromCurrentLook();

    VelmoAppState* m_appState;
    HomeShell* m_shell;
    VelmoSkin m_shownSkin;
    VelmoAppearanceMode m_shownMode;
    bool m_loaded = false;
};

} // namespace velmo
