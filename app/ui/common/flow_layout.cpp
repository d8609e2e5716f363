/*
 * Implements a wrapping QLayout. heightForWidth and setGeometry both go through doLayout, which
 * only measures when apply is false and places items when it is true, using the same arithmetic
 * both times, so the height Qt reserves matches the placement. doLayout sorts the non-empty items
 * into a leading and a trailing group at m_split and passes each group to layoutRows. layoutRows
 * fills rows greedily and moves y down by each row's height plus the vertical spacing.
 */
#include "app/ui/common/flow_layout.h"

#include <QStyle>
#include <QWidget>

namespace velmo {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_h(hSpacing), m_v(vSpacing) {
    // Zero margins instead of the style default, so the rows sit flush with their container.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // Deletes only the layout items; a widget item's widget is left to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    // An index out of range gives null, which ends the take-everything loops that call takeAt(0).
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    // A zero-height rect with apply false only measures; the returned y is the height needed at
    // this width.
    return doLayout(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

QSize FlowLayout::sizeHint() const {
    // As wide as one row of everything; the height follows from the width given.
    int w = 0, h = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += s.width() + m_h;
        h = qMax(h, s.height());
    }
    const QMargins m = contentsMargins();
    // Removes the spacing added after the last item, and qMax keeps an empty layout at zero width.
    // For example, items 40 and 60 wide with spacing 8 give w = 48 + 68 = 116 and a hint width of
    // 108.
    return QSize(qMax(0, w - m_h) + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    // expandedTo takes the widest and the tallest minimum separately, since any item may end up on
    // a row of its own.
    QSize size;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::layoutRows(const QList<QLayoutItem*>& items, const QRect& r, int y, Qt::Alignment align,
                           bool apply) const {
    // Rows are placed left to right first; in right-to-left each rect is then mirrored inside r,
    // which also swaps the alignment.
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int i = 0;
    while (i < items.size()) {
        // Gather one row.
        int rowWidth = 0, rowHeight = 0, j = i;
        // An item wider than the whole row gets the row, no more.
        auto itemSize = [&r](const QLayoutItem* item) {
            QSize s = item->sizeHint();
            // Clamps the width to the row but never below the smaller of minimum and hint. With
            // hint 300 and minimum 120, a 200 row gives 200, and a 100 row gives 120, which
            // overflows.
            s.setWidth(qMax(qMin(s.width(), r.width()), qMin(item->minimumSize().width(), s.width())));
            return s;
        };
        while (j < items.size()) {
            const QSize s = itemSize(items[j]);
            const int add = (j == i ? 0 : m_h) + s.width();
            // The first item of a row is always taken even when too wide, so each pass advances j.
            if (j > i && rowWidth + add > r.width())
                break;
            rowWidth += add;
            rowHeight = qMax(rowHeight, s.height());
            ++j;
        }
        if (apply) {
            int x = r.left();
            if (align & Qt::AlignHCenter)
                x = r.left() + (r.width() - rowWidth) / 2;
            else if (align & Qt::AlignRight)
                x = r.right() + 1 - rowWidth;
            for (int k = i; k < j; ++k) {
                const QSize s = itemSize(items[k]);
                // Items shorter than their row are centred vertically in it.
                QRect g(x, y + (rowHeight - s.height()) / 2, s.width(), s.height());
                if (rtl)
                    g.moveLeft(r.left() + r.right() - g.right());
                items[k]->setGeometry(g);
                x += s.width() + m_h;
            }
        }
        // y advances even when only measuring, so the height returned covers every row.
        y += rowHeight + m_v;
        i = j;
    }
    return y;
}

int FlowLayout::doLayout(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect r = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    QList<QLayoutItem*> lead, trail;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty())
            continue;
        (m_split >= 0 && i >= m_split ? trail : lead).append(m_items[i]);
    }
    int y = r.top();
    if (m_split < 0) {
        y = layoutRows(lead, r, y, m_centered ? Qt::AlignHCenter : Qt::AlignLeft, apply);
    } else {
        auto width = [this](const QList<QLayoutItem*>& items) {
            int w = 0;
            for (QLayoutItem* it : items)
                w += it->sizeHint().width() + m_h;
            return qMax(0, w - m_h);
        };
        // The two groups share a row only if both fit with 24 pixels between them; otherwise the
        // trailing group starts below the leading one.
        if (width(lead) + 24 + width(trail) <= r.width()) {
            const int y1 = layoutRows(lead, r, y, Qt::AlignLeft, apply);
            // Both groups start at the same y, and the lower bottom wins.
            const int y2 = layoutRows(trail, r, y, Qt::AlignRight, apply);
            y = qMax(y1, y2);
        } else {
            y = layoutRows(lead, r, y, Qt::AlignLeft, apply);
            y = layoutRows(trail, r, y, Qt::AlignRight, apply);
        }
    }
    // Drops the spacing added after the last row; with no rows, y is still r.top() and nothing is
    // removed.
    if (y > r.top())
        y -= m_v;
    // The height from rect's top: r.top() already includes the top margin, so only the bottom one
    // is added.
    return y - rect.top() + m.bottom();
}

} // namespace velmo
