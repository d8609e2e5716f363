#pragma once

#include "app/core/theme/app_themes.h"
#include "app/ui/common/reader_theme.h"

#include <QWidget>
#include <functional>

namespace velmo {

class HomeShellState;
class PoemCardView;
class SidebarView;
class TopToolbar;
class TranslationColumn;

// The wide layout: the library sidebar beside the workspace of toolbar, poem
// card and translation column. Built once; refresh() updates it in place from
// the state, and read-aloud reports update only the parts they concern.
class DesktopLayout : public QWidget {
    Q_OBJECT
public:
    DesktopLayout(HomeShellState* state, std::function<void(VelmoSkin)> onSkin,
                  std::function<void(VelmoAppearanceMode)> onAppearance, QWidget* parent = nullptr);

    void refresh(VelmoAppearanceMode mode);
    const ReaderTheme& theme() const { return m_theme; }
    SidebarView* sidebar() const { return m_sidebar; }
    TopToolbar* toolbar() const { return m_toolbar; }
    PoemCardView* poemCard() const { return m_card; }
    TranslationColumn* translation() const { return m_translation; }

private:
    void applyTheme();
    void refreshAudio();
    void onHighlight();
    void togglePoemReading();

    HomeShellState* m_state;
    ReaderTheme m_theme;
    bool m_themed = false;
    SidebarView* m_sidebar;
    TopToolbar* m_toolbar;
    PoemCardView* m_card;
    TranslationColumn* m_translation;
};

} // namespace velmo
