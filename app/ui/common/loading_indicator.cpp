/*
 * Draws a spinner: a faint full ring with a 100-degree arc over it. A 16 ms timer moves the arc 6
 * degrees per tick, about one turn a second, and runs only while the widget is shown.
 */
#include "app/ui/common/loading_indicator.h"

#include <QPainter>

namespace velmo {

LoadingIndicator::LoadingIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingIndicator"));
    setFixedSize(40, 40);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The modulo keeps the angle within 0 to 354, so it never grows without bound.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void LoadingIndicator::setColor(const QColor& c) {
    m_color = c;
    update();
}

void LoadingIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen track(m_color);
    track.setWidthF(3.5);
    track.setCapStyle(Qt::RoundCap);
    QColor faint = m_color;
    faint.setAlphaF(0.15);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(faint, 3.5));
    p.drawEllipse(r);
    p.setPen(track);
    // Qt measures arcs in sixteenths of a degree, counterclockwise; the negated angle makes the
    // arc move clockwise.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

void LoadingIndicator::showEvent(QShowEvent*) {
    m_timer.start();
}
void LoadingIndicator::hideEvent(QHideEvent*) {
    m_timer.stop();
}

} // namespace velmo
