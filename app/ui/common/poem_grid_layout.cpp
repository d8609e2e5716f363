/*
 * Pure geometry for the poem grid: classes of punctuation for line breaking, the end of each
 * wrapped row, and the placement of cells in centred rows or in right-to-left columns.
 * layoutHorizontalGrid calls rowEndFor again and again for each line, using the break classes from
 * cellBreakFor when they are given. Both layouts append cells line by line in reading order, and
 * hitTestGrid returns a position in that list.
 */
#include "app/ui/common/poem_grid_layout.h"

#include <algorithm>

namespace velmo {

using namespace gridspacing;

CellBreak cellBreakFor(const QString& character) {
    static const QString clauseMarks = QStringLiteral("，。！？；：、,.!?;:");
    static const QString closing = QStringLiteral("）」』》〉】〕”’…—)]}");
    static const QString opening = QStringLiteral("（「『《〈【〔“‘([{");
    // Only a string of exactly one UTF-16 unit is classified; empty strings and surrogate pairs
    // count as normal.
    if (character.size() != 1)
        return CellBreak::normal;
    if (clauseMarks.contains(character))
        return CellBreak::clauseMark;
    if (closing.contains(character))
        return CellBreak::closing;
    if (opening.contains(character))
        return CellBreak::opening;
    return CellBreak::normal;
}

qsizetype rowEndFor(const QList<double>& widths, const QList<CellBreak>& breaks, qsizetype from,
                    double width) {
    const qsizetype n = widths.size();
    // An index with no break entry counts as normal, so with no break classes every cell is
    // normal.
    auto kind = [&breaks](qsizetype k) { return k < breaks.size() ? breaks[k] : CellBreak::normal; };
    auto closes = [&kind](qsizetype k) {
        return kind(k) == CellBreak::clauseMark || kind(k) == CellBreak::closing;
    };
    // A row may end before cell k.
    auto breakable = [&](qsizetype k) { return k > from && !closes(k) && kind(k - 1) != CellBreak::opening; };
    // Greedy fill: the first cell is always taken, even when wider than width, so every row has at
    // least one cell and the caller always advances.
    double rowWidth = 0;
    qsizetype fit = from;
    while (fit < n) {
        const double add = (fit == from ? 0 : cellGap) + widths[fit];
        if (fit > from && rowWidth + add > width)
            break;
        rowWidth += add;
        ++fit;
    }
    // When everything left fits, the row takes the rest of the line.
    if (fit >= n)
        return n;
    // The first choice is the latest break that falls right after a clause mark.
    for (qsizetype k = fit; k > from; --k)
        if (breakable(k) && kind(k - 1) == CellBreak::clauseMark)
            return k;
    // A clause of regular verse (four to seven characters) breaks where it is
    // read with a pause: a line of five or seven ends in three characters read
    // together, one of four or six in two, and pairs come before them (白日 /
    // 依山尽, 两个黄鹂 / 鸣翠柳, 两个 / 黄鹂 / 鸣翠柳). Filling the row instead
    // would strand a character (白日依山 / 尽).
    qsizetype clause = 0;
    // Counts the run of normal cells from the row start, only when break classes exist. If the
    // width fits four of 白日依山尽，, fit is from + 4, no clause mark fits, clause is 5, and the first
    // candidate from + 2 gives 白日 / 依山尽，.
    while (!breaks.isEmpty() && from + clause < n && kind(from + clause) == CellBreak::normal)
        ++clause;
    if (clause >= 4 && clause <= 7) {
        for (const qsizetype k : {from + clause - (clause % 2 ? 3 : 2), from + 2})
            if (k <= fit && breakable(k))
                return k;
    }
    // Next, the latest place where any break is allowed.
    for (qsizetype k = fit; k > from; --k)
        if (breakable(k))
            return k;
    // Last resort: closing marks after fit hang past the edge; the row ends after them if the line
    // ends there or a break is allowed there, otherwise it is cut at fit.
    qsizetype hang = fit;
    while (hang < n && closes(hang))
        ++hang;
    return hang >= n || breakable(hang) ? hang : fit;
}

GridGeometry layoutHorizontalGrid(const QList<QList<double>>& cellWidths, double cellHeight, double width) {
    // Without break classes, every line gets an empty list and so every cell counts as normal.
    return layoutHorizontalGrid(cellWidths, {}, cellHeight, width);
}

GridGeometry layoutHorizontalGrid(const QList<QList<double>>& cellWidths,
                                  const QList<QList<CellBreak>>& breaks, double cellHeight, double width) {
    // A static empty list gives lines with no break classes something to bind the reference to.
    static const QList<CellBreak> noBreaks;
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
        const QList<CellBreak>& lineBreaks = li < breaks.size() ? breaks[li] : noBreaks;
        while (i < widths.size()) {
            const qsizetype j = rowEndFor(widths, lineBreaks, i, width);
            double rowWidth = 0;
            for (qsizetype k = i; k < j; ++k)
                rowWidth += (k == i ? 0 : cellGap) + widths[k];
            // Each row is centred; the clamp starts an overwide single cell at x = 0 instead of a
            // negative x.
            double x = std::max(0.0, (width - rowWidth) / 2);
            for (qsizetype k = i; k < j; ++k) {
                g.cells.append({int(li), int(k), QRectF(x, y, widths[k], cellHeight)});
                x += widths[k] + cellGap;
            }
            widest = std::max(widest, rowWidth);
            i = j;
            // rowGap goes only between rows of the same line, not after its last row.
            y += cellHeight + (i < widths.size() ? rowGap : 0);
        }
        // The line rect covers all of the line's rows, from its top to the bottom of its last row.
        g.lineRects.append(QRectF(0, top, width, y - top));
        y += lineGap;
    }
    // The trailing lineGap is dropped: two one-row lines of height 40 give 40 + 16 + 40 + 16 − 16
    // = 96.
    if (!cellWidths.isEmpty())
        y -= lineGap;
    // Width is at least the given width, and wider when a cell overflows it.
    g.size = QSizeF(std::max(width, widest), std::max(0.0, y));
    return g;
}

