/*
 * Shows the current poem's inspector card above a tinted panel holding the translation, an
 * appreciation block and a notes block, all in a vertically scrolling column. refresh() reads the
 * displayed texts for the active locale, hides any block whose text is empty and, when the poem
 * font size changed, resets every body font from it. applyTheme() sets colours and zeroes
 * m_fontSize so that font reset happens on the next refresh(). Read-aloud progress arrives through
 * onHighlight(), which lights the KaraokeLabel whose section matches and may ease the scroll to
 * it; refreshAudio() updates the two section audio controls.
 */
#include "app/ui/desktop/translation_panel.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/audio_controls.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/inspector_card.h"
#include "app/ui/common/karaoke_text.h"
#include "app/ui/common/loading_indicator.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/common/wrap_label.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace velmo {

namespace {

// Returns a row holding an icon label and a title label, handed back through the pointers; callers
// add more to its layout afterwards, such as the busy indicator or a stretch.
QWidget* headingRow(QWidget* parent, QLabel** icon, QLabel** title) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    *icon = new QLabel(w);
    *title = new QLabel(w);
    row->addWidget(*icon);
    row->addWidget(*title);
    return w;
}

// Plain text that keeps its line breaks, at a line height of `multiple` times the type size.
QString plainHtml(const QString& text, const QFont& font, double multiple) {
    // Rich text scales the font's own line spacing, which already exceeds the size.
    const double natural = QFontMetricsF(font).lineSpacing() / std::max(1.0, double(font.pixelSize()));
    // The text is escaped before newlines become <br/>, so markup characters in poem notes show
    // literally.
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    // Divides the wanted multiple by the font's natural ratio; e.g. a 24 px line spacing at 20 px
    // gives 1.2, so 1.8 becomes lround(180 / 1.2) = 150%.
    const QString percent = QString::number(std::lround(multiple * 100 / natural));
    return QStringLiteral("<p style=\"line-height:%1%;\">%2</p>").arg(percent, body);
}

// Only the window-text role changes; the rest of the widget's palette is kept.
void setColor(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

} // namespace

// The panel body: a tinted block with an accent bar on its leading edge.
class TranslationColumn::Panel : public QWidget {
public:
    Panel(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("translationPanel"));
    }

protected:
    // Fills the rounded block, then clips to a 4 px strip on the leading edge and fills the same
    // rounded shape in the accent colour, so the bar follows the block's corners.
    void paintEvent(QPaintEvent*) override {
        const ReaderTheme& t = *m_theme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ReaderTheme::withAlpha(t.pal.surfaceAlt, 0.72));
        p.drawRoundedRect(r, 14, 14);
        p.setBrush(t.pal.accent);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // In right-to-left layouts the strip sits at the right edge and is half a pixel wider to
        // reach past the adjusted rectangle.
        p.setClipRect(rtl ? QRectF(r.right() - 4, r.top(), 4.5, r.height())
                          : QRectF(r.left(), r.top(), 4, r.height()));
        p.drawRoundedRect(r, 14, 14);
    }

private:
    const ReaderTheme* m_theme;
};

