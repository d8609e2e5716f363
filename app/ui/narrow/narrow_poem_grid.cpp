/*
 * Paints a poem as a grid of stacked cells and turns clicks on them into cell taps. Each cell has
 * an optional reading band, the glyph band and an optional input-code chip. setContent measures
 * every cell once into per-row widths and gaps. compute hands these widths, with the shared cell
 * height, to the column or row layout. geometryFor caches the result by width, and setContent and
 * resizeEvent clear that cache. Painting, hover and taps all read the same cached geometry, so a
 * cell's hit box is where it was drawn, and a highlight change only repaints without remeasuring.
 */
#include "app/ui/narrow/narrow_poem_grid.h"

#include "app/core/state/reader_cells.h"
#include "app/ui/common/reader_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace velmo {

namespace {
// Point sizes of the three text lines, then the heights of the three bands; kGlyphSize also serves
// as the minimum width of an annotated cell in setContent.
constexpr double kGlyphSize = 21;
constexpr double kPhoneticSize = 9.5;
constexpr double kCodeSize = 8;
constexpr double kPhoneticRow = 14;
constexpr double kGlyphRow = 30;
constexpr double kCodeRow = 16;
} // namespace

NarrowPoemGrid::NarrowPoemGrid(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
    setObjectName(QStringLiteral("narrowPoemGrid"));
    setMouseTracking(true);
    // The poem runs left to right under every interface language.
    setLayoutDirection(Qt::LeftToRight);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setFocusPolicy(Qt::NoFocus);
}

// With both bands on a cell is 14 + 30 + 16 = 60 tall; with neither it is the 30 of the glyph band
// alone.
double NarrowPoemGrid::cellHeight() const {
    return (m_content.showPhonetic ? kPhoneticRow : 0) + kGlyphRow + (m_content.showCangjie ? kCodeRow : 0);
}

// A cell's width is the widest of its glyph, reading and code chip plus padding on both sides.
// Example: glyph 21, reading 18, code 20 + 8 = 28 gives w = 28, then ceil(28 + 6) = 34; an
// unannotated cell with a 10-wide glyph gets ceil(10 + 1) = 11.
void NarrowPoemGrid::setContent(Content content) {
    m_content = std::move(content);
    const QFontMetricsF glyph(m_theme->poem(kGlyphSize, QFont::Medium));
    const QFontMetricsF phon(m_theme->ui(kPhoneticSize, QFont::DemiBold));
    const QFontMetricsF code(m_theme->ui(kCodeSize));
    m_widths.clear();
    m_gaps.clear();
    for (const auto& row : m_content.rows) {
        QList<double> widths;
        QList<double> gaps;
        for (const auto& cell : row.cells) {
            const bool annotated = cell.annotation.isAnnotated();
            double w = std::max(glyph.horizontalAdvance(cell.character), annotated ? kGlyphSize : 0.0);
            if (m_content.showPhonetic && annotated)
                w = std::max(w,
                             phon.horizontalAdvance(reader::phoneticFor(cell.annotation, m_content.locale)));
            if (m_content.showCangjie && annotated)
                w = std::max(
                    w, code.horizontalAdvance(reader::inputCodeFor(cell.annotation, m_content.useQuick)) + 8);
            const double pad = annotated ? 3 : 0.5;
            widths.append(std::ceil(w + 2 * pad));
            // The gap after an annotated cell is wider; gaps are only passed to the row layout,
            // never to the column layout.
            gaps.append(annotated ? narrowspacing::wideGap : narrowspacing::narrowGap);
        }
        m_widths.append(widths);
        m_gaps.append(gaps);
    }
    // Clearing the cached width forces a new layout even when the widget width is unchanged, and
    // updateGeometry tells the parent that heightForWidth may now differ.
    m_geometryWidth = -1;
    updateGeometry();
    update();
}

void NarrowPoemGrid::setHighlight(std::optional<KaraokeHighlight> highlight) {
    m_highlight = std::move(highlight);
    update();
}

// Only highlights with scope "poem" light cells, and an out-of-range row or index gives false
// rather than indexing the rows.
bool NarrowPoemGrid::cellLit(int row, int index) const {
    if (!m_highlight || m_highlight->scope != QLatin1String("poem"))
        return false;
    if (row < 0 || row >= m_content.rows.size() || index < 0 || index >= m_content.rows[row].cells.size())
        return false;
    return reader::offsetLit(m_content.rows[row].cells[index].offset, m_highlight->start, m_highlight->end);
}

NarrowGridGeometry NarrowPoemGrid::compute(double width) const {
    if (m_content.vertical)
        return layoutNarrowColumns(m_widths, cellHeight(), width);
    return layoutNarrowRows(m_widths, m_gaps, cellHeight(), width);
}

// The cache is keyed on the exact width; -1 never matches a real width, so it marks the cache as
// stale.
const NarrowGridGeometry& NarrowPoemGrid::geometryFor(int width) {
    if (m_geometryWidth != width) {
        m_geometry = compute(width);
        m_geometryWidth = width;
    }
    return m_geometry;
}

// Being const, this cannot fill the cache and lays the grid out afresh on every call.
int NarrowPoemGrid::heightForWidth(int width) const {
    return int(std::ceil(compute(width).size.height()));
}

