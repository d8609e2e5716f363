/*
 * Paints the small building blocks of the narrow layout: a bordered rounded card, a selectable
 * segment tab, and a single-line label that elides to whatever width it gets. Two helpers set up a
 * scroll area and set a widget's text colour. The themed widgets keep only a pointer to a
 * ReaderTheme and read it on every paint and size query, so replacing the theme behind the pointer
 * and repainting restyles them.
 */
#include "app/ui/narrow/narrow_widgets.h"

#include "app/ui/common/reader_theme.h"

#include <QPainter>

namespace velmo {

NarrowCard::NarrowCard(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {}

void NarrowCard::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.pal.border, 1));
    p.setBrush(t.pal.surface);
    // The half-pixel inset puts the 1-px antialiased border on whole pixels instead of cutting it
    // at the widget edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

SegmentTab::SegmentTab(const ReaderTheme* theme, QWidget* parent) : QAbstractButton(parent), m_theme(theme) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void SegmentTab::setSelected(bool on) {
    if (on != m_selected) {
        m_selected = on;
        update();
    }
}

QSize SegmentTab::sizeHint() const {
    // Height follows the theme scale: at scale 1.25 the tab is 45 px high.
    return QSize(120, int(36 * m_theme->scale));
}

QSize SegmentTab::minimumSizeHint() const {
    return QSize(40, int(36 * m_theme->scale));
}

void SegmentTab::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 3-px inset leaves room for the shadow, which is drawn 1.2 px lower.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (m_selected) {
        // A soft shadow under the raised tab.
        p.setPen(Qt::NoPen);
        // The shadow is darker on dark themes so it stays visible against a dark track.
        p.setBrush(ReaderTheme::withAlpha(Qt::black, t.dark() ? 0.30 : 0.08));
        p.drawRoundedRect(r.translated(0, 1.2), 9, 9);
        p.setBrush(t.pal.surface);
        p.drawRoundedRect(r, 9, 9);
    }
    if (hasFocus()) {
        p.setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.6), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 9, 9);
    }
    const QFont f = t.ui(13.5, m_selected ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    p.setPen(m_selected ? t.pal.accent : t.pal.inkMuted);
    const QRectF text = r.adjusted(8, 0, -8, 0);
    p.drawText(text, Qt::AlignCenter,
               QFontMetricsF(f).elidedText(this->text(), Qt::ElideRight, text.width()));
}

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Setting the same text again returns early. Otherwise updateGeometry is needed because sizeHint
// depends on the text.
void ElidedLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setToolTip(text);
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text) + 2, fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    // The minimum is two ellipsis widths, so a crowded row can shrink the label almost to nothing.
    return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) * 2, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    // The text aligns to the start side, which is the right side in right-to-left layouts.
    const Qt::Alignment align =
        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    p.drawText(rect(), align, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

QScrollArea* makeNarrowScroll(QWidget* parent, const QString& name) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// Sets both the WindowText and Text roles, so labels and text-entry widgets pick up the colour.
void setTextColor(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

} // namespace velmo
