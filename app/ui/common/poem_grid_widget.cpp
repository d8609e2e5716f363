/*
 * Draws an interactive poem grid and reports taps on cells. setContent stores the content,
 * measures cell widths for the horizontal layout and classifies every cell for line breaking.
 * geometryFor computes geometry for a width on demand and keeps it until the width or the content
 * changes; painting, hover, taps, cellRect and lineRect all read that kept geometry, while
 * heightForWidth and sizeHint compute fresh geometry and leave it alone. Each horizontal cell
 * stacks an optional reading, the glyph and an optional input-code chip; vertical cells show only
 * the glyph. Frames mark the cell being read, a search match or the hovered cell, and a thin bar
 * marks the selected character.
 */
#include "app/ui/common/poem_grid_widget.h"

#include "app/ui/common/reader_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace velmo {

namespace {
// Font sizes and row heights in pixels; a horizontal cell is the glyph row plus the reading and
// code rows when shown, so 40, 57, 59 or 76 tall. Vertical cells have the fixed size of
// kVerticalCell.
constexpr double kGlyphSize = 26;
constexpr double kVerticalGlyphSize = 24;
constexpr double kPhoneticSize = 11;
constexpr double kCodeSize = 10;
constexpr double kGlyphRow = 40;
constexpr double kPhoneticRow = 17;
constexpr double kCodeRow = 19;
const QSizeF kVerticalCell(42, 38);
} // namespace

