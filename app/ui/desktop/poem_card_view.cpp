/*
 * Shows the current poem as a centred card in a vertical scroll area: title, an era, author and
 * form line, the read-aloud control with tag chips, an error line, the character grid in its own
 * scroll area, and the source. applyTheme() sets fonts and colours from the shared ReaderTheme and
 * clears the remembered poem id, so the next refresh() treats the poem as new. refresh() fills
 * every label and the grid from HomeShellState, and layoutGrid() sizes the grid to its scroll
 * area's width, again on each resize through the event filter. Read-aloud highlights move the
 * grid's highlight and may animate a scroll to the spoken line.
 */
#include "app/ui/desktop/poem_card_view.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/services/service_settings.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/reader_cells.h"
#include "app/ui/common/audio_controls.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/poem_grid_widget.h"
#include "app/ui/common/poem_tag_chips.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/common/wrap_label.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velmo {

// Paints the card's rounded body and a faded rule above the grid's scroll area. It reads the
// view's theme through a pointer, so each paint uses the theme's current values.
class PoemCardView::Card : public QWidget {
public:
    Card(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("poemCard"));
    }
    QWidget* grid = nullptr; // the rule is drawn just above it

protected:
    void paintEvent(QPaintEvent*) override {
        const ReaderTheme& t = *m_theme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so that the 1 px border falls on whole pixels rather than being
        // split across two and blurred.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(t.pal.border, 1));
        p.setBrush(t.pal.surface);
        p.drawRoundedRect(r, 20, 20);
        // Zero when no grid is set, and no rule is drawn then. The rule spans the card's width
        // less 48 px on each side.
        const int dividerY = grid ? grid->geometry().top() - 14 : 0;
        if (dividerY > 0) {
            // A short centred rule, fading at both ends.
            QLinearGradient g(r.left() + 48, 0, r.right() - 48, 0);
            QColor c = t.pal.border;
            g.setColorAt(0, Qt::transparent);
            g.setColorAt(0.2, c);
            g.setColorAt(0.8, c);
            g.setColorAt(1, Qt::transparent);
            p.fillRect(QRectF(r.left() + 48, dividerY, r.width() - 96, 1), g);
        }
    }

private:
    const ReaderTheme* m_theme;
};

