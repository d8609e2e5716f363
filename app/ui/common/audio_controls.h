#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace velmo {

class IconButton;
class PillButton;
class VelmoTtsService;
struct ReaderTheme;

// Play, pause, resume and stop for one section ("translation",
// "appreciation"), drawn in the section's colour; a stateless view over the
// read-aloud controller.
class SectionAudioControls : public QWidget {
    Q_OBJECT
public:
    SectionAudioControls(const ReaderTheme* theme, VelmoTtsService* tts, const QString& section,
                         QWidget* parent = nullptr);
    // The text the play button reads, in the locale's language.
    void setSource(const QString& text, const QString& localeCode, const QString& playLabel,
                   const QString& pauseLabel, const QString& resumeLabel, const QString& stopLabel);
    void setColor(const QColor& color);
    void refresh();

private:
    const ReaderTheme* m_theme;
    VelmoTtsService* m_tts;
    QString m_section;
    QString m_text;
    QString m_lang;
    QString m_play, m_pause, m_resume;
    QColor m_color;
    PillButton* m_main;
    QLabel* m_progress;
    IconButton* m_stop;
};

// The poem's own read-aloud control in its desktop form: a filled start
// button, and while the poem is read its progress, pause or resume button
// followed by an outlined stop button.
class PoemReadControl : public QWidget {
    Q_OBJECT
public:
    PoemReadControl(const ReaderTheme* theme, VelmoTtsService* tts, QWidget* parent = nullptr);
    void setSource(const QString& dialect, const QString& spokenText);
    // Where the dialect is read at the moment of a press: a dialect chosen
    // since the last render counts without waiting for the next one.
    void readDialectFrom(std::function<QString()> dialect) { m_dialectOf = std::move(dialect); }
    void setLabels(const QString& readPoem, const QString& pause, const QString& resume, const QString& stop);
    void refresh();
    // Space bar: start, pause or resume, as the main button would.
    void trigger();

private:
    const ReaderTheme* m_theme;
    VelmoTtsService* m_tts;
    QString m_dialect;
    std::function<QString()> m_dialectOf;
    QString m_spoken;
    QString m_read, m_pause, m_resume;
    PillButton* m_main;
    PillButton* m_stop;
};

} // namespace velmo
