#pragma once

#include "app/ui/common/poem_grid_layout.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace velmo {

// Where the cells of the narrow reading view go, from their natural sizes.
struct NarrowGridGeometry {
    QList<GridCellBox> cells; // row by row, in reading order; rects already scaled
    QList<QRectF> rowRects;   // each row (or column) as drawn
    QList<double> scales;     // per row: 1, or less when the row had to shrink to fit
    QSizeF size;
};

namespace narrowspacing {
inline constexpr double rowGap = 12;     // between rows, and between columns
inline constexpr double wideGap = 3;     // before an annotated character
inline constexpr double narrowGap = 0.5; // before any other character
} // namespace narrowspacing

// One row per clause, never wrapped: a row wider than width shrinks uniformly
// to fit, a narrower one keeps its size and is centred. gapsBefore[r][i] is
// the space in front of cell i (the first cell's is ignored). Cells of a row
// share its bottom edge.
NarrowGridGeometry layoutNarrowRows(const QList<QList<double>>& widths,
                                    const QList<QList<double>>& gapsBefore, double cellHeight, double width);

// One column per line, the first rightmost, cells touching; columns as wide
// as their widest cell. The block is centred when it is narrower than width.
NarrowGridGeometry layoutNarrowColumns(const QList<QList<double>>& widths, double cellHeight, double width);

int hitTestNarrowGrid(const NarrowGridGeometry& geometry, const QPointF& point);

} // namespace velmo
