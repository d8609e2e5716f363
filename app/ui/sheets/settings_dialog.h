#pragma once

#include "app/ui/common/reader_theme.h"
#include "app/ui/home_shell.h"
#include "app/ui/sheets/modal_overlay.h"

class QLabel;
class QScrollArea;

namespace velmo {

class PillButton;
class SettingsPage;

// The settings page in a dialog over the main window: a title, the page in a
// scroll view 470 wide, and a Done button.
class SettingsDialog : public ModalOverlay {
    Q_OBJECT
public:
    // Opens the dialog over the main screen (or raises the one already open).
    static SettingsDialog* open(HomeShell& shell, VelmoSkin skin, VelmoAppearanceMode mode,
                                HomeShell::SkinCallback onSkinChanged,
                                HomeShell::AppearanceCallback onAppearanceChanged);

    SettingsPage* page() const { return m_page; }
    QScrollArea* scrollArea() const { return m_scroll; }
    void setParameters(VelmoSkin skin, VelmoAppearanceMode mode);

protected:
    QWidget* panel() const override { return m_panel; }
    QRect panelRect() const override;
    QRect panelRectAt(double t) const override;
    QWidget* initialFocus() const override;

private:
    SettingsDialog(HomeShell& shell, VelmoSkin skin, VelmoAppearanceMode mode,
                   HomeShell::SkinCallback onSkinChanged, HomeShell::AppearanceCallback onAppearanceChanged);
    void applyTheme();
    void refresh();

    HomeShellState& m_state;
    VelmoSkin m_skin;
    ReaderTheme m_theme;
    bool m_themed = false;
    QWidget* m_panel;
    QWidget* m_titleIcon;
    QLabel* m_title;
    QScrollArea* m_scroll;
    SettingsPage* m_page;
    PillButton* m_done;
};

} // namespace velmo
