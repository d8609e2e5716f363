/*
 * Custom-painted buttons: Chip, PillButton and IconButton each compute their size from the theme's
 * font and scale and draw themselves with QPainter, taking hover, press and keyboard-focus shading
 * from the theme. Each button's event override routes Return and Enter through pressOnReturn. Chip
 * and PillButton elide a label that does not fit and then offer the whole label as a tooltip, and
 * their refreshGeometry triggers a layout pass only when a size hint has changed. paintSpinner and
 * styleThinScroll are shared helpers.
 */
#include "app/ui/common/controls.h"

#include "app/core/theme/contrast.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

namespace velmo {

namespace {
// Unscaled height; sizeHint multiplies it by the theme scale.
constexpr double kChipHeight = 30;
constexpr double kDeleteWidth = 20;
// A space and a small down-pointing triangle, as wide as the text " ▾" was.
constexpr double kPillChevronWidth = 11;
} // namespace

// Draws a faint full ring and a 100-degree arc starting at angle. Qt arcs use sixteenths of a
// degree with positive counterclockwise, so negating angle makes the arc turn clockwise as angle
// grows.
void paintSpinner(QPainter& p, const QRectF& box, const QColor& color, int angle) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor track = color;
    track.setAlphaF(0.22f);
    const QRectF r = box.adjusted(2, 2, -2, -2);
    p.setPen(QPen(track, 2.2));
    p.drawEllipse(r);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(r, -angle * 16, 100 * 16);
    p.restore();
}

// ---- Chip ----------------------------------------------------------------

