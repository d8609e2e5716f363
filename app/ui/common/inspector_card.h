#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

namespace velmo {

class HomeShellState;
class PillButton;
struct ReaderTheme;

// Everything the lexicon knows about the character last tapped, with buttons
// that read the character or its word aloud.
class InspectorCard : public QWidget {
    Q_OBJECT
public:
    InspectorCard(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);
    // Hidden while no annotated character is selected.
    void refresh();
    void applyTheme();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void readChar();

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    QLabel* m_heading;
    class CharTile* m_tile;
    QLabel* m_readings;
    QLabel* m_codes;
    QLabel* m_gloss;
    PillButton* m_readChar;
    PillButton* m_readWord;
    QBoxLayout* m_row;
};

} // namespace velmo
