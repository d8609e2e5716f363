/*
 * Turns the read-aloud service's state into buttons: SectionAudioControls serves a named section,
 * and PoemReadControl serves the scope "poem". Each press goes to the service to start, pause,
 * resume or stop. Neither widget keeps its own playback state, so refresh must be called whenever
 * the service's state or progress changes; it updates labels, icons, the spinner and the stop
 * button's visibility.
 */
#include "app/ui/common/audio_controls.h"

#include "app/core/services/tts_service.h"
#include "app/ui/common/controls.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velmo {

namespace {
// Playback in another scope, or the idle state, counts as inactive, so this control then offers
// Play.
bool activeFor(const VelmoTtsService& tts, const QString& section) {
    return tts.scope() == section && tts.state() != PoemPlaybackState::idle;
}
} // namespace

SectionAudioControls::SectionAudioControls(const ReaderTheme* theme, VelmoTtsService* tts,
                                           const QString& section, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_tts(tts), m_section(section) {
    // A section "translation" yields the names "translationAudioControls", "translationPlay",
    // "translationProgress" and "translationStop".
    setObjectName(section + QStringLiteral("AudioControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_main = new PillButton(theme, PillButton::Look::text, this);
    m_main->setObjectName(section + QStringLiteral("Play"));
    m_progress = new QLabel(this);
    m_progress->setObjectName(section + QStringLiteral("Progress"));
    m_stop = new IconButton(theme, Icon::stop, this);
    m_stop->setObjectName(section + QStringLiteral("Stop"));
    // Fixed at 30 by 30, which is below the icon button's own 34 × scale size hint.
    m_stop->setFixedSize(30, 30);
    row->addWidget(m_main);
    row->addWidget(m_progress);
    row->addWidget(m_stop);
    connect(m_main, &PillButton::clicked, this, [this] {
        // While another section plays, a press starts this one through speak. In the loading state
        // neither later branch matches, so a press does nothing.
        if (!activeFor(*m_tts, m_section))
            m_tts->speak(m_text, m_section, m_lang);
        else if (m_tts->state() == PoemPlaybackState::playing)
            m_tts->pause();
        else if (m_tts->state() == PoemPlaybackState::paused)
            m_tts->resume();
    });
    connect(m_stop, &IconButton::clicked, this, [this] { m_tts->stop(); });
}

void SectionAudioControls::setSource(const QString& text, const QString& localeCode, const QString& playLabel,
                                     const QString& pauseLabel, const QString& resumeLabel,
                                     const QString& stopLabel) {
    m_text = text;
    m_lang = localeCode;
    m_play = playLabel;
    m_pause = pauseLabel;
    m_resume = resumeLabel;
    // The stop control shows only an icon, so its label is used as the tooltip.
    m_stop->setToolTip(stopLabel);
    refresh();
}

void SectionAudioControls::setColor(const QColor& color) {
    m_color = color;
    m_main->setTint(color);
    m_stop->setTint(color);
    QPalette pal = m_progress->palette();
    pal.setColor(QPalette::WindowText, color);
    m_progress->setPalette(pal);
    // The percentage label takes the same colour as the buttons and a bold 13-point theme font.
    m_progress->setFont(m_theme->ui(13, QFont::Bold));
}

void SectionAudioControls::refresh() {
    const bool active = activeFor(*m_tts, m_section);
    const PoemPlaybackState st = m_tts->state();
    const int pct = m_tts->progress();
    m_stop->setVisible(active);
    // While loading, the main button shows only its spinner, with no text or icon, and the
    // percentage appears in the label beside it.
    const bool loading = active && st == PoemPlaybackState::loading;
    m_main->setBusy(loading);
    m_progress->setVisible(loading);
    if (loading) {
        m_main->setText(QString());
        m_main->setIconKind(std::nullopt);
        m_progress->setText(QString::number(pct) + QLatin1Char('%'));
    } else if (active && st == PoemPlaybackState::playing) {
        m_main->setIconKind(Icon::pause);
        // Progress 42 while playing shows "Pause · 42%"; at 0 or 100 only "Pause" is shown.
        m_main->setText(pct >= 1 && pct <= 99
                            ? m_pause + QStringLiteral(" · ") + QString::number(pct) + QLatin1Char('%')
                            : m_pause);
    } else if (active && st == PoemPlaybackState::paused) {
        m_main->setIconKind(Icon::play);
        m_main->setText(m_resume);
    } else {
        m_main->setIconKind(Icon::play);
        m_main->setText(m_play);
    }
    // Nothing to read aloud: Play stays visible but cannot be pressed.
    m_main->setEnabled(active || !m_text.trimmed().isEmpty());
    // The layout re-measures only if the new text or icon changed the size hints.
    m_main->refreshGeometry();
}

PoemReadControl::PoemReadControl(const ReaderTheme* theme, VelmoTtsService* tts, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_tts(tts) {
    setObjectName(QStringLiteral("poemReadControl"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_main = new PillButton(theme, PillButton::Look::filled, this);
    m_main->setObjectName(QStringLiteral("readPoemButton"));
    m_stop = new PillButton(theme, PillButton::Look::outlined, this);
    m_stop->setObjectName(QStringLiteral("stopPoemButton"));
    m_stop->setIconKind(Icon::stop);
    row->addWidget(m_main);
    row->addWidget(m_stop);
    connect(m_main, &PillButton::clicked, this, &PoemReadControl::trigger);
    connect(m_stop, &PillButton::clicked, this, [this] { m_tts->stop(); });
}

// Does not refresh; the new dialect and text are used on the next press.
void PoemReadControl::setSource(const QString& dialect, const QString& spokenText) {
    m_dialect = dialect;
    m_spoken = spokenText;
}

void PoemReadControl::setLabels(const QString& readPoem, const QString& pause, const QString& resume,
                                const QString& stop) {
    m_read = readPoem;
    m_pause = pause;
    m_resume = resume;
    // The stop button shows its label as text, unlike the section's icon-only stop.
    m_stop->setText(stop);
    refresh();
}

void PoemReadControl::trigger() {
    // The dialect function, when set, takes precedence over the dialect stored by setSource.
    if (!activeFor(*m_tts, QStringLiteral("poem")))
        m_tts->playPoem(m_dialectOf ? m_dialectOf() : m_dialect, m_spoken);
    else if (m_tts->state() == PoemPlaybackState::playing)
        m_tts->pause();
    else if (m_tts->state() == PoemPlaybackState::paused)
        m_tts->resume();
}

void PoemReadControl::refresh() {
    const bool active = activeFor(*m_tts, QStringLiteral("poem"));
    const PoemPlaybackState st = m_tts->state();
    m_stop->setVisible(active);
    const bool loading = active && st == PoemPlaybackState::loading;
    m_main->setBusy(loading);
    if (loading) {
        // The percentage goes on the main button itself. The icon is left unchanged because the
        // busy spinner is drawn in its place.
        m_main->setText(QString::number(m_tts->progress()) + QLatin1Char('%'));
    } else if (active && st == PoemPlaybackState::playing) {
        m_main->setIconKind(Icon::pause);
        m_main->setText(m_pause);
    } else if (active && st == PoemPlaybackState::paused) {
        m_main->setIconKind(Icon::play);
        m_main->setText(m_resume);
    } else {
        m_main->setIconKind(Icon::play);
        m_main->setText(m_read);
    }
    m_main->refreshGeometry();
}

} // namespace velmo
