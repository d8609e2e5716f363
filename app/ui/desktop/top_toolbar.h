#pragma once

#include "app/core/theme/app_themes.h"

#include <QList>
#include <QWidget>
#include <functional>

class QMenu;

namespace velmo {

class Chip;
class HomeShellState;
class IconButton;
class PillButton;
struct ReaderTheme;

// The next appearance mode of the toolbar's cycle: system → light → dark → system.
VelmoAppearanceMode nextAppearanceMode(VelmoAppearanceMode mode);

// The desktop toolbar: language, appearance and skins at the leading end;
// annotation toggles, read-aloud menu, mini window, bookmark, share and
// settings at the trailing end. Keeps no state of its own.
class TopToolbar : public QWidget {
    Q_OBJECT
public:
    TopToolbar(HomeShellState* state, const ReaderTheme* theme, std::function<void(VelmoSkin)> onSkin,
               std::function<void(VelmoAppearanceMode)> onAppearance, QWidget* parent = nullptr);
    void setAppearanceMode(VelmoAppearanceMode mode);
    void refresh();
    void applyTheme();
    // The read-aloud menu's items act through this, by value ("dialect:zh-HK", "trans", "stop").
    void chooseReadAloud(const QString& value);
    // Its items are those of the language shown now (filled on the way out, as when it opens).
    QMenu* readAloudMenu() {
        fillReadAloudMenu();
        return m_menu;
    }

private:
    void fillReadAloudMenu();

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    std::function<void(VelmoSkin)> m_onSkin;
    std::function<void(VelmoAppearanceMode)> m_onAppearance;
    VelmoAppearanceMode m_mode = VelmoAppearanceMode::system;
    PillButton* m_language;
    IconButton* m_appearance;
    QList<Chip*> m_skins;
    Chip* m_phonetic;
    Chip* m_cangjie;
    Chip* m_quick;
    Chip* m_vertical;
    Chip* m_recite;
    IconButton* m_readAloud;
    QMenu* m_menu;
    IconButton* m_mini;
    IconButton* m_bookmark;
    PillButton* m_share;
    IconButton* m_settings;
    QString m_localeCode;
    QString m_menuLocaleCode;
};

} // namespace velmo
