#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velmo {

// Where each cell of the desktop poem grid goes, from the cells' sizes alone.
struct GridCellBox {
    int line = 0;
    int index = 0;
    QRectF rect;
};

struct GridGeometry {
    QList<GridCellBox> cells; // line by line, in reading order
    QList<QRectF> lineRects;  // the bounds of each line's block or column
    QSizeF size;
};

namespace gridspacing {
inline constexpr double cellGap = 6;    // between cells of a row
inline constexpr double rowGap = 10;    // between wrapped rows of one line
inline constexpr double lineGap = 16;   // below each line
inline constexpr double columnGap = 20; // between columns of the vertical layout
} // namespace gridspacing

// One centred, wrapping block per line; cells share one height and sit on a
// common bottom edge.
GridGeometry layoutHorizontalGrid(const QList<QList<double>>& cellWidths, double cellHeight, double width);

// One column per line, the first line rightmost; cells stacked without gaps.
// Columns are centred in width when they leave room.
GridGeometry layoutVerticalGrid(const QList<int>& cellCounts, const QSizeF& cell, double width);

// The position in geometry.cells of the cell under point, or -1.
int hitTestGrid(const GridGeometry& geometry, const QPointF& point);

} // namespace velmo
