/*
 * Turns the natural widths of the narrow reading view's cells into rectangles, either as centred
 * horizontal rows that shrink to fit or as columns laid out from the right. Both layouts fill one
 * NarrowGridGeometry with the cell boxes, one rect and scale per row or column, and the total
 * size. hitTestNarrowGrid maps a point back to an index into that geometry's cell list.
 */
#include "app/ui/narrow/narrow_grid_layout.h"

#include <algorithm>

namespace velmo {

using namespace narrowspacing;

NarrowGridGeometry layoutNarrowRows(const QList<QList<double>>& widths,
                                    const QList<QList<double>>& gapsBefore, double cellHeight, double width) {
    NarrowGridGeometry g;
    double y = 0;
    for (qsizetype r = 0; r < widths.size(); ++r) {
        const QList<double>& w = widths[r];
        double natural = 0;
        for (qsizetype i = 0; i < w.size(); ++i)
            natural += w[i] + (i > 0 ? gapsBefore.value(r).value(i) : 0);
        // Only an overflowing row scales down: a row whose natural width is 400 in a width of 300
        // gets scale 0.75, so its cells, gaps and height all shrink by that factor.
        const double scale = natural > width && natural > 0 ? width / natural : 1.0;
        const double rowWidth = natural * scale;
        const double h = cellHeight * scale;
        // A scaled row is exactly width wide, so its offset is 0; a narrower row is centred.
        double x = std::max(0.0, (width - rowWidth) / 2);
        const double left = x;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (i > 0)
                x += gapsBefore.value(r).value(i) * scale;
            g.cells.append({int(r), int(i), QRectF(x, y, w[i] * scale, h)});
            x += w[i] * scale;
        }
        g.rowRects.append(QRectF(left, y, rowWidth, h));
        g.scales.append(scale);
        y += h + rowGap;
    }
    // Removes the gap added after the last row; empty input keeps a height of 0.
    if (!widths.isEmpty())
        y -= rowGap;
    g.size = QSizeF(width, std::max(0.0, y));
    return g;
}

NarrowGridGeometry layoutNarrowColumns(const QList<QList<double>>& widths, double cellHeight, double width) {
    NarrowGridGeometry g;
    QList<double> columnWidths;
    double total = 0;
    for (const auto& column : widths) {
        const double cw =
            column.isEmpty() ? cellHeight * 0.6 : *std::max_element(column.begin(), column.end());
        columnWidths.append(cw);
        total += cw;
    }
    if (!widths.isEmpty())
        total += rowGap * double(widths.size() - 1);
    const double full = std::max(width, total);
    // Centres the block inside full: width 500 and total 300 put the right edge at 400, and
    // columns are then placed leftwards from there.
    double right = (full + total) / 2;
    double tallest = 0;
    for (qsizetype c = 0; c < widths.size(); ++c) {
        const double cw = columnWidths[c];
        const double x = right - cw;
        for (qsizetype i = 0; i < widths[c].size(); ++i)
            g.cells.append({int(c), int(i), QRectF(x, double(i) * cellHeight, cw, cellHeight)});
        // An empty column still gets a rect one cell tall.
        const double h = double(std::max<qsizetype>(1, widths[c].size())) * cellHeight;
        g.rowRects.append(QRectF(x, 0, cw, h));
        g.scales.append(1.0);
        tallest = std::max(tallest, h);
        right = x - rowGap;
    }
    g.size = QSizeF(full, tallest);
    return g;
}

int hitTestNarrowGrid(const NarrowGridGeometry& geometry, const QPointF& point) {
    // The first cell that contains the point wins; -1 means the point hit no cell.
    for (qsizetype i = 0; i < geometry.cells.size(); ++i)
        if (geometry.cells[i].rect.contains(point))
            return int(i);
    return -1;
}

} // namespace velmo
