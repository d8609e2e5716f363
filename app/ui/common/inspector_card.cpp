/*
 * Builds the character inspector card: a heading, a large character tile, labels for readings,
 * other readings, input codes and gloss, and buttons that speak the character or the whole phrase.
 * refresh() reads everything from the shared HomeShellState (inspected character, phrase, locale,
 * lexicon) and hides the card when no annotated character is inspected. applyTheme() sets the
 * label fonts and colours, which the labels keep until it runs again; the paint events read the
 * theme on every paint. A resize turns the tile row between side by side and stacked.
 */
#include "app/ui/common/inspector_card.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/reader_cells.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/common/wrap_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmo {

// The large character; a tap reads it.
class CharTile : public QAbstractButton {
public:
    CharTile(const ReaderTheme* theme, QWidget* parent) : QAbstractButton(parent), m_theme(theme) {
        setObjectName(QStringLiteral("inspectorTile"));
        // A fixed 84-pixel square; WA_Hover makes entering and leaving repaint the tile, so the
        // hover border follows the mouse.
        setFixedSize(84, 84);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ReaderTheme& t = *m_theme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 1.5-pixel pen so the whole stroke stays inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        // Under the mouse the border takes the accent at 60% alpha instead of the plain border
        // colour.
        p.setPen(QPen(underMouse() ? ReaderTheme::withAlpha(t.pal.accent, 0.6) : t.pal.border, 1.5));
        p.setBrush(t.pal.surface);
        p.drawRoundedRect(r, 14, 14);
        // Four faint guide lines, as on practice paper.
        QPen guide(ReaderTheme::withAlpha(t.pal.accent, 0.16), 1, Qt::DashLine);
        p.setPen(guide);
        // The 6-pixel insets keep the dashed guides off the rounded border.
        p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 6));
        p.drawLine(QPointF(r.left() + 6, r.center().y()), QPointF(r.right() - 6, r.center().y()));
        p.setPen(t.pal.ink);
        p.setFont(t.poem(48, QFont::Medium));
        // The tile's button text is the one character, drawn centred in the poem face.
        p.drawText(r, Qt::AlignCenter, text());
    }

private:
    const ReaderTheme* m_theme;
};

namespace {
// Card width in pixels below which the details stack under the tile; for example, 320 stacks and
// 400 sits side by side.
constexpr int kStackBelow = 340;
} // namespace

InspectorCard::InspectorCard(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QWidget(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("inspectorCard"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 18);
    col->setSpacing(12);
    m_heading = new WrapLabel(this);
    m_heading->setObjectName(QStringLiteral("inspectorHeading"));
    m_heading->setWordWrap(true);
    col->addWidget(m_heading);
    auto* row = new QHBoxLayout;
    // Kept so resizeEvent can change its direction.
    m_row = row;
    row->setSpacing(16);
    m_tile = new CharTile(theme, this);
    // Top-aligned, so the tile stays in place when the details column is taller.
    row->addWidget(m_tile, 0, Qt::AlignTop);
    auto* details = new QVBoxLayout;
    details->setSpacing(5);
    m_readings = new WrapLabel(this);
    m_readings->setObjectName(QStringLiteral("inspectorReadings"));
    m_also = new WrapLabel(this);
    m_also->setObjectName(QStringLiteral("inspectorOtherReadings"));
    m_codes = new WrapLabel(this);
    m_codes->setObjectName(QStringLiteral("inspectorCodes"));
    m_gloss = new WrapLabel(this);
    m_gloss->setObjectName(QStringLiteral("inspectorGloss"));
    for (QLabel* l : {m_readings, m_also, m_codes, m_gloss}) {
        l->setWordWrap(true);
        // Selectable, so readings and codes can be copied from the card.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addWidget(l);
    }
    auto* buttons = new QWidget(this);
    // A flow layout lets the second button wrap below the first when both labels do not fit.
    auto* flow = new FlowLayout(buttons, 8, 6);
    m_readChar = new PillButton(theme, PillButton::Look::tonal, buttons);
    m_readChar->setObjectName(QStringLiteral("readCharButton"));
    m_readChar->setIconKind(Icon::speaker);
    m_readWord = new PillButton(theme, PillButton::Look::tonal, buttons);
    m_readWord->setObjectName(QStringLiteral("readWordButton"));
    m_readWord->setIconKind(Icon::voice);
    flow->addWidget(m_readChar);
    flow->addWidget(m_readWord);
    details->addSpacing(4);
    details->addWidget(buttons);
    row->addLayout(details, 1);
    col->addLayout(row);

    // The tile and the read-character button share readChar, so a tap on either speaks the same
    // thing.
    connect(m_tile, &QAbstractButton::clicked, this, &InspectorCard::readChar);
    connect(m_readChar, &PillButton::clicked, this, &InspectorCard::readChar);
    connect(m_readWord, &PillButton::clicked, this, [this] {
        // Speaks the whole inspected phrase with the same "char" mode and the chosen dialect.
        m_state->_tts.speak(m_state->_inspectedPhrase, QStringLiteral("char"), m_state->_ttsDialect);
    });
}

void InspectorCard::readChar() {
    // With no inspected character, neither a tap nor the button does anything.
    if (m_state->_inspectedChar)
        m_state->_tts.speak(m_state->_inspectedChar->character, QStringLiteral("char"), m_state->_ttsDialect);
}

void InspectorCard::resizeEvent(QResizeEvent* e) {
    // In a narrow column the details go under the tile instead of beside it.
    const QBoxLayout::Direction wanted =
        width() < kStackBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Compared first, so the direction is set only when the width crosses kStackBelow.
    if (m_row->direction() != wanted)
        m_row->setDirection(wanted);
    QWidget::resizeEvent(e);
}

void InspectorCard::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.pal.border, 1));
    p.setBrush(t.pal.surfaceAlt);
    // A 0.5 inset centres the 1-pixel border on the pixel grid inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void InspectorCard::applyTheme() {
    const ReaderTheme& t = *m_theme;
    m_heading->setFont(t.ui(14, QFont::Bold));
    m_readings->setFont(t.ui(14.5, QFont::Medium));
    m_also->setFont(t.ui(13.5));
    m_codes->setFont(t.ui(13.5));
    m_gloss->setFont(t.ui(13.5));
    // Labels take their text colour from the WindowText role of their own palette.
    auto color = [](QLabel* l, const QColor& c) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, c);
        l->setPalette(pal);
    };
    // Heading and codes get colours worked out against surfaceAlt, the fill the card paints behind
    // them.
    color(m_heading, t.accentOn(t.pal.surfaceAlt));
    color(m_readings, t.pal.ink);
    color(m_also, t.pal.ink);
    color(m_codes, t.mutedOn(t.pal.surfaceAlt));
    color(m_gloss, t.pal.ink);
    // Repaints the card and, through it, the tile, both of which read the theme at paint time.
    update();
}

