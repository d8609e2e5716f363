/*
 * Paints the settings page's custom controls: a shadowed group card with a header, segment buttons
 * on a track, skin preview cards, a language row and a disclosure header. Each control keeps a
 * pointer to one shared ReaderTheme and reads its palette and fonts when painting or sizing, so a
 * theme change shows on the next repaint. The exception is GroupCard's labels, which are styled by
 * style sheet and need applyTheme. Horizontal positions are computed left-to-right and passed
 * through mirrored(), which flips them for right-to-left layouts. Shared helpers draw the accent
 * focus ring and fit skin names into their cards.
 */
#include "app/ui/sheets/settings_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velmo {

namespace {
constexpr int kShadow = 6; // room around a card for its shadow
constexpr double kCardRadius = 18;

// Flips a left-to-right rectangle across the widget when the layout is right-to-left, and
// otherwise returns it unchanged. For example, in a 200px-wide RTL widget, QRect(12, y, 40, h)
// becomes x = 148.
QRect mirrored(const QWidget* w, const QRect& ltr) {
    return QStyle::visualRect(w->layoutDirection(), w->rect(), ltr);
}

// Tries 11.5px down to 9.5px in half-pixel steps and returns the first size where the longest word
// fits the width and the wrapped text fits the height. If none fits, the 9.5px font is kept. If a
// word still overflows, the letters are narrowed in proportion, but never below 70%: a 90px word
// in a 72px box gives stretch 80.
QFont fittedLabelFont(const ReaderTheme& t, const QString& text, const QSizeF& box) {
    QFont f;
    double widest = 0;
    for (double px = 11.5; px >= 9.5; px -= 0.5) {
        f = t.ui(px, QFont::DemiBold);
        const QFontMetricsF fm(f);
        widest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
        const QRectF needed =
            fm.boundingRect(QRectF(QPointF(), box), Qt::AlignHCenter | Qt::TextWordWrap, text);
        if (widest <= box.width() && needed.height() <= box.height())
            return f;
    }
    // A single word still wider than the card: narrow the letters instead.
    if (widest > box.width())
        f.setStretch(std::max(70, int(std::floor(100.0 * box.width() / widest))));
    return f;
}

// The 1px inset keeps the 1.5px pen inside the given rectangle.
void paintFocusRing(QPainter& p, const ReaderTheme& t, const QRectF& r, double radius) {
    p.setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.8), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

// The tinted square behind a card's icon.
class IconTile : public QWidget {
public:
    // The tile is fixed at 30×30. The icon is drawn with a 6px inset, so it is 18×18 in the accent
    // colour over a 14%-alpha accent fill.
    IconTile(const ReaderTheme* theme, Icon icon, QWidget* parent)
        : QWidget(parent), m_theme(theme), m_icon(icon) {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ReaderTheme::withAlpha(m_theme->pal.accent, 0.14));
        p.drawRoundedRect(QRectF(rect()), 9, 9);
        paintIcon(p, m_icon, QRectF(rect()).adjusted(6, 6, -6, -6), m_theme->pal.accent);
    }

private:
    const ReaderTheme* m_theme;
    Icon m_icon;
};
} // namespace

void styleLabel(QLabel* label, const QColor& color) {
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; }").arg(ReaderTheme::css(color)));
}

// ---- GroupCard --------------------------------------------------------------

GroupCard::GroupCard(const ReaderTheme* theme, Icon icon, QWidget* parent) : QWidget(parent), m_theme(theme) {
    auto* col = new QVBoxLayout(this);
    // The margins include kShadow because paintEvent insets the card by that much; without it,
    // content would overlap the shadow band.
    col->setContentsMargins(kShadow + 16, kShadow + 14, kShadow + 16, kShadow + 16);
    col->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_iconTile = new IconTile(theme, icon, this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("groupTitle"));
    m_trailing = new QLabel(this);
    m_trailing->setObjectName(QStringLiteral("groupTrailing"));
    // Stays hidden until setTrailing receives non-empty text.
    m_trailing->hide();
    header->addWidget(m_iconTile);
    header->addWidget(m_title, 1);
    header->addWidget(m_trailing);
    col->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    col->addLayout(m_body);
}

void GroupCard::setTitle(const QString& title) {
    m_title->setText(title);
}

void GroupCard::setTrailing(const QString& text) {
    m_trailing->setText(text);
    // An empty string hides the pill, so the header keeps no space for it.
    m_trailing->setVisible(!text.isEmpty());
}

