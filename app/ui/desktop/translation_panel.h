#pragma once

#include "app/core/services/tts_types.h"

#include <QScrollArea>
#include <optional>

class QLabel;

namespace velmo {

class HomeShellState;
class InspectorCard;
class KaraokeLabel;
class LoadingIndicator;
class PillButton;
class SectionAudioControls;
struct ReaderTheme;

// The translation column: the inspector card above the translation, the
// appreciation and the word notes. Translation and appreciation are readable
// aloud with their words lit as they are spoken; fetched notes replace the
// corpus texts as soon as they are cached.
class TranslationColumn : public QScrollArea {
    Q_OBJECT
public:
    TranslationColumn(HomeShellState* state, const ReaderTheme* theme, QWidget* parent = nullptr);
    void refresh();
    void applyTheme();
    // The controller's state, scope or progress changed.
    void refreshAudio();
    // A new highlight: relight the texts and, once per chunk, bring it into view.
    void onHighlight(const std::optional<KaraokeHighlight>& highlight);

private:
    class Panel;
    void scrollToBlock(QWidget* block);

    HomeShellState* m_state;
    const ReaderTheme* m_theme;
    InspectorCard* m_inspector;
    Panel* m_panel;
    QLabel* m_transIcon;
    QLabel* m_transTitle;
    PillButton* m_smaller;
    PillButton* m_larger;
    SectionAudioControls* m_transAudio;
    KaraokeLabel* m_translation;
    QLabel* m_noTranslation;
    QWidget* m_appreciationBlock;
    QLabel* m_apprIcon;
    QLabel* m_apprTitle;
    SectionAudioControls* m_apprAudio;
    KaraokeLabel* m_appreciation;
    LoadingIndicator* m_notesBusy;
    QWidget* m_notesBlock;
    QLabel* m_notesIcon;
    QLabel* m_notesTitle;
    QLabel* m_notes;
    QString m_notesSource; // the word notes m_notes shows, to skip re-rendering the same text
    double m_fontSize = 0;
};

} // namespace velmo