QSize NarrowPoemGrid::columnsSize() const {
    const NarrowGridGeometry g = layoutNarrowColumns(m_widths, cellHeight(), 0);
    return QSize(int(std::ceil(g.size.width())), int(std::ceil(g.size.height())));
}

// The row layout has no width of its own here, so its hint uses a nominal width of 320.
QSize NarrowPoemGrid::sizeHint() const {
    if (m_content.vertical)
        return columnsSize();
    return QSize(320, heightForWidth(320));
}

QRectF NarrowPoemGrid::rowRect(int row) {
    const auto& rects = geometryFor(width()).rowRects;
    return row >= 0 && row < rects.size() ? rects[row] : QRectF();
}

QRectF NarrowPoemGrid::cellRect(int row, int index) {
    for (const auto& box : geometryFor(width()).cells)
        if (box.line == row && box.index == index)
            return box.rect;
    return {};
}

// The cache is only cleared here; the next paint or hit test rebuilds it at the new width.
void NarrowPoemGrid::resizeEvent(QResizeEvent*) {
    m_geometryWidth = -1;
}

// The pointing cursor appears only over annotated cells, while mouseReleaseEvent emits a tap for
// any hit cell.
void NarrowPoemGrid::mouseMoveEvent(QMouseEvent* e) {
    const auto& g = geometryFor(width());
    const int hit = hitTestNarrowGrid(g, e->position());
    const bool tappable =
        hit >= 0 && m_content.rows[g.cells[hit].line].cells[g.cells[hit].index].annotation.isAnnotated();
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void NarrowPoemGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const auto& g = geometryFor(width());
    const int hit = hitTestNarrowGrid(g, e->position());
    if (hit >= 0)
        Q_EMIT cellTapped(g.cells[hit].line, g.cells[hit].index);
}

// Cells outside the dirty rectangle are skipped. Each cell is drawn in unscaled coordinates, then
// translated to its box and shrunk by its row's scale, defaulting to 1.0 for rows without one.
// Example: a 17-wide box at scale 0.5 is drawn 34 wide and halved.
void NarrowPoemGrid::paintEvent(QPaintEvent* e) {
    const ReaderTheme& t = *m_theme;
    const NarrowGridGeometry& g = geometryFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont glyphFont = t.poem(kGlyphSize, QFont::Medium);
    const QFont phonFont = t.ui(kPhoneticSize, QFont::DemiBold);
    const QFont codeFont = t.ui(kCodeSize);
    const QFontMetricsF codeFm(codeFont);
    const double ch = cellHeight();
    for (const GridCellBox& box : g.cells) {
        if (!box.rect.intersects(e->rect()))
            continue;
        const reader::MobileCell& cell = m_content.rows[box.line].cells[box.index];
        const double scale = g.scales.value(box.line, 1.0);
        const bool annotated = cell.annotation.isAnnotated();
        // Paint at natural size, shrunk with the row.
        p.save();
        p.translate(box.rect.topLeft());
        p.scale(scale, scale);
        const QRectF r(0, 0, box.rect.width() / scale, ch);
        // A lit cell takes precedence over a selected one; the selection underline sits just above
        // the bottom of the glyph band, at 14 + 30 - 1 = 43 when readings are shown.
        if (cellLit(box.line, box.index)) {
            p.setPen(QPen(t.pal.accent, 1.3));
            p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.28));
            p.drawRoundedRect(r.adjusted(0.65, 0.65, -0.65, -0.65), 6, 6);
        } else if (cell.selected) {
            p.setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.55), 1.8));
            const double y = r.top() + (m_content.showPhonetic ? kPhoneticRow : 0) + kGlyphRow - 1;
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
        }
        double y = 0;
        if (m_content.showPhonetic) {
            if (annotated) {
                // Masked cells hide their reading behind a dot and their glyph behind a box.
                const QString reading = cell.masked ? QStringLiteral("·")
                                                    : reader::phoneticFor(cell.annotation, m_content.locale);
                p.setFont(phonFont);
                p.setPen(t.pal.accent);
                p.drawText(QRectF(0, 1, r.width(), kPhoneticRow), Qt::AlignCenter, reading);
            }
            // The reading band is skipped even for unannotated cells, so every glyph in a row
            // starts at the same height.
            y += kPhoneticRow;
        }
        p.setFont(glyphFont);
        p.setPen(annotated ? t.pal.ink : ReaderTheme::withAlpha(t.pal.ink, 0.62));
        p.drawText(QRectF(0, y, r.width(), kGlyphRow), Qt::AlignCenter,
                   cell.masked ? QStringLiteral("□") : cell.character);
        y += kGlyphRow;
        if (m_content.showCangjie && annotated) {
            const QString code = reader::inputCodeFor(cell.annotation, m_content.useQuick);
            if (!code.isEmpty()) {
                // The chip is capped one pixel narrower than the cell and is kCodeRow - 3 = 13
                // tall, starting one pixel below the glyph band.
                const double w = std::min(r.width() - 1, codeFm.horizontalAdvance(code) + 8);
                const QRectF chip(r.center().x() - w / 2, y + 1, w, kCodeRow - 3);
                p.setPen(Qt::NoPen);
                p.setBrush(t.pal.surfaceAlt);
                p.drawRoundedRect(chip, 3, 3);
                p.setFont(codeFont);
                p.setPen(t.pal.inkMuted);
                p.drawText(chip, Qt::AlignCenter, code);
            }
        }
        p.restore();
    }
}

} // namespace velmo