// The labels take their colours from style sheets, which paint-time theme reads do not reach, so
// this must run after each theme change.
void GroupCard::applyTheme() {
    const ReaderTheme& t = *m_theme;
    m_title->setFont(t.ui(15, QFont::Bold));
    styleLabel(m_title, t.pal.ink);
    m_trailing->setFont(t.ui(11.5, QFont::DemiBold));
    m_trailing->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 9px; }")
            .arg(ReaderTheme::css(t.pal.accent),
                 ReaderTheme::css(ReaderTheme::withAlpha(t.pal.accent, 0.12))));
    update();
}

void GroupCard::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card sits kShadow in from each side and is raised 2px, leaving more shadow below it than
    // above.
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow - 2, -kShadow, -kShadow - 2);
    // A soft shadow: a few widening, fading outlines, stronger on dark skins.
    const double strength = t.dark() ? 0.30 : 0.07;
    p.setPen(Qt::NoPen);
    // Paints the widest, faintest outline first and the tightest, darkest last. Each outline's
    // alpha is 255 × strength / (i + 1): on a light skin that is 2 at i = 6 and 8 at i = 1. Every
    // outline is offset downward, and the overlaps deepen the shade near the card's lower edge.
    for (int i = kShadow; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, int(255 * strength / (i + 1))));
        p.drawRoundedRect(card.adjusted(-i + 1, -i + 3, i - 1, i + 1), kCardRadius + i, kCardRadius + i);
    }
    p.setBrush(t.pal.surface);
    p.setPen(QPen(t.pal.border, 1));
    p.drawRoundedRect(card, kCardRadius, kCardRadius);
}

// ---- SegmentButton ----------------------------------------------------------

SegmentButton::SegmentButton(const ReaderTheme* theme, std::optional<Icon> icon, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_icon(icon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentButton::setCaption(const QString& caption) {
    m_caption = caption;
    // A caption changes the height that sizeHint reports, so the layout must be told.
    updateGeometry();
    update();
}

void SegmentButton::setSelected(bool on) {
    // Skips the repaint when nothing changes.
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

// Height is the taller of the 13px bold line and 22px of icon room, plus 16px of padding. A
// caption adds its own line and a 2px gap. Width is the icon room plus the label plus 28px.
QSize SegmentButton::sizeHint() const {
    const QFontMetrics fm(m_theme->ui(13, QFont::Bold));
    const QFontMetrics cm(m_theme->ui(11.5));
    const int icon = m_icon ? 22 : 0;
    int h = std::max(fm.height(), icon) + 16;
    if (!m_caption.isEmpty())
        h += cm.height() + 2;
    const int w = icon + fm.horizontalAdvance(text()) + 28;
    return QSize(w, h);
}

QSize SegmentButton::minimumSizeHint() const {
    // The button may shrink to 40px wide; paintEvent elides the label to fit.
    return QSize(40, sizeHint().height());
}

void SegmentButton::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A selected segment is drawn raised: a dark copy 1px lower, then a bordered surface fill over
    // it. An unselected segment only shows a hover or press fill.
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, t.dark() ? 70 : 22));
        p.drawRoundedRect(r.translated(0, 1), 10, 10);
        p.setBrush(t.pal.surface);
        p.setPen(QPen(ReaderTheme::withAlpha(t.pal.border, 0.8), 1));
        p.drawRoundedRect(r, 10, 10);
    } else if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? t.pressFill() : t.hoverFill());
        p.drawRoundedRect(r, 10, 10);
    }
    if (hasFocus())
        paintFocusRing(p, t, r, 9);
    const QColor ink =
        m_selected && m_accentSelected ? t.pal.accent : (m_selected ? t.pal.ink : t.pal.inkMuted);
    const QFont font = t.ui(13, m_selected ? QFont::Bold : QFont::Normal);
    const QFont capFont = t.ui(11.5);
    const QFontMetrics fm(font), cm(capFont);
    const int iconW = m_icon ? 18 : 0;
    const int gap = m_icon ? 6 : 0;
    // The label gets the width minus 12px of padding and the 18px icon with its gap. It is elided,
    // but never to less than 10px.
    const int avail = width() - 12 - iconW - gap;
    const QString label = fm.elidedText(text(), Qt::ElideRight, std::max(10, avail));
    const int labelW = fm.horizontalAdvance(label);
    const int lineH = std::max(fm.height(), iconW);
    const int block = lineH + (m_caption.isEmpty() ? 0 : cm.height() + 2);
    // The label line and the optional caption are centred vertically as one block. The icon, gap
    // and label are centred horizontally as a group starting at x0.
    const int top = (height() - block) / 2;
    const int x0 = (width() - (iconW + gap + labelW)) / 2;
    p.setLayoutDirection(layoutDirection());
    if (m_icon) {
        // The icon is placed left-to-right, then mirrored, so in RTL it sits to the right of the
        // label.
        const QRect icon = mirrored(this, QRect(x0, top + (lineH - iconW) / 2, iconW, iconW));
        paintIcon(p, *m_icon, QRectF(icon), ink);
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(mirrored(this, QRect(x0 + iconW + gap, top, labelW + 2, lineH)), Qt::AlignCenter, label);
    if (!m_caption.isEmpty()) {
        p.setFont(capFont);
        p.setPen(t.pal.inkMuted);
        // The caption spans the full width with 4px margins and is centred, so it needs no
        // mirroring.
        p.drawText(QRect(4, top + lineH + 2, width() - 8, cm.height()), Qt::AlignCenter,
                   cm.elidedText(m_caption, Qt::ElideRight, width() - 8));
    }
}