Chip::Chip(const ReaderTheme* theme, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Never wider than the label; narrower, elided, when the column is.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Tab focus only, so a mouse click does not leave the focus ring drawn.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void Chip::setKind(Kind k) {
    if (k == m_kind)
        return;
    m_kind = k;
    update();
}

void Chip::setSelected(bool on) {
    if (on == m_selected)
        return;
    m_selected = on;
    updateGeometry(); // a selected label is bold and a little wider
    update();
}

void Chip::setDeletable(bool on) {
    if (on == m_deletable)
        return;
    m_deletable = on;
    updateGeometry();
    update();
}

void Chip::setDense(bool on) {
    if (on == m_dense)
        return;
    m_dense = on;
    updateGeometry();
}

void Chip::refreshGeometry() {
    // updateGeometry runs only when m_told.change reports a change, which avoids a layout pass on
    // every refresh.
    if (m_told.change(sizeHint(), minimumSizeHint()))
        updateGeometry();
}

QSize Chip::sizeHint() const {
    const QFont f = m_theme->ui(m_dense ? 12.5 : 13, QFont::DemiBold);
    const QFontMetricsF fm(f);
    const double h = (m_dense ? 28 : kChipHeight) * m_theme->scale;
    const double pad = m_dense ? 11 : 13;
    // At scale 1, not dense, with a 40-pixel label and a delete mark, the width is 40 + 26 + 16 =
    // 82 and the height 30.
    const double w = fm.horizontalAdvance(text()) + 2 * pad + (m_deletable ? kDeleteWidth - 4 : 0);
    return QSizeF(std::ceil(w), std::ceil(h)).toSize();
}

QRect Chip::deleteRect() const {
    if (!m_deletable)
        return {};
    const int w = int(kDeleteWidth);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // For a width of 100 in left-to-right, the area spans x 76 to 95; in right-to-left it starts
    // at x 4.
    return rtl ? QRect(4, 0, w, height()) : QRect(width() - w - 4, 0, w, height());
}

bool Chip::hitButton(const QPoint& pos) const {
    // The whole rectangle counts as a hit, but presses inside the delete area never reach the base
    // class.
    return rect().contains(pos);
}

void Chip::mousePressEvent(QMouseEvent* e) {
    // A press in the delete area is consumed here, so the chip is not pressed and clicked does not
    // fire for it.
    m_deleteArmed = m_deletable && deleteRect().contains(e->position().toPoint());
    if (m_deleteArmed) {
        e->accept();
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

void Chip::mouseReleaseEvent(QMouseEvent* e) {
    if (m_deleteArmed) {
        m_deleteArmed = false;
        // deleteClicked fires only if the release is also inside the delete area, so dragging out
        // cancels it.
        if (deleteRect().contains(e->position().toPoint()))
            Q_EMIT deleteClicked();
        e->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void Chip::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel stroke on pixel centres, keeping it sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    QColor fill, stroke, label;
    bool bold = false;
    if (m_kind == Kind::action) {
        fill = Qt::transparent;
        stroke = ReaderTheme::withAlpha(t.pal.accent, 0.45);
        label = t.pal.accent;
        bold = true;
    } else if (m_selected) {
        fill = ReaderTheme::withAlpha(t.pal.accent, 0.14);
        stroke = ReaderTheme::withAlpha(t.pal.accent, 0.5);
        // The label colour is chosen against the translucent fill blended over the surface, which
        // is the colour actually seen.
        label = t.accentOn(contrast::composite(fill, t.pal.surface));
        bold = true;
    } else {
        fill = t.pal.surfaceAlt;
        stroke = t.pal.border;
        label = t.pal.ink;
    }
    if (!isEnabled())
        label = ReaderTheme::withAlpha(label, 0.45);
    p.setPen(QPen(stroke, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The hover or press shade is drawn over the fill rather than replacing it.
    if (isEnabled() && (isDown() || underMouse())) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? t.pressFill() : t.hoverFill());
        p.drawRoundedRect(r, radius, radius);
    }
    if (hasFocus()) {
        p.setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    p.setFont(t.ui(m_dense ? 12.5 : 13, bold ? QFont::DemiBold : QFont::Normal));
    p.setPen(label);
    QRectF textRect = r;
    const QRect del = deleteRect();
    if (m_deletable) {
        // The text area ends 2 pixels inside the delete area, on whichever side it lies.
        if (layoutDirection() == Qt::RightToLeft)
            textRect.setLeft(del.right() - 2);
        else
            textRect.setRight(del.left() + 2);
        // The close icon is 14 pixels tall, centred vertically and inset 3 pixels on each side; a
        // height of 30 leaves 8 above and below.
        paintIcon(p, Icon::close,
                  QRectF(del).adjusted(3, (del.height() - 14) / 2.0, -3, -(del.height() - 14) / 2.0),
                  ReaderTheme::withAlpha(label, 0.8));
    }
    // Narrower than its label (a narrow column): cut it, the tooltip has it whole.
    const QRectF labelRect = textRect.adjusted(m_dense ? 8 : 10, 0, m_dense ? -8 : -10, 0);
    p.drawText(labelRect, Qt::AlignCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, int(labelRect.width())));
}

QSize Chip::minimumSizeHint() const {
    const QSize full = sizeHint();
    // A layout may shrink the chip to 64 (56 when dense) scaled pixels plus the delete area. A
    // label needing only 50 pixels keeps 50, because of the min with sizeHint.
    const int least =
        int(std::ceil((m_dense ? 56 : 64) * m_theme->scale)) + (m_deletable ? int(kDeleteWidth) : 0);
    return {std::min(full.width(), least), full.height()};
}

bool pressOnReturn(QAbstractButton* button, QEvent* e) {
    // ShortcutOverride is handled too, so the button can claim Return before window shortcuts see
    // it.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // Only Return or Enter counts, with no modifier other than the keypad flag that Enter on the
    // keypad carries.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button->isEnabled())
        return false;
    // Taking the override keeps a window shortcut on Return from having the key.
    e->accept();
    // The override event only claims the key. The click comes on the KeyPress that follows, and
    // held-key repeats are ignored.
    if (e->type() == QEvent::KeyPress && !key->isAutoRepeat())
        button->animateClick();
    return true;
}

bool Chip::event(QEvent* e) {
    if (pressOnReturn(this, e))
        return true;
    // The automatic tooltip appears only when none is set and the label is cut short.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && width() < sizeHint().width()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        return true;
    }
    return QAbstractButton::event(e);
}

// ---- PillButton ----------------------------------------------------------

PillButton::PillButton(const ReaderTheme* theme, Look look, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_look(look) {
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, not by clicking: the focus ring shows only for keyboard users.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // The timer ticks every 16 ms and adds 9 degrees, so one full turn takes 40 ticks, about 0.64
    // s.
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 9) % 360;
        update();
    });
}

void PillButton::setLook(Look look) {
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void PillButton::setIconKind(std::optional<Icon> icon) {
    if (icon == m_icon)
        return;
    m_icon = icon;
    updateGeometry();
    update();
}

void PillButton::setTrailingChevron(bool on) {
    if (on == m_chevron)
        return;
    m_chevron = on;
    updateGeometry();
    update();
}

void PillButton::setTint(std::optional<QColor> color) {
    if (color == m_tint)
        return;
    m_tint = color;
    update();
}

void PillButton::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin.start();
    else
        m_spin.stop();
    // While busy, mouse events pass through to whatever lies beneath, so clicks do not reach the
    // button.
    setAttribute(Qt::WA_TransparentForMouseEvents, busy);
    updateGeometry(); // the spinner takes the icon's place, with or without one
    update();
}

QColor PillButton::tint() const {
    // Without an explicit tint, the theme accent is used, so the button follows the current
    // palette.
    return m_tint.value_or(m_theme->pal.accent);
}

void PillButton::refreshGeometry() {
    if (m_told.change(sizeHint(), minimumSizeHint()))
        updateGeometry();
}

QSize PillButton::sizeHint() const {
    const QFontMetricsF fm(m_theme->ui(13.5, QFont::DemiBold));
    const bool hasIcon = m_icon || m_busy;
    const double padding = m_look == Look::text ? 10 : 16;
    const double w =
        fm.horizontalAdvance(text()) + 2 * padding + (hasIcon ? 22 : 0) + (m_chevron ? kPillChevronWidth : 0);
    return QSizeF(std::ceil(w), std::ceil(34 * m_theme->scale)).toSize();
}

void PillButton::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    const QColor c = tint();
    QColor fg = c;
    switch (m_look) {
    case Look::filled: {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(r, radius, radius);
        // Text on the accent: the page colour keeps contrast in light and dark skins.
        fg = t.dark() ? t.pal.background : t.pal.surface;
        break;
    }
    case Look::outlined:
        p.setPen(QPen(ReaderTheme::withAlpha(c, 0.55), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
        break;
    case Look::tonal:
        p.setPen(Qt::NoPen);
        p.setBrush(ReaderTheme::withAlpha(c, 0.13));
        p.drawRoundedRect(r, radius, radius);
        break;
    case Look::text:
        break;
    }
    // No shade is drawn while busy. Filled buttons get a white shade in dark skins and a black one
    // in light skins; other looks get a tint shade.
    if (isEnabled() && !m_busy && (isDown() || underMouse())) {
        p.setPen(Qt::NoPen);
        QColor overlay = m_look == Look::filled ? QColor(255, 255, 255, isDown() ? 60 : 34)
                                                : ReaderTheme::withAlpha(c, isDown() ? 0.20 : 0.10);
        if (m_look == Look::filled && !t.dark())
            overlay = QColor(0, 0, 0, isDown() ? 40 : 22);
        p.setBrush(overlay);
        p.drawRoundedRect(r, radius, radius);
    }
    if (hasFocus()) {
        // On the filled look the ring takes the label colour, which contrasts with the fill.
        p.setPen(QPen(m_look == Look::filled ? ReaderTheme::withAlpha(fg, 0.9)
                                             : ReaderTheme::withAlpha(t.pal.accent, 0.8),
                      1.5));
        p.setBrush(Qt::NoBrush);
        const QRectF ring = r.adjusted(2, 2, -2, -2);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    // Busy is not dimmed, since it is shown by the spinner rather than by disabling.
    if (!isEnabled() && !m_busy)
        fg = ReaderTheme::withAlpha(fg, 0.45);
    const QFont f = t.ui(13.5, QFont::DemiBold);
    const QFontMetricsF fm(f);
    const bool hasIcon = m_icon || m_busy;
    // Narrower than its label (a narrow column): cut it, the tooltip has it whole.
    const double padding = m_look == Look::text ? 10 : 16;
    const double chevron = m_chevron ? kPillChevronWidth : 0;
    // At width 100, with padding 16, an icon and no chevron, the label may take 100 + 1 - 32 - 22
    // = 47 pixels before it is elided.
    const QString label = fm.elidedText(
        text(), Qt::ElideRight, std::max(0.0, width() + 1.0 - 2 * padding - (hasIcon ? 22 : 0) - chevron));
    const double content = fm.horizontalAdvance(label) + (hasIcon ? 22 : 0) + chevron;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon, label and chevron are centred as one group. In right-to-left the icon moves to the
    // right end and the chevron to the left.
    double x = r.center().x() - content / 2;
    const double iconSize = 16;
    QRectF iconBox(rtl ? x + content - iconSize : x, r.center().y() - iconSize / 2, iconSize, iconSize);
    if (m_busy)
        paintSpinner(p, iconBox, fg, m_angle);
    else if (m_icon)
        paintIcon(p, *m_icon, iconBox, fg);
    p.setFont(f);
    p.setPen(fg);
    // In left-to-right the text starts after the 22-pixel icon slot; in right-to-left it starts
    // after the chevron slot.
    const QRectF textBox(rtl ? x + chevron : x + (hasIcon ? 22 : 0), r.top(), fm.horizontalAdvance(label) + 1,
                         r.height());
    p.drawText(textBox, Qt::AlignCenter, label);
    if (m_chevron) {
        // The triangle is 8 wide and 5 tall. It sits 3 pixels after the text in left-to-right, and
        // at the group's left edge in right-to-left.
        const double left = rtl ? x : textBox.left() + fm.horizontalAdvance(label) + 3;
        const double top = r.center().y() - 1.5;
        p.setPen(Qt::NoPen);
        p.setBrush(fg);
        p.drawPolygon(QPolygonF({QPointF(left, top), QPointF(left + 8, top), QPointF(left + 4, top + 5)}));
    }
}

QSize PillButton::minimumSizeHint() const {
    const QSize full = sizeHint();
    const bool hasIcon = m_icon || m_busy;
    // The floor is 86 scaled pixels with an icon and 64 without, but never more than sizeHint.
    const int least = int(std::ceil((hasIcon ? 86 : 64) * m_theme->scale));
    return {std::min(full.width(), least), full.height()};
}

bool PillButton::event(QEvent* e) {
    if (pressOnReturn(this, e))
        return true;
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && width() < sizeHint().width()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        return true;
    }
    return QAbstractButton::event(e);
}

// ---- IconButton ----------------------------------------------------------

IconButton::IconButton(const ReaderTheme* theme, Icon icon, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_icon(icon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

bool IconButton::event(QEvent* e) {
    // Only Return handling is added here; there is no label to elide, so no automatic tooltip.
    return pressOnReturn(this, e) || QAbstractButton::event(e);
}

void IconButton::setIconKind(Icon icon) {
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void IconButton::setTint(std::optional<QColor> color) {
    if (color == m_tint)
        return;
    m_tint = color;
    update();
}

QSize IconButton::sizeHint() const {
    // A square of 34 scaled pixels, rounded to whole pixels.
    const int s = qRound(34 * m_theme->scale);
    return {s, s};
}

void IconButton::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor c = m_tint.value_or(t.pal.ink);
    // Checked state draws an accent disc, and the icon below takes the accent colour instead of
    // the tint.
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.14));
        p.drawEllipse(r);
    }
    if (isEnabled() && (isDown() || underMouse())) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? t.pressFill() : t.hoverFill());
        p.drawEllipse(r);
    }
    if (hasFocus()) {
        p.setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    QColor fg = isChecked() ? t.pal.accent : c;
    if (!isEnabled())
        fg = ReaderTheme::withAlpha(fg, 0.38);
    // The icon takes 56% of the inset width; a 34-pixel button gives 32 × 0.56, about 17.9 pixels.
    const double s = r.width() * 0.56;
    paintIcon(p, m_icon, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), fg);
}

// Makes the area and viewport transparent and draws 8-pixel bars without arrow buttons, with a
// rounded handle of at least 32 pixels in muted ink at 35% opacity. Autofill is turned off on the
// viewport and on the content widget only if one is already set.
void styleThinScroll(QScrollArea* area, const ReaderTheme& t) {
    area->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; border: none; }"
                       "#qt_scrollarea_viewport { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                       "QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }"
                       "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px;"
                       " min-width: 32px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(ReaderTheme::css(ReaderTheme::withAlpha(t.pal.inkMuted, 0.35))));
    area->viewport()->setAutoFillBackground(false);
    if (area->widget())
        area->widget()->setAutoFillBackground(false);
}

} // namespace velmo