void InspectorCard::refresh() {
    const HomeShellState& s = *m_state;
    // The card shows only for an inspected character that has annotations; otherwise the labels
    // keep their old text.
    const bool shown = s._inspectedChar && s._inspectedChar->isAnnotated();
    setVisible(shown);
    if (!shown)
        return;
    const QString code = s._activeLocale.code;
    const CharAnnotation& a = *s._inspectedChar;
    auto t = [&code](const char* key) { return I18nExtra::t(code, QLatin1String(key)); };
    // A line that opens with Latin ("Pinyin …", "Cangjie: …") would be laid out
    // left to right on its own; a right-to-left mark keeps every line of the
    // card on the reading side of a right-to-left interface.
    const QString lead = s._activeLocale.rtl ? QString(QChar(0x200F)) : QString();
    m_heading->setText(t("charHint"));
    m_tile->setText(a.character);
    m_tile->update();
    m_readings->setText(lead + t("pinyin") + QLatin1Char(' ') + a.pinyin + QStringLiteral(" · ") +
                        t("bopomofo") + QLatin1Char(' ') + a.bopomofo + QStringLiteral(" · ") +
                        t("jyutping") + QLatin1Char(' ') + a.jyutping);
    // Hidden when empty; the mark is added only to a non-empty line, so the hidden label stays
    // empty.
    const QString also = reader::otherReadingsLine(s._lexicon, a, code);
    m_also->setVisible(!also.isEmpty());
    m_also->setText(also.isEmpty() ? also : lead + also);
    m_codes->setText(lead + t("cangjie") + QStringLiteral(": ") + a.cangjie + QStringLiteral(" ｜ ") +
                     t("quick") + QStringLiteral(": ") + a.quick);
    // The gloss text is still set when hidden, so it is current if the label shows again.
    m_gloss->setVisible(!a.unihan.isEmpty());
    m_gloss->setText(lead + t("unihan") + QStringLiteral(": ") + a.unihan);
    m_readChar->setText(t("readChar") + QStringLiteral("「") + a.character + QStringLiteral("」"));
    // Reading the word is offered only when the phrase has at least two UTF-16 code units.
    m_readWord->setVisible(s._inspectedPhrase.size() >= 2);
    m_readWord->setText(t("readWord") + QStringLiteral("「") + s._inspectedPhrase + QStringLiteral("」"));
    // Both pill labels have changed, so their sizes may have too; refreshGeometry tells the layout
    // only when they did.
    m_readChar->refreshGeometry();
    m_readWord->refreshGeometry();
}

} // namespace velmo
