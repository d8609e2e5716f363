/*
 * Wraps the platform's style so that only the two toolbar extension icons are painted from a path;
 * every other icon request falls through to the wrapped style. HostStyle hands out a fresh
 * ChevronIconEngine per request, which draws in the palette's window-text colour.
 */
#include "host/host_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

namespace velmo::host {

namespace {

// Two chevrons pointing where the hidden items are: right for a horizontal
// bar, down for a vertical one.
class ChevronIconEngine final : public QIconEngine {
public:
    explicit ChevronIconEngine(bool horizontal) : m_horizontal(horizontal) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette pal = QApplication::palette();
        const QColor ink = mode == QIcon::Disabled ? pal.color(QPalette::Disabled, QPalette::WindowText)
                                                   : pal.color(QPalette::Active, QPalette::WindowText);
        // Drawing uses a centred square on a 16-unit grid. Example: a 24×16 rect gives side 16,
        // box starting 4 px in, unit 1; the chevrons span x 4–7.5 and 8.5–12, y 4–12.
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side,
                         side);
        const qreal unit = side / 16.0;
        QPainterPath path;
        for (const qreal offset : {4.0, 8.5}) {
            const qreal a = offset * unit;
            const qreal b = a + 3.5 * unit;
            if (m_horizontal) {
                path.moveTo(box.left() + a, box.top() + 4 * unit);
                path.lineTo(box.left() + b, box.top() + 8 * unit);
                path.lineTo(box.left() + a, box.top() + 12 * unit);
            } else {
                path.moveTo(box.left() + 4 * unit, box.top() + a);
                path.lineTo(box.left() + 8 * unit, box.top() + b);
                path.lineTo(box.left() + 12 * unit, box.top() + a);
            }
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The stroke is 1.5 units but never under one pixel, so at 8 px (unit 0.5) it stays 1 px
        // wide.
        painter->setPen(QPen(ink, qMax<qreal>(1.0, 1.5 * unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // Filled transparent first, since a new QPixmap's content is undefined.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

    // The direction is the engine's only state, so a clone needs just that.
    QIconEngine* clone() const override { return new ChevronIconEngine(m_horizontal); }

private:
    bool m_horizontal;
};

class HostStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new ChevronIconEngine(which == SP_ToolBarHorizontalExtensionButton));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

// QApplication::style() must already exist here; its name recreates the same base style for the
// proxy to own.
QStyle* createHostStyle() {
    // The style the application would have chosen, wrapped.
    return new HostStyle(QStyleFactory::create(QApplication::style()->name()));
}

} // namespace velmo::host