PoemCardView::PoemCardView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QScrollArea(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("poemCardScroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The outer area is resizable, so the card takes the viewport's width; with horizontal
    // scrolling off, only the whole card scrolls, and only vertically.
    m_card = new Card(theme, this);
    auto* col = new QVBoxLayout(m_card);
    col->setContentsMargins(36, 34, 36, 30);
    col->setSpacing(10);
    col->addStretch(1);
    m_title = new WrapLabel(m_card);
    m_title->setObjectName(QStringLiteral("poemTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_meta = new WrapLabel(m_card);
    m_meta->setObjectName(QStringLiteral("poemMeta"));
    m_meta->setAlignment(Qt::AlignCenter);
    m_meta->setWordWrap(true);
    col->addWidget(m_title);
    col->addWidget(m_meta);
    col->addSpacing(6);

    auto* controls = new QWidget(m_card);
    auto* flow = new FlowLayout(controls, 8, 8);
    flow->setCentered(true);
    m_read = new PoemReadControl(theme, &state->_tts, controls);
    m_read->readDialectFrom([state] { return state->_ttsDialect; });
    flow->addWidget(m_read);
    m_tags =
        addPoemTagChips(controls, flow, theme, state,
                        {"tagChip_dynasty", "tagChip_author", "tagChip_theme", "tagChip_emotion"}, false);
    col->addWidget(controls);
    m_readError = new WrapLabel(m_card);
    m_readError->setObjectName(QStringLiteral("readAloudError"));
    m_readError->setAlignment(Qt::AlignCenter);
    m_readError->setWordWrap(true);
    m_readError->hide();
    col->addWidget(m_readError);
    col->addSpacing(18);

    m_gridScroll = new QScrollArea(m_card);
    m_gridScroll->setObjectName(QStringLiteral("poemGridScroll"));
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: layoutGrid() sets the grid's size itself, wider than the viewport when a
    // vertical poem overflows, so this area scrolls only sideways.
    m_gridScroll->setWidgetResizable(false);
    m_gridScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_grid = new PoemGridWidget(theme, m_gridScroll);
    m_gridScroll->setWidget(m_grid);
    m_gridScroll->installEventFilter(this);
    m_card->grid = m_gridScroll;
    col->addWidget(m_gridScroll);
    col->addSpacing(12);
    m_source = new WrapLabel(m_card);
    m_source->setObjectName(QStringLiteral("poemSource"));
    m_source->setAlignment(Qt::AlignCenter);
    m_source->setWordWrap(true);
    col->addWidget(m_source);
    col->addStretch(2);
    setWidget(m_card);
    m_card->setAutoFillBackground(false); // the card paints its own rounded body

    // A tapped cell is passed on as a line and an index within it, together with the current
    // orientation.
    connect(m_grid, &PoemGridWidget::cellTapped, this,
            [this](int line, int index) { m_state->tapDesktopCell(m_state->_vertical, line, index); });
}

void PoemCardView::applyTheme() {
    const ReaderTheme& t = *m_theme;
    // The style sheet first: setting it restyles the labels inside, putting
    // back the palettes they had when first styled (a skin switch would leave
    // the title in the old skin's ink).
    styleThinScroll(this, t);
    // Only WindowText is replaced; the palette's other roles stay as the widget has them.
    auto color = [](QWidget* w, const QColor& c) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, c);
        w->setPalette(pal);
    };
    QFont title = t.poem(30, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    m_title->setFont(title);
    m_meta->setFont(t.ui(14));
    m_source->setFont(t.ui(12));
    color(m_title, t.pal.ink);
    color(m_meta, t.pal.inkMuted);
    color(m_source, t.pal.inkMuted);
    m_readError->setFont(t.ui(12.5, QFont::DemiBold));
    color(m_readError, t.pal.accent);
    m_gridScroll->viewport()->setAutoFillBackground(false);
    m_card->update();
    m_poemId.clear(); // the grid is rebuilt with the new fonts on the next refresh
}

bool PoemCardView::warmPoemFonts(int step) const {
    return m_grid->warmFonts(step);
}

// Does nothing when the state has no current poem, leaving the last poem shown. Otherwise it fills
// the labels in the active locale, gives the grid new content, and applies the read-aloud
// highlight the service reports now.
void PoemCardView::refresh() {
    const HomeShellState& s = *m_state;
    const auto poem = s.currentPoem();
    if (!poem)
        return;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    auto tr = [&code](const char* key) { return I18nExtra::t(code, QLatin1String(key)); };
    const PoemTexts texts = s._displayedTexts(*poem, loc);
    m_title->setText(texts.title);
    m_meta->setText(I18nExtra::era(code, poem->dynastySc) + QStringLiteral(" · ") + texts.author +
                    QStringLiteral(" · ") + I18nExtra::form(code, poem->form));
    setPoemTagChipTexts(m_tags, code, *poem, texts);
    m_source->setText(tr("source") + QStringLiteral(": ") + I18nExtra::source(code, poem->source));

    const PoemSpokenData spoken = s._buildPoemSpokenData(*poem, loc);
    m_read->setSource(s._ttsDialect, spoken.spokenText);
    m_read->setLabels(tr("readPoem"), tr("pause"), tr("resume"), tr("stop"));

    PoemGridWidget::Content content;
    content.vertical = s._vertical;
    content.lines = reader::buildDesktopLines(s, *poem, spoken.lineStarts, s._vertical);
    content.showPhonetic = s._showPhonetic;
    content.showCangjie = s._showCangjie;
    content.useQuick = s._useQuick;
    content.locale = loc;
    // Only an annotated inspected character is marked as selected in the grid.
    if (s._inspectedChar && s._inspectedChar->isAnnotated())
        content.selected = s._inspectedChar->character;
    m_grid->setContent(std::move(content));
    m_grid->setHighlight(s._tts.highlight());
    // A change of poem or of orientation counts as new: the card scrolls back to its top and the
    // grid to its far right.
    const bool newPoem = poem->id != m_poemId || s._vertical != m_vertical;
    m_poemId = poem->id;
    m_vertical = s._vertical;
    layoutGrid();
    if (newPoem) {
        verticalScrollBar()->setValue(0);
        // The vertical layout opens at its right end, where the first line is.
        QTimer::singleShot(0, this, [this] {
            QScrollBar* h = m_gridScroll->horizontalScrollBar();
            h->setValue(h->maximum());
        });
    }
}

// Asks the grid's geometry at the scroll area's width less 2 px, never under 120. For example,
// with avail 400 and a grid 650 wide, the grid is resized to 650 × h, sideways scrolling is
// allowed as needed, and the area is fixed at h + 12 to leave room for the bar. When the grid
// fits, the bar stays off and the area is exactly h high.
void PoemCardView::layoutGrid() {
    const int avail = std::max(120, m_gridScroll->width() - 2);
    const GridGeometry& g = m_grid->geometryFor(avail);
    const int w = std::max(avail, int(std::ceil(g.size.width())));
    const int h = int(std::ceil(g.size.height()));
    m_grid->resize(w, h);
    const bool sideways = w > avail;
    m_gridScroll->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_gridScroll->setFixedHeight(h + (sideways ? 12 : 0));
}

bool PoemCardView::eventFilter(QObject* watched, QEvent* event) {
    // The grid wraps to the width its scroll area gets from the card's layout.
    if (watched == m_gridScroll && event->type() == QEvent::Resize)
        layoutGrid();
    return QScrollArea::eventFilter(watched, event);
}

void PoemCardView::refreshAudio() {
    m_read->refresh();
    const VelmoTtsService& tts = m_state->_tts;
    // The error shows only while the service is unreachable and nothing is playing; once playback
    // leaves idle, it hides again.
    const bool failed = tts.serviceUnreachable() && tts.state() == PoemPlaybackState::idle;
    if (failed)
        m_readError->setText(I18nExtra::t(m_state->_activeLocale.code, QStringLiteral("ttsUnreachable"))
                                 .arg(ServiceSettings::displayHost()));
    m_readError->setVisible(failed);
}

// Every highlight goes to the grid. Only highlights in the poem scope can scroll, and only when
// their start offset falls within a line of the grid.
void PoemCardView::onHighlight(const std::optional<KaraokeHighlight>& highlight) {
    m_grid->setHighlight(highlight);
    if (!highlight || highlight->scope != QLatin1String("poem"))
        return;
    const auto line = m_grid->lineAtOffset(highlight->start);
    if (!line)
        return;
    int lineStart = 0;
    // The line's own start offset is what the shared scroll memory keys on.
    const auto poem = m_state->currentPoem();
    if (poem)
        lineStart = m_state->_buildPoemSpokenData(*poem, m_state->_activeLocale).lineStarts.value(*line, 0);
    // claimAutoScroll decides, keyed on that start offset, whether this line scrolls; the scroll
    // itself waits for a later turn of the event loop.
    if (m_state->claimAutoScroll(lineStart)) {
        const int target = *line;
        QTimer::singleShot(0, this, [this, target] { scrollToLine(target); });
    }
}

void PoemCardView::scrollToLine(int line) {
    const QRectF r = m_grid->lineRect(line);
    if (r.isNull())
        return;
    // Each call starts a 320 ms ease-out animation of the bar's value, clamped to the bar's range
    // and deleted when it stops.
    auto animate = [this](QScrollBar* bar, int target) {
        auto* anim = new QPropertyAnimation(bar, "value", this);
        anim->setDuration(320);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(std::clamp(target, bar->minimum(), bar->maximum()));
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    };
    if (m_state->_vertical) {
        // The column at the middle of the grid's viewport.
        const int x = int(r.center().x()) - m_gridScroll->viewport()->width() / 2;
        animate(m_gridScroll->horizontalScrollBar(), x);
    } else {
        // The line's top in card coordinates is scrolled to sit 35 % of the way down the outer
        // viewport: a line at y 1000 in a 600 px viewport targets 790.
        const int y = m_grid->mapTo(m_card, r.topLeft().toPoint()).y();
        animate(verticalScrollBar(), y - int(viewport()->height() * 0.35));
    }
}

} // namespace velmo
