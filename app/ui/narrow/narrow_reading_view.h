#pragma once

#include "app/core/services/tts_types.h"
#include "app/core/state/mobile_cells.h"

#include <QScrollArea>
#include <optional>

class QLabel;

namespace velmo {

class Chip;
class HomeShellState;
class InspectorCard;
class KaraokeLabel;
class NarrowCard;
class NarrowPoemGrid;
class PillButton;
class PoemReadControl;
class SectionAudioControls;
class SegmentTab;
struct ReaderTheme;

// Tab 0 of the narrow layout: one scrolling column of the poem card, the
// character inspector and the translation card. Rebuilt from the state on
// every change; a new highlight only relights cells and words and follows
// the row being read.
class NarrowReadingView : public QScrollArea {
    Q_OBJECT
public:
    NarrowReadingView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);
    void refresh();
    void applyTheme();
    void refreshAudio();
    void onHighlight(const std::optional<KaraokeHighlight>& highlight);

    NarrowPoemGrid* grid() const { return m_grid; }
    QScrollArea* gridScroll() const { return m_gridScroll; }
    PoemReadControl* readControl() const { return m_read; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutGrid();
    void scrollToRow(int row);
    void scrollToBlock(QWidget* block);
    void animate(class QScrollBar* bar, int target);

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    QWidget* m_content;
    NarrowCard* m_poemCard;
    QLabel* m_title;
    QLabel* m_meta;
    QScrollArea* m_toolScroll;
    PoemReadControl* m_read;
    QList<Chip*> m_toggles;
    QWidget* m_divider;
    QScrollArea* m_gridScroll;
    NarrowPoemGrid* m_grid;
    QList<Chip*> m_tags;
    QLabel* m_source;
    InspectorCard* m_inspector;
    NarrowCard* m_transCard;
    QList<SegmentTab*> m_segTabs;
    QWidget* m_transPage;
    QWidget* m_apprPage;
    PillButton* m_smaller;
    PillButton* m_larger;
    SectionAudioControls* m_transAudio;
    SectionAudioControls* m_apprAudio;
    KaraokeLabel* m_translation;
    KaraokeLabel* m_appreciation;
    QWidget* m_notesBlock;
    QLabel* m_notesTitle;
    QLabel* m_notes;
    QList<reader::MobileRow> m_rows;
    QString m_poemKey; // poem id and layout the grid was last opened for
    double m_fontSize = 0;
};

} // namespace velmo