QString verticalPresentationForm(const QString& character) {
    // The two strings are matched by position: the mark at index i in from becomes the character
    // at index i in to.
    static const QString from = QStringLiteral("，、。：；！？…‥（）｛｝〔〕【】《》〈〉「」『』〖〗—");
    static const QString to = QStringLiteral("︐︑︒︓︔︕︖︙︰︵︶︷︸︹︺︻︼︽︾︿﹀﹁﹂﹃﹄︗︘︱");
    if (character.size() != 1)
        return character;
    const qsizetype at = from.indexOf(character.at(0));
    return at < 0 ? character : QString(to.at(at));
}

GridGeometry layoutVerticalGrid(const QList<int>& cellCounts, const QSizeF& cell, double width) {
    GridGeometry g;
    const qsizetype n = cellCounts.size();
    // With no lines the block has zero width and the columns list stays empty.
    const double total = n ? n * cell.width() + (n - 1) * columnGap : 0;
    const double full = std::max(width, total);
    // The block is centred; the first line is its rightmost column.
    const double right = (full + total) / 2;
    double tallest = 0;
    for (qsizetype li = 0; li < n; ++li) {
        const double x = right - (li + 1) * cell.width() - li * columnGap;
        for (int k = 0; k < cellCounts[li]; ++k)
            g.cells.append({int(li), k, QRectF(x, k * cell.height(), cell.width(), cell.height())});
        // An empty line still gets a column one cell tall.
        const double h = std::max(1, cellCounts[li]) * cell.height();
        g.lineRects.append(QRectF(x, 0, cell.width(), h));
        tallest = std::max(tallest, h);
    }
    g.size = QSizeF(full, tallest);
    return g;
}

int hitTestGrid(const GridGeometry& geometry, const QPointF& point) {
    // A linear scan that returns the first cell in reading order whose rect contains the point.
    for (qsizetype i = 0; i < geometry.cells.size(); ++i)
        if (geometry.cells[i].rect.contains(point))
            return int(i);
    return -1;
}

} // namespace velmo
