#pragma once

#include "app/core/theme/app_themes.h"
#include "app/ui/common/reader_theme.h"

#include <QTimer>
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
    // While the page is hidden (the corpus still loading), does one more step
    // of what its first showing would otherwise do all at once: opening the
    // faces it draws in, styling each part for the theme (and language) the
    // state asks for now, polishing each part, laying the page out at its
    // size and drawing each part once off screen. False once nothing is left.
    // A theme that changes before the page shows is applied again in full,
    // as refresh() always did.
    bool prepare();
    // True once every step of prepare() has been done.
    bool prepared() const;
    // True while the page, come into view, is still being drawn in parts.
    bool revealing() const { return m_reveal.isActive(); }
    const ReaderTheme& theme() const { return m_theme; }
    SidebarView* sidebar() const { return m_sidebar; }
    TopToolbar* toolbar() const { return m_toolbar; }
    PoemCardView* poemCard() const { return m_card; }
    TranslationColumn* translation() const { return m_translation; }

Q_SIGNALS:
    // The page that came into view is drawn whole.
    void revealed();

private:
    static constexpr int kThemeParts = 4;
    void useTheme(const ReaderTheme& wanted);
    void applyThemePart(int part);
    void finishTheme();
    // The poem card and the translation column, from the state as it is now.
    void refreshDetails();
    // The same in two turns: the card, then the column (m_column).
    void refreshCard();
    void fillCard();
    void fillColumn();
    void refreshAudio();
    void onHighlight();
    void togglePoemReading();

    HomeShellState* m_state;
    ReaderTheme m_theme;
    bool m_themed = false; // every part styled for m_theme
    int m_themedParts = 0; // how many parts are, in applyThemePart's order
    static constexpr int kPolishedParts = 5;
    static constexpr int kDrawnParts = 5;
    int m_polishedParts = 0;
    int m_warmedFaces = 0; // steps of opening the list's faces done; -1 once all faces are open
    int m_warmedPoemFaces = 0; // the same for the poem's, after the list's
    int m_renderedParts = 0; // 0: not laid out yet; then parts drawn off screen, plus one
    // Pending while the poem of a new list waits its turn. A timer rather
    // than a posted call: the list's layout, posted meanwhile, comes first.
    static constexpr int kDetailsDelayMs = 1;
    QTimer m_details;
    QTimer m_column;
    // Draws a page coming into view in parts, one per turn (revealNext).
    void revealNext();
    QTimer m_reveal;
    enum class Reveal { list, details, columnDetails, card, column, done };
    Reveal m_revealNext = Reveal::done;
    SidebarView* m_sidebar;
    TopToolbar* m_toolbar;
    PoemCardView* m_card;
    TranslationColumn* m_translation;
};

} // namespace velmo