// The content widget is resizable inside the scroll area and the horizontal bar is off, so text
// wraps to the column width instead of scrolling sideways.
TranslationColumn::TranslationColumn(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QScrollArea(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("translationColumn"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("translationColumnContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 6, 8);
    col->setSpacing(16);
    m_inspector = new InspectorCard(state, theme, content);
    col->addWidget(m_inspector);

    m_panel = new Panel(theme, content);
    auto* pc = new QVBoxLayout(m_panel);
    pc->setContentsMargins(26, 18, 22, 22);
    pc->setSpacing(12);
    auto* head = new QWidget(m_panel);
    auto* headFlow = new FlowLayout(head, 6, 6);
    // Split after the heading so the font and audio tools form their own group beside it or below
    // it.
    headFlow->setSplit(1);
    QWidget* transHeading = headingRow(head, &m_transIcon, &m_transTitle);
    m_notesBusy = new LoadingIndicator(transHeading);
    m_notesBusy->setObjectName(QStringLiteral("notesBusy"));
    m_notesBusy->setFixedSize(16, 16);
    m_notesBusy->hide();
    // The spinner joins the heading row after the title; refresh() shows it while the state
    // reports notes as busy.
    transHeading->layout()->addWidget(m_notesBusy);
    headFlow->addWidget(transHeading);
    auto* tools = new QWidget(head);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(2);
    m_smaller = new PillButton(theme, PillButton::Look::text, tools);
    m_smaller->setObjectName(QStringLiteral("fontSmaller"));
    m_smaller->setText(QStringLiteral("A-"));
    m_smaller->setToolTip(QStringLiteral("A-"));
    m_larger = new PillButton(theme, PillButton::Look::text, tools);
    m_larger->setObjectName(QStringLiteral("fontLarger"));
    m_larger->setText(QStringLiteral("A+"));
    m_larger->setToolTip(QStringLiteral("A+"));
    // The section name given here must match the KaraokeLabel's below; onHighlight() finds the
    // label to light by that name.
    m_transAudio = new SectionAudioControls(theme, &state->_tts, QStringLiteral("translation"), tools);
    toolRow->addWidget(m_smaller);
    toolRow->addWidget(m_larger);
    toolRow->addWidget(m_transAudio);
    headFlow->addWidget(tools);
    pc->addWidget(head);
    m_translation = new KaraokeLabel(QStringLiteral("translation"), m_panel);
    pc->addWidget(m_translation);
    // Stands in for the translation when the poem has none in any language.
    m_noTranslation = new WrapLabel(m_panel);
    m_noTranslation->setObjectName(QStringLiteral("noTranslation"));
    m_noTranslation->setWordWrap(true);
    m_noTranslation->setTextFormat(Qt::PlainText);
    m_noTranslation->hide();
    pc->addWidget(m_noTranslation);

    // The appreciation block hides as one unit, divider included, when there is no appreciation
    // text.
    m_appreciationBlock = new QWidget(m_panel);
    m_appreciationBlock->setObjectName(QStringLiteral("appreciationBlock"));
    auto* ac = new QVBoxLayout(m_appreciationBlock);
    ac->setContentsMargins(0, 6, 0, 0);
    ac->setSpacing(12);
    auto* divider = new QFrame(m_appreciationBlock);
    divider->setObjectName(QStringLiteral("appreciationDivider"));
    divider->setFixedHeight(1);
    ac->addWidget(divider);
    auto* ahead = new QWidget(m_appreciationBlock);
    auto* aheadFlow = new FlowLayout(ahead, 6, 6);
    aheadFlow->setSplit(1);
    aheadFlow->addWidget(headingRow(ahead, &m_apprIcon, &m_apprTitle));
    m_apprTitle->setObjectName(QStringLiteral("appreciationTitle"));
    m_apprAudio = new SectionAudioControls(theme, &state->_tts, QStringLiteral("appreciation"), ahead);
    aheadFlow->addWidget(m_apprAudio);
    ac->addWidget(ahead);
    m_appreciation = new KaraokeLabel(QStringLiteral("appreciation"), m_appreciationBlock);
    ac->addWidget(m_appreciation);
    pc->addWidget(m_appreciationBlock);

    m_notesBlock = new QWidget(m_panel);
    m_notesBlock->setObjectName(QStringLiteral("notesBlock"));
    auto* nc = new QVBoxLayout(m_notesBlock);
    nc->setContentsMargins(0, 6, 0, 0);
    nc->setSpacing(10);
    auto* notesDivider = new QFrame(m_notesBlock);
    notesDivider->setObjectName(QStringLiteral("notesDivider"));
    notesDivider->setFixedHeight(1);
    nc->addWidget(notesDivider);
    QWidget* notesHeading = headingRow(m_notesBlock, &m_notesIcon, &m_notesTitle);
    m_notesTitle->setObjectName(QStringLiteral("notesTitle"));
    // A trailing stretch keeps the notes icon and title together at the leading edge.
    static_cast<QHBoxLayout*>(notesHeading->layout())->addStretch(1);
    nc->addWidget(notesHeading);
    m_notes = new WrapLabel(m_notesBlock);
    m_notes->setObjectName(QStringLiteral("notesText"));
    m_notes->setWordWrap(true);
    // Rich text because the notes are set as the paragraph HTML built by plainHtml().
    m_notes->setTextFormat(Qt::RichText);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nc->addWidget(m_notes);
    pc->addWidget(m_notesBlock);
    col->addWidget(m_panel);
    // The stretch keeps the card and panel at the top when their content is shorter than the
    // viewport.
    col->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false);

    // The buttons only step the state's poem font size; the new fonts arrive with the next
    // refresh().
    connect(m_smaller, &PillButton::clicked, this, [this] { m_state->stepPoemFontSize(-1); });
    connect(m_larger, &PillButton::clicked, this, [this] { m_state->stepPoemFontSize(1); });
}

void TranslationColumn::applyTheme() {
    const ReaderTheme& t = *m_theme;
    // The dividers are coloured through their object names in this sheet, since they paint no
    // colour of their own.
    widget()->setStyleSheet(QStringLiteral("#translationColumnContent { background: transparent; }"
                                           "#appreciationDivider, #notesDivider { background: %1; }")
                                .arg(ReaderTheme::css(t.pal.border)));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(ReaderTheme::css(ReaderTheme::withAlpha(t.pal.inkMuted, 0.35))));
    m_transIcon->setPixmap(makeIcon(Icon::book, t.pal.accent, 18).pixmap(18, 18));
    m_apprIcon->setPixmap(makeIcon(Icon::sparkle, t.appreciation(), 18).pixmap(18, 18));
    m_notesIcon->setPixmap(makeIcon(Icon::notes, t.pal.inkMuted, 18).pixmap(18, 18));
    m_notesTitle->setFont(t.ui(14, QFont::Bold));
    setColor(m_notesTitle, t.mutedOn(t.panelBackground()));
    setColor(m_notes, t.mutedOn(t.panelBackground()));
    m_notesBusy->setColor(t.pal.accent);
    m_transTitle->setFont(t.ui(15, QFont::Bold));
    m_apprTitle->setFont(t.ui(15, QFont::Bold));
    setColor(m_transTitle, t.accentOn(t.panelBackground()));
    setColor(m_apprTitle, t.appreciation());
    setColor(m_translation, t.pal.ink);
    setColor(m_noTranslation, t.pal.inkMuted);
    setColor(m_appreciation, t.pal.ink);
    m_smaller->setTint(t.pal.accent);
    m_larger->setTint(t.pal.accent);
    m_transAudio->setColor(t.pal.accent);
    m_apprAudio->setColor(t.appreciation());
    m_inspector->applyTheme();
    m_fontSize = 0; // fonts are set again on the next refresh
    m_panel->update();
}

// Returns at once when there is no current poem, leaving the previous poem's texts in place.
void TranslationColumn::refresh() {
    const HomeShellState& s = *m_state;
    const auto poem = s.currentPoem();
    if (!poem)
        return;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    const ReaderTheme& t = *m_theme;
    m_inspector->refresh();
    m_transTitle->setText(loc.t(QStringLiteral("translationTitle"), QStringLiteral("白话译文")));
    m_apprTitle->setText(PoemNotesService::appreciationTitleFor(code));
    m_notesTitle->setText(PoemNotesService::notesTitleFor(code));
    m_notesBusy->setVisible(s.notesBusy());
    // The texts come from the state for this poem and locale, so one language switch refreshes all
    // three blocks.
    const PoemTexts texts = s._displayedTexts(*poem, loc);
    const QString& translation = texts.translation;
    const QString& appreciation = texts.appreciation;
    if (m_fontSize != s._poemFontSize) {
        m_fontSize = s._poemFontSize;
        QFont tf = t.ui(s._poemFontSize);
        tf.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        m_translation->setFont(tf);
        // Smaller bodies follow the poem size within limits, e.g. at size 18 the note is 16 and
        // the appreciation 17.5; at 30 they stop at 21 and 23; at 14 they stay at 13.5 and 14.5.
        m_noTranslation->setFont(t.ui(std::clamp(s._poemFontSize - 2, 13.5, 21.0)));
        QFont af = t.ui(std::clamp(s._poemFontSize - 0.5, 14.5, 23.0));
        af.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
        m_appreciation->setFont(af);
        QFont nf = t.ui(std::clamp(s._poemFontSize - 2, 13.5, 21.0));
        m_notes->setFont(nf);
        m_notesSource.clear(); // set again below with the new line height
    }
    // The notes are rebuilt only when their text differs from the last one set, which the font
    // branch forces by clearing m_notesSource.
    m_notesBlock->setVisible(!texts.notes.isEmpty());
    if (texts.notes != m_notesSource) {
        m_notesSource = texts.notes;
        m_notes->setText(plainHtml(texts.notes, m_notes->font(), 1.8));
    }
    // Both labels get the same highlight; each label compares its scope with its own section.
    const auto highlight = s._tts.highlight();
    m_translation->setSource(translation, t.pal.accent, t.pal.ink, 190);
    m_translation->setHighlight(highlight);
    m_translation->setVisible(!translation.isEmpty());
    m_noTranslation->setVisible(translation.isEmpty());
    // The placeholder text is cleared when a translation exists, so a hidden label keeps no stale
    // message.
    m_noTranslation->setText(translation.isEmpty() ? I18nExtra::noTranslation(code) : QString());
    m_appreciationBlock->setVisible(!appreciation.isEmpty());
    m_appreciation->setSource(appreciation, t.appreciation(), t.pal.ink, 190);
    m_appreciation->setHighlight(highlight);
    // Each audio control gets the section text, its locale and the four localized button words.
    auto tr = [&code](const char* key) { return I18nExtra::t(code, QLatin1String(key)); };
    m_transAudio->setSource(translation, code, tr("play"), tr("pause"), tr("resume"), tr("stop"));
    m_apprAudio->setSource(appreciation, code, tr("play"), tr("pause"), tr("resume"), tr("stop"));
}

// Refreshes only the two section audio controls; the texts are untouched.
void TranslationColumn::refreshAudio() {
    m_transAudio->refresh();
    m_apprAudio->refresh();
}

void TranslationColumn::onHighlight(const std::optional<KaraokeHighlight>& highlight) {
    m_translation->setHighlight(highlight);
    m_appreciation->setHighlight(highlight);
    if (!highlight)
        return;
    // Picks the label whose section matches the highlight's scope; a scope of neither section only
    // updates the labels.
    KaraokeLabel* block = highlight->scope == m_translation->section()    ? m_translation
                          : highlight->scope == m_appreciation->section() ? m_appreciation
                                                                          : nullptr;
    if (!block || block->source().isEmpty())
        return;
    // The chunk start is clamped to 0 through the text length, e.g. −3 becomes 0, before it is
    // offered to the state.
    const int cs = std::clamp(highlight->chunkStart, 0, int(block->source().size()));
    // Scrolls only when m_state->claimAutoScroll() returns true; the scroll is queued to the event
    // loop, so it runs after this call returns.
    if (m_state->claimAutoScroll(cs))
        QTimer::singleShot(0, this, [this, block] { scrollToBlock(block); });
}

void TranslationColumn::scrollToBlock(QWidget* block) {
    // The block's top at a quarter of the viewport, eased over 360 ms.
    QScrollBar* bar = verticalScrollBar();
    const int y = block->mapTo(widget(), QPoint(0, 0)).y();
    // Example: a block 900 px down a 400 px viewport targets 900 − 100 = 800, clamped to the
    // scroll bar's range.
    const int target = std::clamp(y - viewport()->height() / 4, bar->minimum(), bar->maximum());
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(360);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(target);
    // The animation deletes itself when it ends, so repeated highlights leave no animations
    // behind.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace velmo
