/*
 * Builds the scrolling page of the narrow reading tab from three stacked cards: the poem card with
 * title, meta line, tool row, poem grid, tags and source; the character inspector; and a card with
 * translation and appreciation segments. Controls change nothing directly; they write to
 * HomeShellState, and refresh reads the state back and updates every widget, so refresh has to run
 * after state changes. applyTheme resets two cached keys so the next refresh reapplies fonts and
 * treats the poem as newly opened. onHighlight follows read-aloud progress, scrolling smoothly to
 * the lit row or text block when the state grants the auto-scroll.
 */
#include "app/ui/narrow/narrow_reading_view.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/audio_controls.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/inspector_card.h"
#include "app/ui/common/karaoke_text.h"
#include "app/ui/common/poem_tag_chips.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/common/wrap_label.h"
#include "app/ui/narrow/narrow_poem_grid.h"
#include "app/ui/narrow/narrow_widgets.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace velmo {

namespace {
// Duration in milliseconds of each follow-scroll animation.
constexpr int kFollowMs = 320;

QLabel* centredLabel(QWidget* parent, const QString& name) {
    auto* l = new WrapLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// A one-pixel rule; WA_StyledBackground lets the background colour set by applyTheme's stylesheet
// paint it.
QWidget* hairline(QWidget* parent, const QString& name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setFixedHeight(1);
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}
} // namespace

NarrowReadingView::NarrowReadingView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QScrollArea(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("narrowReadingView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page itself never scrolls sideways; only the tool row and the poem grid do.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("narrowReadingContent"));
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(12, 12, 12, 20);
    col->setSpacing(14);

    // 1. The poem card.
    m_poemCard = new NarrowCard(theme, m_content);
    m_poemCard->setObjectName(QStringLiteral("narrowPoemCard"));
    auto* pc = new QVBoxLayout(m_poemCard);
    pc->setContentsMargins(14, 18, 14, 16);
    pc->setSpacing(8);
    m_title = centredLabel(m_poemCard, QStringLiteral("narrowPoemTitle"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_meta = centredLabel(m_poemCard, QStringLiteral("narrowPoemMeta"));
    pc->addWidget(m_title);
    pc->addWidget(m_meta);

    // The tool row scrolls sideways when it does not fit.
    m_toolScroll = new QScrollArea(m_poemCard);
    m_toolScroll->setObjectName(QStringLiteral("narrowToolRow"));
    m_toolScroll->setFrameShape(QFrame::NoFrame);
    m_toolScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_toolScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_toolScroll->setWidgetResizable(true);
    auto* tools = new QWidget(m_toolScroll);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 2, 0, 2);
    toolRow->setSpacing(6);
    // Stretches on both sides centre the controls when the row is wide enough.
    toolRow->addStretch(1);
    m_read = new PoemReadControl(theme, &state->_tts, tools);
    // The row scrolls rather than squeezing its controls.
    for (PillButton* b : m_read->findChildren<PillButton*>())
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolRow->addWidget(m_read);
    // The order matters: indices 0 to 3 are wired below and labelled and selected in refresh in
    // this same order.
    static const char* toggleNames[] = {"mobileChip_phonetic", "mobileChip_cangjie", "mobileChip_vertical",
                                        "mobileChip_recite"};
    for (int i = 0; i < 4; ++i) {
        auto* chip = new Chip(theme, QString(), tools);
        chip->setDense(true);
        chip->setObjectName(QLatin1String(toggleNames[i]));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        toolRow->addWidget(chip);
        m_toggles << chip;
    }
    toolRow->addStretch(1);
    m_toolScroll->setWidget(tools);
    pc->addWidget(m_toolScroll);
    // Each toggle only flips the state flag; the chip's selected look is set by refresh from that
    // state.
    connect(m_toggles[0], &Chip::clicked, this,
            [this] { m_state->setShowPhonetic(!m_state->_showPhonetic); });
    connect(m_toggles[1], &Chip::clicked, this, [this] { m_state->setShowCangjie(!m_state->_showCangjie); });
    connect(m_toggles[2], &Chip::clicked, this, [this] { m_state->setVertical(!m_state->_vertical); });
    connect(m_toggles[3], &Chip::clicked, this, [this] { m_state->setReciteMode(!m_state->_reciteMode); });

    m_divider = hairline(m_poemCard, QStringLiteral("narrowPoemDivider"));
    pc->addSpacing(4);
    pc->addWidget(m_divider);
    pc->addSpacing(8);

    m_gridScroll = new QScrollArea(m_poemCard);
    m_gridScroll->setObjectName(QStringLiteral("narrowGridScroll"));
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, because layoutGrid sizes the grid itself, wider than the viewport for
    // columns.
    m_gridScroll->setWidgetResizable(false);
    m_grid = new NarrowPoemGrid(theme, m_gridScroll);
    m_gridScroll->setWidget(m_grid);
    // Watching the grid scroll's resizes lets eventFilter lay the grid out again at the new width.
    m_gridScroll->installEventFilter(this);
    pc->addWidget(m_gridScroll);
    connect(m_grid, &NarrowPoemGrid::cellTapped, this,
            [this](int row, int index) { m_state->tapMobileCell(m_grid->content().vertical, row, index); });
    pc->addSpacing(8);

    auto* tagBox = new QWidget(m_poemCard);
    auto* tagFlow = new FlowLayout(tagBox, 6, 6);
    tagFlow->setCentered(true);
    // The tag texts are filled in by refresh through setPoemTagChipTexts.
    m_tags = addPoemTagChips(
        tagBox, tagFlow, theme, state,
        {"mobileTag_dynasty", "mobileTag_author", "mobileTag_theme", "mobileTag_emotion"}, true);
    for (Chip* tag : m_tags) {
        tag->setDense(true);
        tag->setKind(Chip::Kind::action);
    }
    pc->addWidget(tagBox);
    m_source = centredLabel(m_poemCard, QStringLiteral("narrowPoemSource"));
    pc->addWidget(m_source);
    col->addWidget(m_poemCard);

    // 2. The character inspector.
    m_inspector = new InspectorCard(state, theme, m_content);
    m_inspector->setObjectName(QStringLiteral("narrowInspector"));
    col->addWidget(m_inspector);

    // 3. The translation card.
    m_transCard = new NarrowCard(theme, m_content);
    m_transCard->setObjectName(QStringLiteral("narrowTranslationCard"));
    auto* tc = new QVBoxLayout(m_transCard);
    tc->setContentsMargins(12, 12, 12, 16);
    tc->setSpacing(10);
    auto* track = new QWidget(m_transCard);
    track->setObjectName(QStringLiteral("segmentTrack"));
    track->setAttribute(Qt::WA_StyledBackground);
    auto* trackRow = new QHBoxLayout(track);
    trackRow->setContentsMargins(0, 0, 0, 0);
    trackRow->setSpacing(0);
    // Tab 0 is the translation and tab 1 the appreciation; a click sets the state's segment, and
    // refresh shows the matching page.
    for (int i = 0; i < 2; ++i) {
        auto* tab = new SegmentTab(theme, track);
        tab->setObjectName(QStringLiteral("segTab_") + QString::number(i));
        connect(tab, &SegmentTab::clicked, this, [this, i] { m_state->setMobileSegment(i); });
        trackRow->addWidget(tab, 1);
        m_segTabs << tab;
    }
    tc->addWidget(track);

    m_transPage = new QWidget(m_transCard);
    m_transPage->setObjectName(QStringLiteral("mobileTranslationPage"));
    auto* tp = new QVBoxLayout(m_transPage);
    tp->setContentsMargins(0, 0, 0, 0);
    tp->setSpacing(8);
    auto* tHead = new QWidget(m_transPage);
    auto* tFlow = new FlowLayout(tHead, 4, 4);
    tFlow->setSplit(1);
    auto* sizes = new QWidget(tHead);
    auto* sizeRow = new QHBoxLayout(sizes);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(2);
    m_smaller = new PillButton(theme, PillButton::Look::text, sizes);
    m_smaller->setObjectName(QStringLiteral("mobileFontSmaller"));
    m_smaller->setText(QStringLiteral("A-"));
    m_larger = new PillButton(theme, PillButton::Look::text, sizes);
    m_larger->setObjectName(QStringLiteral("mobileFontLarger"));
    m_larger->setText(QStringLiteral("A+"));
    sizeRow->addWidget(m_smaller);
    sizeRow->addWidget(m_larger);
    tFlow->addWidget(sizes);
    m_transAudio = new SectionAudioControls(theme, &state->_tts, QStringLiteral("translation"), tHead);
    tFlow->addWidget(m_transAudio);
    tp->addWidget(tHead);
    m_translation = new KaraokeLabel(QStringLiteral("translation"), m_transPage);
    m_translation->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    tp->addWidget(m_translation);
    tc->addWidget(m_transPage);
    // The buttons step the state's body font size; refresh applies the new size only when it
    // changes.
    connect(m_smaller, &PillButton::clicked, this, [this] { m_state->stepBodyFontSize(-1); });
    connect(m_larger, &PillButton::clicked, this, [this] { m_state->stepBodyFontSize(1); });

    m_apprPage = new QWidget(m_transCard);
    m_apprPage->setObjectName(QStringLiteral("mobileAppreciationPage"));
    auto* ap = new QVBoxLayout(m_apprPage);
    ap->setContentsMargins(0, 0, 0, 0);
    ap->setSpacing(8);
    // The stretch pushes the appreciation audio controls to the right edge.
    auto* aHead = new QHBoxLayout;
    aHead->addStretch(1);
    m_apprAudio = new SectionAudioControls(theme, &state->_tts, QStringLiteral("appreciation"), m_apprPage);
    aHead->addWidget(m_apprAudio);
    ap->addLayout(aHead);
    m_appreciation = new KaraokeLabel(QStringLiteral("appreciation"), m_apprPage);
    m_appreciation->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    ap->addWidget(m_appreciation);
    m_notesBlock = new QWidget(m_apprPage);
    m_notesBlock->setObjectName(QStringLiteral("mobileNotesBlock"));
    auto* nb = new QVBoxLayout(m_notesBlock);
    nb->setContentsMargins(0, 6, 0, 0);
    nb->setSpacing(8);
    nb->addWidget(hairline(m_notesBlock, QStringLiteral("mobileNotesDivider")));
    m_notesTitle = new WrapLabel(m_notesBlock);
    m_notesTitle->setObjectName(QStringLiteral("mobileNotesTitle"));
    m_notesTitle->setWordWrap(true);
    nb->addWidget(m_notesTitle);
    m_notes = new WrapLabel(m_notesBlock);
    m_notes->setObjectName(QStringLiteral("mobileNotesText"));
    m_notes->setWordWrap(true);
    // Rich text lets refresh set line spacing; the note text is escaped there before it is
    // inserted.
    m_notes->setTextFormat(Qt::RichText);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    nb->addWidget(m_notes);
    ap->addWidget(m_notesBlock);
    tc->addWidget(m_apprPage);
    col->addWidget(m_transCard);
    col->addStretch(1);
    setWidget(m_content);
}

// Restyles every part for the current theme and palette.
void NarrowReadingView::applyTheme() {
    const ReaderTheme& t = *m_theme;
    styleThinScroll(this, t);
    m_content->setStyleSheet(QStringLiteral("#narrowReadingContent { background: transparent; }"
                                            "#narrowPoemDivider, #mobileNotesDivider { background: %1; }"
                                            "#segmentTrack { background: %2; border-radius: 12px; }")
                                 .arg(ReaderTheme::css(t.pal.border), ReaderTheme::css(t.pal.surfaceAlt)));
    styleThinScroll(m_toolScroll, t);
    styleThinScroll(m_gridScroll, t);
    m_toolScroll->widget()->setAutoFillBackground(false);
    QFont title = t.poem(22, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_title->setFont(title);
    m_meta->setFont(t.ui(13));
    m_source->setFont(t.ui(11.5));
    setTextColor(m_title, t.pal.ink);
    setTextColor(m_meta, t.pal.inkMuted);
    setTextColor(m_source, t.pal.inkMuted);
    m_notesTitle->setFont(t.ui(13.5, QFont::Bold));
    setTextColor(m_notesTitle, t.pal.inkMuted);
    setTextColor(m_notes, t.pal.inkMuted);
    setTextColor(m_translation, t.pal.ink);
    setTextColor(m_appreciation, t.pal.ink);
    m_smaller->setTint(t.pal.accent);
    m_larger->setTint(t.pal.accent);
    m_transAudio->setColor(t.pal.accent);
    m_apprAudio->setColor(t.appreciation());
    m_inspector->applyTheme();
    // Zeroing m_fontSize makes the next refresh set the body fonts again. Clearing m_poemKey makes
    // it treat the poem as new, so the page returns to the top and the grid to its right end.
    m_fontSize = 0;
    m_poemKey.clear();
}

// Does nothing when there is no current poem, so the previous content stays on screen.
void NarrowReadingView::refresh() {
    const HomeShellState& s = *m_state;
    const auto poem = s.currentPoem();
    if (!poem)
        return;
    const ReaderTheme& t = *m_theme;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    auto tr = [&code](const char* key) { return I18nExtra::t(code, QLatin1String(key)); };
    const PoemTexts texts = s._displayedTexts(*poem, loc);

    m_title->setText(texts.title);
    m_meta->setText(I18nExtra::era(code, poem->dynastySc) + QStringLiteral(" · ") + texts.author +
                    QStringLiteral(" · ") + I18nExtra::form(code, poem->form));
    const PoemSpokenData spoken = s._buildPoemSpokenData(*poem, loc);
    m_read->setSource(s._ttsDialect, spoken.spokenText);
    // The narrow stop button is an icon alone; its name stays as a tooltip.
    m_read->setLabels(tr("readPoem"), tr("pause"), tr("resume"), QString());
    if (auto* stop = m_read->findChild<QWidget*>(QStringLiteral("stopPoemButton")))
        stop->setToolTip(tr("stop"));
    const QString toggleLabels[] = {loc.t(QStringLiteral("togglePhonetic"), QStringLiteral("读音")),
                                    loc.t(QStringLiteral("toggleCangjie"), QStringLiteral("仓颉")),
                                    tr("vertical"), tr("recite")};
    const bool toggleOn[] = {s._showPhonetic, s._showCangjie, s._vertical, s._reciteMode};
    for (int i = 0; i < 4; ++i) {
        m_toggles[i]->setText(toggleLabels[i]);
        m_toggles[i]->setSelected(toggleOn[i]);
        // The chip's size hint changes with its text, so its geometry is refreshed after
        // relabelling.
        m_toggles[i]->refreshGeometry();
    }

    setPoemTagChipTexts(m_tags, code, *poem, texts);
    m_source->setText(tr("source") + QStringLiteral(": ") + I18nExtra::source(code, poem->source));

    // The rows are kept so onHighlight can map a highlight offset back to a row.
    m_rows = reader::buildMobileRows(s, *poem, s._vertical);
    NarrowPoemGrid::Content content;
    content.rows = m_rows;
    content.vertical = s._vertical;
    content.showPhonetic = s._showPhonetic;
    content.showCangjie = s._showCangjie;
    content.useQuick = s._useQuick;
    content.locale = loc;
    m_grid->setContent(std::move(content));
    m_grid->setHighlight(s._tts.highlight());
    // The key joins poem id and orientation. Switching the same poem from rows to columns sets
    // opened but not newPoem, so only the grid scroll jumps; a different poem sets both, and an
    // unchanged poem and orientation sets neither.
    const QString key = poem->id + (s._vertical ? QStringLiteral("|v") : QStringLiteral("|h"));
    const bool opened = key != m_poemKey;
    const bool newPoem = !m_poemKey.startsWith(poem->id + QLatin1Char('|'));
    m_poemKey = key;
    // The grid is sized for its new content before any scroll position below is set.
    layoutGrid();
    if (newPoem)
        verticalScrollBar()->setValue(0);
    if (opened) {
        // The vertical layout opens at its right end, where the first line is.
        QTimer::singleShot(0, this, [this] {
            QScrollBar* h = m_gridScroll->horizontalScrollBar();
            h->setValue(h->maximum());
        });
    }

    m_inspector->refresh();

    m_segTabs[0]->setText(loc.t(QStringLiteral("translationTitle"), QStringLiteral("白话译文")));
    m_segTabs[1]->setText(PoemNotesService::appreciationTitleFor(code));
    for (int i = 0; i < 2; ++i) {
        m_segTabs[i]->setSelected(s._mobileSegment == i);
        m_segTabs[i]->setToolTip(m_segTabs[i]->text());
    }
    m_transPage->setVisible(s._mobileSegment != 1);
    m_apprPage->setVisible(s._mobileSegment == 1);
    // Fonts are only replaced when the size changed. The appreciation runs half a point smaller,
    // clamped to 13.5–19.5: body 15 gives 14.5, 13 gives 13.5, 21 gives 19.5.
    if (m_fontSize != s._bodyFontSize) {
        m_fontSize = s._bodyFontSize;
        m_translation->setFont(t.ui(s._bodyFontSize));
        m_appreciation->setFont(t.ui(std::clamp(s._bodyFontSize - 0.5, 13.5, 19.5)));
    }
    const auto highlight = s._tts.highlight();
    m_translation->setSource(texts.translation, t.pal.accent, t.pal.ink, 180);
    m_translation->setHighlight(highlight);
    m_appreciation->setSource(texts.appreciation, t.appreciation(), t.pal.ink, 180);
    m_appreciation->setHighlight(highlight);
    m_transAudio->setSource(texts.translation, code, tr("play"), tr("pause"), tr("resume"), tr("stop"));
    m_apprAudio->setSource(texts.appreciation, code, tr("play"), tr("pause"), tr("resume"), tr("stop"));
    m_notesBlock->setVisible(!texts.notes.isEmpty());
    if (!texts.notes.isEmpty()) {
        m_notesTitle->setText(PoemNotesService::notesTitleFor(code));
        const QFont nf = t.ui(13.5);
        m_notes->setFont(nf);
        // natural is line spacing per pixel of font size, with a divisor of at least 1 when the
        // font has no positive pixel size. Example: spacing 21 at 14 px gives 1.5, so 175 / 1.5
        // rounds to 117%, about 1.75 times the font size.
        const double natural = QFontMetricsF(nf).lineSpacing() / std::max(1.0, double(nf.pixelSize()));
        // Escaping first keeps note text literal; only the inserted line breaks become markup.
        QString body = texts.notes.toHtmlEscaped();
        body.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        m_notes->setText(QStringLiteral("<p style=\"line-height:%1%;\">%2</p>")
                             .arg(QString::number(std::lround(175 / natural)), body));
    }
    refreshAudio();
}

// The width used is at least 60. Columns get their natural size, widened to fill the viewport;
// when wider than it they scroll sideways and 12 px are added for the scroll bar. Example:
// viewport 300, natural 480×200 gives a 480×200 grid in a 212-tall scroll. Rows take the viewport
// width and the height that width needs.
void NarrowReadingView::layoutGrid() {
    const int avail = std::max(60, m_gridScroll->width());
    if (m_grid->content().vertical) {
        const QSize natural = m_grid->columnsSize();
        const int w = std::max(avail, natural.width());
        m_grid->resize(w, natural.height());
        const bool sideways = w > avail;
        m_gridScroll->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_gridScroll->setFixedHeight(natural.height() + (sideways ? 12 : 0));
    } else {
        const int h = m_grid->heightForWidth(avail);
        m_grid->resize(avail, h);
        m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_gridScroll->setFixedHeight(h);
    }
}

// Whether the grid was scrolled to its right end is read before layoutGrid changes the scroll
// range; the event is always passed on.
bool NarrowReadingView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_gridScroll && event->type() == QEvent::Resize) {
        const bool atEnd =
            m_gridScroll->horizontalScrollBar()->value() == m_gridScroll->horizontalScrollBar()->maximum();
        layoutGrid();
        if (atEnd) // keep the first line in view while the width changes
            m_gridScroll->horizontalScrollBar()->setValue(m_gridScroll->horizontalScrollBar()->maximum());
    }
    return QScrollArea::eventFilter(watched, event);
}

void NarrowReadingView::refreshAudio() {
    m_read->refresh();
    m_transAudio->refresh();
    m_apprAudio->refresh();
}

// All three highlight users update first; scrolling follows only while the page is visible. A poem
// highlight scrolls to the row holding its start offset, and a section highlight to the label of
// the matching section, skipped when that label is empty or its page is hidden. Each scroll first
// needs claimAutoScroll to accept its offset and runs on the next event-loop pass.
void NarrowReadingView::onHighlight(const std::optional<KaraokeHighlight>& highlight) {
    m_grid->setHighlight(highlight);
    m_translation->setHighlight(highlight);
    m_appreciation->setHighlight(highlight);
    if (!highlight || !isVisible())
        return;
    if (highlight->scope == QLatin1String("poem")) {
        const auto row = reader::mobileRowAt(m_rows, highlight->start);
        if (row && m_state->claimAutoScroll(m_rows[*row].start)) {
            const int target = *row;
            QTimer::singleShot(0, this, [this, target] { scrollToRow(target); });
        }
        return;
    }
    KaraokeLabel* block = highlight->scope == m_translation->section()    ? m_translation
                          : highlight->scope == m_appreciation->section() ? m_appreciation
                                                                          : nullptr;
    if (!block || block->source().isEmpty() || !block->isVisibleTo(this))
        return;
    // The chunk start is clamped to 0 through the label's source length before it is offered to
    // the state.
    const int cs = std::clamp(highlight->chunkStart, 0, int(block->source().size()));
    if (m_state->claimAutoScroll(cs))
        QTimer::singleShot(0, this, [this, block] { scrollToBlock(block); });
}

// The animation is parented to the scroll bar and deletes itself when it stops; the target is
// clamped to the bar's range.
void NarrowReadingView::animate(QScrollBar* bar, int target) {
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(kFollowMs);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(std::clamp(target, bar->minimum(), bar->maximum()));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// A null rectangle means no such row, and nothing scrolls. Columns are centred both in the grid
// scroll and on the page; a row's top is placed 35% down the viewport, 280 px on an 800-tall one.
void NarrowReadingView::scrollToRow(int row) {
    const QRectF r = m_grid->rowRect(row);
    if (r.isNull())
        return;
    const QPoint inContent = m_grid->mapTo(m_content, r.center().toPoint());
    if (m_grid->content().vertical) {
        // The column in the middle of both the grid and the page.
        animate(m_gridScroll->horizontalScrollBar(),
                int(r.center().x()) - m_gridScroll->viewport()->width() / 2);
        animate(verticalScrollBar(), inContent.y() - viewport()->height() / 2);
    } else {
        const int top = m_grid->mapTo(m_content, r.topLeft().toPoint()).y();
        animate(verticalScrollBar(), top - int(viewport()->height() * 0.35));
    }
}

// The block's top is placed a quarter of the way down the viewport, 200 px on an 800-tall one.
void NarrowReadingView::scrollToBlock(QWidget* block) {
    const int y = block->mapTo(m_content, QPoint(0, 0)).y();
    animate(verticalScrollBar(), y - viewport()->height() / 4);
}

} // namespace velmo