SegmentTrack::SegmentTrack(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
}

void SegmentTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The rounded fill sits behind the segments; the layout's 4px margins leave a rim of it
    // showing around them.
    p.setBrush(m_theme->pal.surfaceAlt);
    p.drawRoundedRect(QRectF(rect()), 13, 13);
}

// ---- SkinCard ---------------------------------------------------------------

SkinCard::SkinCard(const ReaderTheme* theme, VelmoSkin skin, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_skin(skin) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SkinCard::setSelected(bool on) {
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

QSize SkinCard::sizeHint() const {
    const QFontMetrics fm(m_theme->ui(11.5, QFont::DemiBold));
    // The height is 58px of card space for the preview panel, plus two lines of the name font,
    // plus 8px. The two lines let long names wrap.
    return QSize(84, 58 + 2 * fm.height() + 8);
}

QSize SkinCard::minimumSizeHint() const {
    return QSize(54, sizeHint().height());
}

void SkinCard::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    // The preview uses the card's own skin palette. The border, check badge and focus ring use the
    // page theme, so selection looks the same on every card.
    const VelmoPalette& own = paletteFor(m_skin);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(m_selected ? t.pal.accent : t.pal.border, m_selected ? 2.5 : 1));
    p.setBrush(own.background);
    p.drawRoundedRect(r, 12, 12);
    // A panel in the skin's surface colour with its accent dot and an ink bar.
    const QRectF panel(r.left() + 8, r.top() + 8, r.width() - 16, 34);
    p.setPen(QPen(own.border, 1));
    p.setBrush(own.surface);
    p.drawRoundedRect(panel, 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(own.accent);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In RTL the accent dot and the ink bar swap ends, mirroring the preview.
    const double dotX = rtl ? panel.right() - 12 : panel.left() + 12;
    p.drawEllipse(QPointF(dotX, panel.center().y()), 5, 5);
    p.setBrush(own.ink);
    // The bar starts 22px in, after the dot, and stops 12px before the panel's end, with a minimum
    // width of 8px. A 100px panel gives a 66px bar.
    const double barW = std::max(8.0, panel.width() - 34);
    const double barX = rtl ? panel.right() - 22 - barW : panel.left() + 22;
    p.drawRoundedRect(QRectF(barX, panel.center().y() - 2.5, barW, 5), 2.5, 2.5);
    // The name in the skin's own ink, as large as its longest word allows
    // (German compounds are wider than the card) and wrapped onto two lines.
    const QRectF label(r.left() + 4, panel.bottom() + 5, r.width() - 8, r.bottom() - panel.bottom() - 8);
    p.setFont(fittedLabelFont(t, text(), label.size()));
    p.setPen(own.ink);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    if (m_selected) {
        // The check badge sits 11px in from the card's top corner at the trailing end.
        const QPointF c(rtl ? r.left() + 11 : r.right() - 11, r.top() + 11);
        p.setPen(Qt::NoPen);
        p.setBrush(t.pal.accent);
        p.drawEllipse(c, 8.5, 8.5);
        paintIcon(p, Icon::check, QRectF(c.x() - 6.5, c.y() - 6.5, 13, 13), QColor(Qt::white));
    }
    if (hasFocus())
        paintFocusRing(p, t, r.adjusted(2, 2, -2, -2), 10);
}

// ---- LanguageRowButton ------------------------------------------------------

LanguageRowButton::LanguageRowButton(const ReaderTheme* theme, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LanguageRowButton::setContent(const QString& flag, const QString& title, const QString& subtitle) {
    m_flag = flag;
    m_subtitle = subtitle;
    setText(title);
    // Screen readers get the title and subtitle together, because the subtitle is only painted and
    // not held in text().
    setAccessibleName(title + QStringLiteral(", ") + subtitle);
    updateGeometry();
    update();
}

QSize LanguageRowButton::sizeHint() const {
    const QFontMetrics tf(m_theme->ui(15, QFont::Bold)), sf(m_theme->ui(12));
    // The row is at least 56px tall; otherwise it is the two text lines plus 22px.
    return QSize(240, std::max(56, tf.height() + sf.height() + 22));
}

void LanguageRowButton::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.pal.border, 1));
    p.setBrush(t.pal.surfaceAlt);
    // The row always gets the bordered surfaceAlt fill; the hover or press fill is laid over it.
    p.drawRoundedRect(r, 14, 14);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? t.pressFill() : t.hoverFill());
        p.drawRoundedRect(r, 14, 14);
    }
    if (hasFocus())
        paintFocusRing(p, t, r, 13);
    const QFont flagFont = t.ui(14, QFont::Bold);
    // The flag pill is at least 40px wide, otherwise the flag text plus 18px. It is 30px tall,
    // centred vertically, and 12px from the leading edge.
    const int pillW = std::max(40, QFontMetrics(flagFont).horizontalAdvance(m_flag) + 18);
    const QRect pill = mirrored(this, QRect(12, (height() - 30) / 2, pillW, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.14));
    p.drawRoundedRect(QRectF(pill), 10, 10);
    p.setFont(flagFont);
    p.setPen(t.pal.accent);
    p.drawText(pill, Qt::AlignCenter, m_flag);

    // The text starts 12px after the pill and stops 40px before the trailing edge, leaving room
    // for the chevron drawn 14 to 34px from that edge.
    const int textX = 12 + pillW + 12;
    const int textW = width() - textX - 40;
    const QFont tfnt = t.ui(15, QFont::Bold), sfnt = t.ui(12);
    const QFontMetrics tf(tfnt), sf(sfnt);
    // The title and subtitle, with a 2px gap, are centred vertically as one block.
    const int block = tf.height() + sf.height() + 2;
    const int top = (height() - block) / 2;
    p.setFont(tfnt);
    p.setPen(t.pal.ink);
    p.drawText(mirrored(this, QRect(textX, top, textW, tf.height())), Qt::AlignLeading | Qt::AlignVCenter,
               tf.elidedText(text(), Qt::ElideRight, textW));
    p.setFont(sfnt);
    p.setPen(t.pal.inkMuted);
    p.drawText(mirrored(this, QRect(textX, top + tf.height() + 2, textW, sf.height())),
               Qt::AlignLeading | Qt::AlignVCenter, sf.elidedText(m_subtitle, Qt::ElideRight, textW));
    const QRect chevron = mirrored(this, QRect(width() - 34, (height() - 20) / 2, 20, 20));
    // The chevron points along the reading direction.
    p.save();
    // Mirroring the rectangle moves the chevron but does not turn its drawing, so in RTL the
    // painter is flipped horizontally about the chevron's centre to make it point backward.
    if (layoutDirection() == Qt::RightToLeft) {
        p.translate(QRectF(chevron).center());
        p.scale(-1, 1);
        p.translate(-QRectF(chevron).center());
    }
    paintIcon(p, Icon::chevronForward, QRectF(chevron), t.pal.inkMuted);
    p.restore();
}

// ---- DisclosureButton -------------------------------------------------------

DisclosureButton::DisclosureButton(const ReaderTheme* theme, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme) {
    // The checked state is the open state, shown as an up chevron. A click toggles it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DisclosureButton::sizeHint() const {
    return QSize(200, QFontMetrics(m_theme->ui(13, QFont::DemiBold)).height() + 18);
}

void DisclosureButton::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(layoutDirection());
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? t.pressFill() : t.hoverFill());
        p.drawRoundedRect(r, 10, 10);
    }
    if (hasFocus())
        paintFocusRing(p, t, r, 9);
    const QFont f = t.ui(13, QFont::DemiBold);
    p.setFont(f);
    p.setPen(t.pal.ink);
    // The text stops 44px before the end, leaving room for the 20px chevron placed 10px from the
    // trailing edge.
    const int textW = width() - 44;
    p.drawText(mirrored(this, QRect(10, 0, textW, height())), Qt::AlignLeading | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, textW));
    paintIcon(p, isChecked() ? Icon::chevronUp : Icon::chevronDown,
              QRectF(mirrored(this, QRect(width() - 30, (height() - 20) / 2, 20, 20))), t.pal.inkMuted);
}

} // namespace velmo
