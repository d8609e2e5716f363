#pragma once

#include "app/core/services/tts_types.h"

#include <QScrollArea>
#include <optional>

class QLabel;

namespace velmo {

class Chip;
class HomeShellState;
class PoemGridWidget;
class PoemReadControl;
struct ReaderTheme;

// The poem card: title, meta line, the read-aloud control and category chips,
// the poem grid and its source. Scrolls vertically; the grid scrolls sideways
// in the vertical layout.
class PoemCardView : public QScrollArea {
    Q_OBJECT
public:
    PoemCardView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);
    void refresh();
    void applyTheme();
    void refreshAudio();
    // Repaints the lit cells and follows the line being read.
    void onHighlight(const std::optional<KaraokeHighlight>& highlight);
    PoemGridWidget* grid() const { return m_grid; }
    bool warmPoemFonts(int step) const;
    PoemReadControl* readControl() const { return m_read; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Card;
    void layoutGrid();
    void scrollToLine(int line);

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    Card* m_card;
    QLabel* m_title;
    QLabel* m_meta;
    PoemReadControl* m_read;
    QLabel* m_readError; // why the last reading played nothing
    QList<Chip*> m_tags;
    QScrollArea* m_gridScroll;
    PoemGridWidget* m_grid;
    QLabel* m_source;
    QString m_poemId;
    bool m_vertical = false;
};

} // namespace velmo
