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

// How a cell takes part in breaking a wrapped line into rows.
enum class CellBreak {
    normal,
    clauseMark, // ，。！？；：、 and their Latin forms: a row may end after it, and it never starts one
    closing,    // other closing marks (」』）》… ”): never at the start of a row
    opening,    // 「『（《 “: never at the end of a row
};
CellBreak cellBreakFor(const QString& character);

// Where the row that starts at cell `from` of one line ends (one past its last
// cell). The row takes as many cells as fit in width, then steps back to the
// last clause mark that fits; failing that (break classes given), within a
// clause of four to seven characters, to the pause of regular verse (before
// its last three characters when their count is odd, its last two when even,
// else after its first two); failing that, to the last place where no closing
// mark would start a row and no opening mark end one. Only when no such place
// fits do closing marks hang past the edge rather than start the next row.
qsizetype rowEndFor(const QList<double>& widths, const QList<CellBreak>& breaks, qsizetype from,
                    double width);

// One centred, wrapping block per line; cells share one height and sit on a
// common bottom edge. Without break classes every cell counts as normal.
GridGeometry layoutHorizontalGrid(const QList<QList<double>>& cellWidths, double cellHeight, double width);
GridGeometry layoutHorizontalGrid(const QList<QList<double>>& cellWidths,
                                  const QList<QList<CellBreak>>& breaks, double cellHeight, double width);

// The vertical presentation form of a punctuation mark (，→︐ 。→︒ 「→﹁ …),
// which sits where vertical text puts it; any other text unchanged.
QString verticalPresentationForm(const QString& character);

// One column per line, the first line rightmost; cells stacked without gaps.
// Columns are centred in width when they leave room.
GridGeometry layoutVerticalGrid(const QList<int>& cellCounts, const QSizeF& cell, double width);

// The position in geometry.cells of the cell under point, or -1.
int hitTestGrid(const GridGeometry& geometry, const QPointF& point);

} // namespace velmo