PoemGridWidget::PoemGridWidget(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
    setObjectName(QStringLiteral("poemGrid"));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Poems run left to right under every interface language.
    setLayoutDirection(Qt::LeftToRight);
    // Height for width lets the enclosing layout ask how tall the wrapped grid is at a given
    // width; the height itself stays fixed to that answer.
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

double PoemGridWidget::cellHeight() const {
    // With readings and codes both shown, this is 17 + 40 + 19 = 76.
    return (m_content.showPhonetic ? kPhoneticRow : 0) + kGlyphRow + (m_content.showCangjie ? kCodeRow : 0);
}

QList<QList<double>> PoemGridWidget::cellWidths() const {
    const QFontMetricsF glyph(m_theme->poem(kGlyphSize, QFont::Medium));
    const QFontMetricsF phon(m_theme->ui(kPhoneticSize, QFont::DemiBold));
    const QFontMetricsF code(m_theme->ui(kCodeSize, QFont::Medium));
    QList<QList<double>> out;
    for (const auto& line : m_content.lines) {
        QList<double> widths;
        for (const auto& cell : line.cells) {
            // Annotated cells are at least 26 + 10 = 36 wide; other cells may be as narrow as 15.6
            // + 4 = 19.6. Readings add 8 and codes 14 of padding, and the result is rounded up to
            // whole pixels.
            double w = std::max(glyph.horizontalAdvance(cell.character), kGlyphSize) + 10;
            if (!cell.annotation.isAnnotated())
                w = std::max(glyph.horizontalAdvance(cell.character), kGlyphSize * 0.6) + 4;
            if (m_content.showPhonetic)
                w = std::max(
                    w, phon.horizontalAdvance(reader::phoneticFor(cell.annotation, m_content.locale)) + 8);
            if (m_content.showCangjie)
                w = std::max(
                    w,
                    code.horizontalAdvance(reader::inputCodeFor(cell.annotation, m_content.useQuick)) + 14);
            widths.append(std::ceil(w));
        }
        out.append(widths);
    }
    return out;
}

GridGeometry PoemGridWidget::compute(double width) const {
    if (m_content.vertical) {
        QList<int> counts;
        for (const auto& line : m_content.lines)
            counts.append(int(line.cells.size()));
        return layoutVerticalGrid(counts, kVerticalCell, width);
    }
    return layoutHorizontalGrid(m_widths, m_breaks, cellHeight(), width);
}

void PoemGridWidget::setContent(Content content) {
    m_content = std::move(content);
    // Vertical cells have a fixed size, so no widths are measured for them.
    m_widths = m_content.vertical ? QList<QList<double>>{} : cellWidths();
    m_breaks.clear();
    // Break classes are built in both modes, though only the horizontal layout reads them.
    for (const auto& line : m_content.lines) {
        QList<CellBreak> kinds;
        for (const auto& cell : line.cells)
            kinds.append(cellBreakFor(cell.character));
        m_breaks.append(kinds);
    }
    // A width of -1 marks the kept geometry stale; the hover index is cleared because it may now
    // name another cell.
    m_geometryWidth = -1;
    m_hover = -1;
    updateGeometry();
    update();
}

void PoemGridWidget::setHighlight(std::optional<KaraokeHighlight> highlight) {
    m_highlight = std::move(highlight);
    update();
}

// The kept geometry is keyed on width alone, so content changes and resizes must reset
// m_geometryWidth. The returned reference stays valid only until the next recompute.
const GridGeometry& PoemGridWidget::geometryFor(int width) {
    if (m_geometryWidth != width) {
        m_geometry = compute(width);
        m_geometryWidth = width;
    }
    return m_geometry;
}

int PoemGridWidget::heightForWidth(int width) const {
    // Being const, this computes geometry each time rather than storing it.
    return int(std::ceil(compute(width).size.height()));
}

QSize PoemGridWidget::sizeHint() const {
    // Vertical layout at width 0 gives the natural width of its columns; horizontal layout is
    // measured at 640.
    const GridGeometry g = compute(m_content.vertical ? 0 : 640);
    return QSize(int(std::ceil(g.size.width())), int(std::ceil(g.size.height())));
}

// Searches the cells in order; a cell that is not laid out gives an empty rect.
QRectF PoemGridWidget::cellRect(int line, int index) {
    for (const auto& box : geometryFor(width()).cells)
        if (box.line == line && box.index == index)
            return box.rect;
    return {};
}

QRectF PoemGridWidget::lineRect(int line) {
    const auto& rects = geometryFor(width()).lineRects;
    return line >= 0 && line < rects.size() ? rects[line] : QRectF();
}

std::optional<int> PoemGridWidget::lineAtOffset(int offset) const {
    // A line covers its start offset up to, but not including, start plus its characters' UTF-16
    // length: a line starting at 10 with five one-unit characters covers 10 to 14.
    for (qsizetype i = 0; i < m_content.lines.size(); ++i) {
        const auto& line = m_content.lines[i];
        int length = 0;
        for (const auto& c : line.cells)
            length += int(c.character.size());
        if (offset >= line.start && offset < line.start + length)
            return int(i);
    }
    return std::nullopt;
}

bool PoemGridWidget::cellLit(int line, int index) const {
    // Only a highlight whose scope is "poem" can light a cell.
    if (!m_highlight || m_highlight->scope != QLatin1String("poem"))
        return false;
    if (line < 0 || line >= m_content.lines.size() || index < 0 ||
        index >= m_content.lines[line].cells.size())
        return false;
    return reader::offsetLit(m_content.lines[line].cells[index].offset, m_highlight->start, m_highlight->end);
}

bool PoemGridWidget::cellSelected(int line, int index) const {
    if (m_content.selected.isEmpty() || line < 0 || line >= m_content.lines.size() || index < 0 ||
        index >= m_content.lines[line].cells.size())
        return false;
    const reader::DesktopCell& cell = m_content.lines[line].cells[index];
    // Selection matches by character text, so every unmasked annotated cell with that character
    // gets the mark.
    return !cell.masked && cell.annotation.isAnnotated() && cell.character == m_content.selected;
}

void PoemGridWidget::resizeEvent(QResizeEvent*) {
    // Resizing only marks the geometry stale; the next paint or mouse event computes it for the
    // new width.
    m_geometryWidth = -1;
}

void PoemGridWidget::mouseMoveEvent(QMouseEvent* e) {
    const int hit = hitTestGrid(geometryFor(width()), e->position());
    // Repaints and changes the cursor only when the hovered cell actually changes.
    if (hit != m_hover) {
        m_hover = hit;
        setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void PoemGridWidget::leaveEvent(QEvent*) {
    m_hover = -1;
    update();
}

void PoemGridWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const auto& g = geometryFor(width());
    const int hit = hitTestGrid(g, e->position());
    // Only a left-button release over a cell emits; the line and index come from the current
    // geometry.
    if (hit >= 0)
        Q_EMIT cellTapped(g.cells[hit].line, g.cells[hit].index);
}

bool PoemGridWidget::warmFonts(int step) const {
    // A face a step: opening one, with its fallbacks, takes several milliseconds.
    const ReaderTheme& t = *m_theme;
    const QString verse = QStringLiteral("床前明月光疑是地上霜");
    // Callers step from 0 up until this returns false; each step opens one face with sample text
    // for that face.
    switch (step) {
    case 0:
        warmFace(t.poem(kGlyphSize, QFont::Medium), verse);
        return true;
    case 1:
        warmFace(t.poem(kVerticalGlyphSize, QFont::Medium), verse);
        return true;
    case 2:
        warmFace(t.ui(kPhoneticSize, QFont::DemiBold), QStringLiteral("chuáng qián míng yuè guāng ㄔㄨㄤˊ cong4"));
        return true;
    case 3:
        warmFace(t.ui(kCodeSize, QFont::Medium), QStringLiteral("DLMBU"));
        return true;
    default:
        return false;
    }
}

void PoemGridWidget::paintEvent(QPaintEvent* e) {
    const ReaderTheme& t = *m_theme;
    const GridGeometry& g = geometryFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool vertical = m_content.vertical;
    const QFont glyphFont = t.poem(vertical ? kVerticalGlyphSize : kGlyphSize, QFont::Medium);
    const QFont phonFont = t.ui(kPhoneticSize, QFont::DemiBold);
    const QFont codeFont = t.ui(kCodeSize, QFont::Medium);
    const QFontMetricsF codeFm(codeFont);
    for (int i = 0; i < g.cells.size(); ++i) {
        const GridCellBox& box = g.cells[i];
        // Cells outside the exposed area are skipped.
        if (!box.rect.intersects(e->rect()))
            continue;
        const reader::DesktopCell& cell = m_content.lines[box.line].cells[box.index];
        const bool lit = cellLit(box.line, box.index);
        QRectF r = box.rect;
        // Frame: being read, else a search match (horizontal only), else hover.
        const QRectF frame = r.adjusted(1, 1, -1, -1);
        // Only one frame is drawn: the read cell first, then a search match, then hover.
        if (lit) {
            p.setPen(QPen(t.pal.accent, 1.4));
            p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.28));
            p.drawRoundedRect(frame, 8, 8);
        } else if (!vertical && cell.searchMatch && !cell.masked) {
            p.setPen(Qt::NoPen);
            p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.18));
            p.drawRoundedRect(frame, 8, 8);
        } else if (i == m_hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.hoverFill());
            p.drawRoundedRect(frame, 8, 8);
        }
        // The selection bar is not drawn on a cell being read.
        if (!lit && cellSelected(box.line, box.index)) {
            // Under the glyph in rows (above its input-code chip, which would hide it); beside it, on
            // the right, in columns (where vertical text marks emphasis).
            p.setPen(Qt::NoPen);
            p.setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.55));
            const double stroke = 1.8;
            // With readings shown, the bar sits at top + 17 + 40 − 1.8; the min keeps it inside
            // the frame for short cells.
            const double underGlyph =
                r.top() + (m_content.showPhonetic ? kPhoneticRow : 0) + kGlyphRow - stroke;
            const QRectF mark =
                vertical ? QRectF(frame.right() - stroke - 1, frame.top() + 6, stroke, frame.height() - 12)
                         : QRectF(frame.left() + 6, std::min(underGlyph, frame.bottom() - stroke - 1),
                                  frame.width() - 12, stroke);
            p.drawRect(mark);
        }
        // The reading row is reserved even when the reading is empty or masked, so glyphs stay on
        // one line across cells.
        if (!vertical && m_content.showPhonetic) {
            const QString reading = reader::phoneticFor(cell.annotation, m_content.locale);
            if (!cell.masked && !reading.isEmpty()) {
                p.setFont(phonFont);
                p.setPen(t.pal.accent);
                p.drawText(QRectF(r.left(), r.top() + 2, r.width(), kPhoneticRow), Qt::AlignCenter, reading);
            }
            r.setTop(r.top() + kPhoneticRow);
        }
        // In columns the glyph fills the whole cell; in rows it gets only the glyph row.
        const QRectF glyphBox(r.left(), r.top(), r.width(), vertical ? r.height() : kGlyphRow);
        p.setFont(glyphFont);
        // A masked cell shows □ in the accent colour in place of its character.
        if (cell.masked) {
            p.setPen(t.pal.accent);
            p.drawText(glyphBox, Qt::AlignCenter, QStringLiteral("□"));
        } else {
            p.setPen(t.pal.ink);
            p.drawText(glyphBox, Qt::AlignCenter,
                       vertical ? verticalPresentationForm(cell.character) : cell.character);
        }
        if (!vertical && m_content.showCangjie) {
            const QString code = reader::inputCodeFor(cell.annotation, m_content.useQuick);
            if (!cell.masked && cell.annotation.isAnnotated() && !code.isEmpty()) {
                // The chip is the code's width plus 10, centred under the glyph, 2 pixels below it
                // and 15 tall.
                const double w = codeFm.horizontalAdvance(code) + 10;
                const QRectF chip(r.center().x() - w / 2, glyphBox.bottom() + 2, w, kCodeRow - 4);
                p.setPen(Qt::NoPen);
                p.setBrush(t.pal.surfaceAlt);
                p.drawRoundedRect(chip, 4, 4);
                p.setFont(codeFont);
                p.setPen(t.mutedOn(t.pal.surfaceAlt));
                p.drawText(chip, Qt::AlignCenter, code);
            }
        }
    }
}

} // namespace velmo
