/*
 * Draws each Icon as strokes and fills on a 24-unit square grid, scaled to the box's shorter side
 * and centred in it. Every Icon value has a case. Outline icons use a 1.8-unit round-capped pen
 * with no brush; filled ones set the brush to the colour and often turn the pen off. makeIcon
 * renders the same drawing into a double-density pixmap and wraps it in a QIcon.
 */
#include "app/ui/common/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace velmo {

void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color) {
    // The painter's transform, pen and brush are changed below, so they are saved here and
    // restored at the end for the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Draw on a 24-unit grid and scale to the box.
    const double s = qMin(box.width(), box.height()) / 24.0;
    // Translating before scaling keeps the offset in device units while the drawing itself is in
    // grid units.
    p.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    p.scale(s, s);
    // The pen width is in grid units too, so it scales with the icon: at s = 1.5 the stroke is 2.7
    // pixels.
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::play: {
        QPainterPath path;
        path.moveTo(8, 5.5);
        path.lineTo(18.5, 12);
        path.lineTo(8, 18.5);
        path.closeSubpath();
        // Filled and stroked with the round-join pen, so the triangle's corners come out softened.
        p.setBrush(color);
        p.drawPath(path);
        break;
    }
    case Icon::pause:
        p.setBrush(color);
        // With no pen the bars keep their exact size; a 1.8 pen would add 0.9 on each side.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(6.5, 5.5, 4, 13), 1.2, 1.2);
        p.drawRoundedRect(QRectF(13.5, 5.5, 4, 13), 1.2, 1.2);
        break;
    case Icon::stop:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 2, 2);
        break;
    case Icon::bookmark:
    case Icon::bookmarkFilled: {
        QPainterPath path;
        path.moveTo(6.5, 4.5);
        path.lineTo(17.5, 4.5);
        path.lineTo(17.5, 20);
        path.lineTo(12, 15.8);
        path.lineTo(6.5, 20);
        path.closeSubpath();
        // Both bookmark icons share the outline; only the filled one sets a brush.
        if (icon == Icon::bookmarkFilled)
            p.setBrush(color);
        p.drawPath(path);
        break;
    }
    case Icon::globe:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        // A narrower ellipse of the same height draws the meridian inside the outer circle.
        p.drawEllipse(QPointF(12, 12), 3.6, 8.5);
        p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
        break;
    case Icon::sun:
        p.drawEllipse(QPointF(12, 12), 4, 4);
        for (int i = 0; i < 8; ++i) {
            // Eight rays at 45° steps, from radius 6.8 to 9, leave a gap around the disc of radius
            // 4.
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 6.8 * qCos(a), 12 + 6.8 * qSin(a)),
                       QPointF(12 + 9 * qCos(a), 12 + 9 * qSin(a)));
        }
        break;
    case Icon::moon: {
        QPainterPath path;
        path.addEllipse(QPointF(12, 12), 8, 8);
        QPainterPath bite;
        bite.addEllipse(QPointF(16.5, 8.5), 6.5, 6.5);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        // The crescent is the circle minus an offset circle; with no pen the bite's edge is not
        // outlined.
        p.drawPath(path.subtracted(bite));
        break;
    }
    case Icon::autoBrightness: {
        p.drawEllipse(QPointF(12, 12), 8, 8);
        QPainterPath half;
        half.moveTo(12, 4);
        // The arc starts at the top (90°) and sweeps 180° counter-clockwise through the left to
        // the bottom, so the left half is filled.
        half.arcTo(QRectF(4, 4, 16, 16), 90, 180);
        half.closeSubpath();
        p.setBrush(color);
        p.drawPath(half);
        break;
    }
    case Icon::gear: {
        p.drawEllipse(QPointF(12, 12), 3, 3);
        QPainterPath path;
        for (int i = 0; i < 16; ++i) {
            // Sixteen points alternate between radius 9 and 6.8, giving eight outer points around
            // the hub.
            const double a = i * M_PI / 8 - M_PI / 16;
            const double r = i % 2 == 0 ? 9 : 6.8;
            const QPointF pt(12 + r * qCos(a), 12 + r * qSin(a));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Icon::share:
        p.drawEllipse(QPointF(17, 6), 2.6, 2.6);
        p.drawEllipse(QPointF(7, 12), 2.6, 2.6);
        p.drawEllipse(QPointF(17, 18), 2.6, 2.6);
        p.drawLine(QPointF(9.3, 10.8), QPointF(14.7, 7.2));
        p.drawLine(QPointF(9.3, 13.2), QPointF(14.7, 16.8));
        break;
    case Icon::pip:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 14), 2.2, 2.2);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(12, 11.5, 6.5, 5.5), 1, 1);
        break;
    case Icon::voice:
        p.drawRoundedRect(QRectF(9, 3.5, 6, 11), 3, 3);
        // drawArc takes sixteenths of a degree: this arc runs from 200° to 340° through the
        // bottom, forming the cup under the capsule.
        p.drawArc(QRectF(5.5, 6.5, 13, 11.5), 200 * 16, 140 * 16);
        p.drawLine(QPointF(12, 18), QPointF(12, 20.5));
        break;
    case Icon::speaker: {
        QPainterPath path;
        path.moveTo(4.5, 9.5);
        path.lineTo(8, 9.5);
        path.lineTo(12.5, 5.5);
        path.lineTo(12.5, 18.5);
        path.lineTo(8, 14.5);
        path.lineTo(4.5, 14.5);
        path.closeSubpath();
        p.setBrush(color);
        p.drawPath(path);
        // The brush is cleared so the wave arcs after it are not filled.
        p.setBrush(Qt::NoBrush);
        // Arcs from -60° to 60° sit on the right of the cone, as the sound waves.
        p.drawArc(QRectF(10, 8, 7, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 4.5, 11.5, 15), -60 * 16, 120 * 16);
        break;
    }
    case Icon::search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case Icon::close:
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
    case Icon::book:
        p.drawLine(QPointF(12, 6.5), QPointF(12, 19));
        p.drawRoundedRect(QRectF(3.5, 5, 8.5, 13.5), 1.2, 1.2);
        p.drawRoundedRect(QRectF(12, 5, 8.5, 13.5), 1.2, 1.2);
        break;
    case Icon::sparkle: {
        QPainterPath path;
        path.moveTo(12, 3);
        // Four quadratic curves pulled toward the centre form a four-pointed star from (12,3)
        // round to (12,21) and back.
        path.quadTo(13, 11, 21, 12);
        path.quadTo(13, 13, 12, 21);
        path.quadTo(11, 13, 3, 12);
        path.quadTo(11, 11, 12, 3);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawPath(path);
        break;
    }
    case Icon::notes:
        p.drawRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
        p.drawLine(QPointF(8.5, 9), QPointF(15.5, 9));
        p.drawLine(QPointF(8.5, 12.5), QPointF(15.5, 12.5));
        p.drawLine(QPointF(8.5, 16), QPointF(13, 16));
        break;
    case Icon::chevronDown:
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        break;
    case Icon::copy:
        p.drawRoundedRect(QRectF(8.5, 8.5, 11, 12), 2, 2);
        p.drawLine(QPointF(5, 15.5), QPointF(5, 5.5));
        p.drawLine(QPointF(5, 5.5), QPointF(14.5, 5.5));
        break;
    case Icon::check:
        p.drawLine(QPointF(5, 12.5), QPointF(10, 17.5));
        p.drawLine(QPointF(10, 17.5), QPointF(19, 7));
        break;
    case Icon::download:
        p.drawLine(QPointF(12, 4.5), QPointF(12, 15));
        p.drawLine(QPointF(7.5, 10.5), QPointF(12, 15));
        p.drawLine(QPointF(16.5, 10.5), QPointF(12, 15));
        p.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
        break;
    case Icon::link:
        p.drawRoundedRect(QRectF(3.5, 9, 10, 6), 3, 3);
        p.drawRoundedRect(QRectF(10.5, 9, 10, 6), 3, 3);
        break;
    case Icon::chevronUp:
        p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(12, 9), QPointF(17, 14)}));
        break;
    case Icon::sync:
        // Two 150° arcs leave gaps from 0° to 30° and from 180° to 210°; the polylines below put
        // arrowheads near them.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 14, 14), 210 * 16, 150 * 16);
        p.drawPolyline(QPolygonF({QPointF(15.5, 3.8), QPointF(18.6, 6.2), QPointF(15.6, 8.8)}));
        p.drawPolyline(QPolygonF({QPointF(8.5, 20.2), QPointF(5.4, 17.8), QPointF(8.4, 15.2)}));
        break;
    case Icon::palette: {
        QPainterPath path;
        path.moveTo(12, 3.5);
        path.cubicTo(6.5, 3.5, 3.5, 7.5, 3.5, 12);
        path.cubicTo(3.5, 16.8, 7.3, 20.5, 11.5, 20.5);
        path.cubicTo(13.2, 20.5, 13.6, 19.2, 12.8, 18.2);
        path.cubicTo(12, 17.1, 12.6, 15.5, 14.2, 15.5);
        path.lineTo(16.5, 15.5);
        path.cubicTo(18.8, 15.5, 20.5, 13.8, 20.5, 11.5);
        path.cubicTo(20.5, 7, 16.7, 3.5, 12, 3.5);
        p.drawPath(path);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        // The four dots are filled discs with no outline, on the brush set just above.
        for (const QPointF& dot : {QPointF(8, 11), QPointF(10.5, 7.5), QPointF(14.5, 7.5), QPointF(17, 11)})
            p.drawEllipse(dot, 1.3, 1.3);
        break;
    }
    case Icon::translate:
        p.drawLine(QPointF(3.5, 6), QPointF(12.5, 6));
        p.drawLine(QPointF(8, 4), QPointF(8, 6));
        p.drawPolyline(QPolygonF({QPointF(5, 6), QPointF(7.5, 11), QPointF(11, 14)}));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(8.5, 11), QPointF(4.5, 14.5)}));
        p.drawPolyline(QPolygonF({QPointF(12.5, 20.5), QPointF(16.5, 10.5), QPointF(20.5, 20.5)}));
        p.drawLine(QPointF(14, 17), QPointF(19, 17));
        break;
    case Icon::speakingHead: {
        QPainterPath head;
        head.moveTo(6, 20.5);
        head.lineTo(6, 16.5);
        head.cubicTo(3.5, 15, 2.8, 12.5, 3.2, 10);
        head.cubicTo(3.8, 6, 7, 3.5, 10.5, 3.5);
        head.cubicTo(14, 3.5, 16.2, 6, 16.5, 9);
        head.lineTo(18, 12.5);
        head.lineTo(16.5, 13);
        head.lineTo(16.5, 15.5);
        head.cubicTo(16.5, 16.5, 15.5, 17, 14.5, 17);
        head.lineTo(13, 17);
        head.lineTo(13, 20.5);
        p.drawPath(head);
        p.drawArc(QRectF(17.5, 7, 4, 8), -50 * 16, 100 * 16);
        break;
    }
    case Icon::cloudCheck: {
        QPainterPath cloud;
        cloud.moveTo(7, 18.5);
        cloud.cubicTo(4.2, 18.5, 2.5, 16.5, 2.5, 14.2);
        cloud.cubicTo(2.5, 11.8, 4.5, 10, 6.8, 10.1);
        cloud.cubicTo(7.6, 7, 10, 5, 13, 5);
        cloud.cubicTo(16.8, 5, 19.5, 8, 19.4, 11.2);
        cloud.cubicTo(21.2, 11.8, 22, 13.4, 21.8, 15);
        cloud.cubicTo(21.5, 17.2, 19.8, 18.5, 17.8, 18.5);
        cloud.closeSubpath();
        p.drawPath(cloud);
        p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(11.3, 15.2), QPointF(15.5, 10.8)}));
        break;
    }
    case Icon::tune:
        for (int i = 0; i < 3; ++i) {
            const double y = 6 + i * 6;
            // The middle line's knob sits at 15, the outer two at 8.5.
            const double knob = i == 1 ? 15 : 8.5;
            p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
            // The brush is on only for the knob; the lines are drawn with the pen alone.
            p.setBrush(color);
            p.drawEllipse(QPointF(knob, y), 2.2, 2.2);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case Icon::chevronForward:
        p.drawPolyline(QPolygonF({QPointF(10, 7), QPointF(15, 12), QPointF(10, 17)}));
        break;
    }
    p.restore();
}

QIcon makeIcon(Icon icon, const QColor& color, int size) {
    // A pixmap twice the size with device pixel ratio 2 keeps a logical size of size and stays
    // sharp on double-density screens.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintIcon(p, icon, QRectF(0, 0, size, size), color);
    // The painter is ended before the pixmap is handed to QIcon, so the drawing is complete.
    p.end();
    return QIcon(pm);
}

} // namespace velmo
