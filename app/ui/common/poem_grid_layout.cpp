#include "app/ui/common/poem_grid_layout.h"

#include <algorithm>

namespace velmo {

using namespace gridspacing;

GridGeometry layoutHorizontalGrid(const QList<QList<double>>& cellWidths, double cellHeight, double width) {
    GridGeometry g;
    double y = 0;
    double widest = 0;
    for (qsizetype li = 0; li < cellWidths.size(); ++li) {
        const QList<double>& widths = cellWidths[li];
        const double top = y;
        qsizetype i = 0;
        if (widths.isEmpty()) {
            // An empty line still takes a row, like a blank line on paper.
            g.lineRects.append(QRectF(0, top, width, cellHeight));
            y += cellHeight + lineGap;
            continue;
        }
        while (i < widths.size()) {
            double rowWidth = 0;
            qsizetype j = i;
            while (j < widths.size()) {
                const double add = (j == i ? 0 : cellGap) + widths[j];
                if (j > i && rowWidth + add > width)
                    break;
                rowWidth += add;
                ++j;
            }
            double x = std::max(0.0, (width - rowWidth) / 2);
            for (qsizetype k = i; k < j; ++k) {
                g.cells.append({int(li), int(k), QRectF(x, y, widths[k], cellHeight)});
                x += widths[k] + cellGap;
            }
            widest = std::max(widest, rowWidth);
            i = j;
            y += cellHeight + (i < widths.size() ? rowGap : 0);
        }
        g.lineRects.append(QRectF(0, top, width, y - top));
        y += lineGap;
    }
    if (!cellWidths.isEmpty())
        y -= lineGap;
    g.size = QSizeF(std::max(width, widest), std::max(0.0, y));
    return g;
}

GridGeometry layoutVerticalGrid(const QList<int>& cellCounts, const QSizeF& cell, double width) {
    GridGeometry g;
    const qsizetype n = cellCounts.size();
    const double total = n ? n * cell.width() + (n - 1) * columnGap : 0;
    const double full = std::max(width, total);
    // The block is centred; the first line is its rightmost column.
    const double right = (full + total) / 2;
    double tallest = 0;
    for (qsizetype li = 0; li < n; ++li) {
        const double x = right - (li + 1) * cell.width() - li * columnGap;
        for (int k = 0; k < cellCounts[li]; ++k)
            g.cells.append({int(li), k, QRectF(x, k * cell.height(), cell.width(), cell.height())});
        const double h = std::max(1, cellCounts[li]) * cell.height();
        g.lineRects.append(QRectF(x, 0, cell.width(), h));
        tallest = std::max(tallest, h);
    }
    g.size = QSizeF(full, tallest);
    return g;
}

int hitTestGrid(const GridGeometry& geometry, const QPointF& point) {
    for (qsizetype i = 0; i < geometry.cells.size(); ++i)
        if (geometry.cells[i].rect.contains(point))
            return int(i);
    return -1;
}

} // namespace velmo
