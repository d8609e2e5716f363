/*
 * Lays out and paints the share poster and turns it into PNG bytes. The poster is a framed card
 * with three parts: a header (logo, brand line, era-and-form tag); a body (title with seal, era
 * and author, rows of glyph cells with an optional reading above and code below, then an optional
 * translation box); and a footer (theme and emotion tags, scan caption, short link, QR code).
 * layoutBody and layoutFooter both measure when given a null painter and paint when given one, so
 * the measured heights and the painted layout come from the same code. In scroll form the poster
 * has a fixed width and its height is the sum of the parts; in card form the body is laid out at
 * its own width and scaled down to fit. exportPosterPng can run on worker threads.
 */
#include "app/ui/share/share_poster.h"

#include "app/core/services/i18n_extra.h"
#include "app/ui/common/reader_theme.h"
#include "engine/asset_bundle.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <qrcodegen/qrcodegen.hpp>

namespace velmo {

namespace {

// Multiplies the colour's own alpha by a. An opaque accent at 0.16 ends at 0.16 alpha, and a
// half-transparent one at 0.08.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Fonts for the poster: the locale's interface faces, the poem's serif face.
struct PosterFonts {
    ReaderTheme theme;
    // Only the theme's font faces are used here; poster colours come from templateColors, so the
    // skin and direction passed here do not affect the poster's look.
    explicit PosterFonts(const QString& code) : theme(ReaderTheme::make(VelmoSkin::ricePaper, code, false)) {
        theme.scale = 1.0; // the poster's sizes are fixed whatever the locale
    }
    // A positive spacing adds absolute letter spacing in pixels; 0 keeps the font's own spacing.
    QFont ui(double px, int weight = QFont::Normal, double spacing = 0) const {
        QFont f = theme.ui(px, weight);
        if (spacing > 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        return f;
    }
    QFont poem(double px, int weight = QFont::Normal, double spacing = 0) const {
        QFont f = theme.poem(px, weight);
        if (spacing > 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        return f;
    }
};

// Text broken into at most maxLines lines of width; the last one ends in an
// ellipsis when text is left over.
QStringList wrapText(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList out;
    // Empty text or a width of zero or less gives no lines, so callers reserve no height for it.
    if (text.isEmpty() || width <= 0)
        return out;
    // A line feed starts a new line of its own (a translation keeps one line
    // per line of the poem); the layout breaks only at the Unicode separator.
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption opt;
    // Word boundaries are preferred, but a word wider than the line is broken anywhere.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<std::pair<int, int>> ranges;
    // Every line of the layout is created, even past maxLines, so ranges.size() tells whether text
    // is left over.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF fm(font);
    for (int i = 0; i < ranges.size() && i < maxLines; ++i) {
        // For example, with maxLines 2 and text that needs three lines, the first line is kept
        // trimmed. The second becomes all the text from its start, with separators turned into
        // spaces and whitespace simplified, elided to the width.
        if (i == maxLines - 1 && ranges.size() > maxLines) {
            out << fm.elidedText(
                flowing.mid(ranges[i].first).replace(QChar::LineSeparator, QLatin1Char(' ')).simplified(),
                Qt::ElideRight, width);
            break;
        }
        out << flowing.mid(ranges[i].first, ranges[i].second).remove(QChar::LineSeparator).trimmed();
    }
    return out;
}

double lineHeight(const QFont& f) {
    return QFontMetricsF(f).height();
}

QImage logoImage(ShareCardTemplate t) {
    // Posters are also painted on worker threads.
    static QMutex mutex;
    static QHash<int, QImage> cache;
    const QMutexLocker lock(&mutex);
    const int key = static_cast<int>(t);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Each template's logo is read once per process, scaled to 96×96. A failed read caches a
        // null image, so paintHeader uses its fallback and the file is not read again.
        QImageReader reader(engine::AssetBundle::pathFor(templateLogoAsset(t)));
        reader.setScaledSize(QSize(96, 96));
        it = cache.insert(key, reader.read());
    }
    return *it;
}

// ---- header ----

double headerHeight(const PosterContent& c, const PosterFonts& fonts) {
    const double logo = c.flags.compact ? 17 : 20;
    const double text = lineHeight(fonts.ui(c.flags.compact ? 10.5 : 11.5, 800)) + 4;
    // The row height is the larger of the logo and the brand text plus 4. The 9 added below it
    // covers the 8-pixel gap and the 1-pixel divider, and paintHeader subtracts that 9 to get the
    // row back.
    return qMax(logo, text) + 8 + 1; // the gap and the divider below
}

void paintHeader(QPainter& p, const PosterContent& c, const PosterFonts& fonts, const QRectF& r) {
    const ShareTemplateColors& col = templateColors(c.tmpl);
    const double logo = c.flags.compact ? 17 : 20;
    const double rowH = r.height() - 9;
    const QRectF logoRect(r.left(), r.top() + (rowH - logo) / 2, logo, logo);
    QPainterPath clip;
    // The logo is clipped to a rounded rect of radius 4. With no image, the rect is filled with
    // the accent and a single glyph is drawn at 0.6 of the logo size.
    clip.addRoundedRect(logoRect, 4, 4);
    const QImage img = logoImage(c.tmpl);
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    if (!img.isNull()) {
        p.drawImage(logoRect, img);
    } else {
        p.fillRect(logoRect, col.accent);
        p.setPen(Qt::white);
        p.setFont(fonts.poem(logo * 0.6, QFont::Bold));
        p.drawText(logoRect, Qt::AlignCenter, QStringLiteral("韵"));
    }
    p.restore();

    // The era-and-form tag at the trailing end, the brand line in the width left.
    const QFont tagFont = fonts.ui(c.flags.compact ? 9 : 10, QFont::DemiBold);
    const QFontMetricsF tfm(tagFont);
    // The tag is elided to its cap minus 12 and given 12 pixels of padding, then capped at 112
    // (compact) or 168, and placed against the right edge.
    const double tagMax = c.flags.compact ? 112 : 168;
    const QString tagText = tfm.elidedText(c.eraFormTag, Qt::ElideRight, tagMax - 12);
    const double tagW = qMin(tagMax, tfm.horizontalAdvance(tagText) + 12);
    const double tagH = tfm.height() + 4;
    const QRectF tagRect(r.right() - tagW, r.top() + (rowH - tagH) / 2, tagW, tagH);
    p.setPen(QPen(alpha(col.accent, 0.45), 1));
    p.setBrush(alpha(col.accent, 0.10));
    p.drawRoundedRect(tagRect.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setFont(tagFont);
    p.setPen(col.accent);
    p.drawText(tagRect, Qt::AlignCenter, tagText);

    const QFont brandFont = fonts.ui(c.flags.compact ? 10.5 : 11.5, 800);
    const double bx = logoRect.right() + 7;
    // The brand line gets the space from 7 past the logo to 8 before the tag. When that space is
    // zero or negative the brand is not drawn.
    const double bw = tagRect.left() - 8 - bx;
    p.setFont(brandFont);
    p.setPen(col.accent);
    if (bw > 0)
        p.drawText(QRectF(bx, r.top(), bw, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(brandFont).elidedText(c.brandLine, Qt::ElideRight, bw));

    // The 1-pixel divider at the row's bottom is the 1 counted in headerHeight.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), alpha(col.accent, 0.16));
}

// ---- body ----

struct CellSize {
    double width;
    double height;
};

struct LineGeometry {
    QList<CellSize> cells;
    double naturalWidth = 0;
    double height = 0; // of the tallest cell
};

// The glyph cells of a poem's lines. A long poem repeats the same characters,
// readings and codes hundreds of times, and matching the font and shaping the
// string cost several times what drawing its glyphs does: each distinct
// string is measured and shaped once per layout.
class CellText {
public:
    enum Role { reading, character, code, roleCount };

    CellText(const QFont& readF, const QFont& charF, const QFont& codeF)
        : m_fonts{readF, charF, codeF}, m_metrics{QFontMetricsF(readF), QFontMetricsF(charF), QFontMetricsF(codeF)} {}

    const QFontMetricsF& metrics(Role role) const { return m_metrics[role]; }

    // An advance of −1 marks a string that has not been measured yet.
    double advance(Role role, const QString& text) {
        Shaped& s = entry(role, text);
        if (s.advance < 0)
            s.advance = m_metrics[role].horizontalAdvance(text);
        return s.advance;
    }

    // Draws text centred in r exactly as QPainter::drawText(r, Qt::AlignCenter,
    // text) places and clips a single line, but from the shaped copy.
    void drawCentered(QPainter& p, Role role, const QRectF& r, const QString& text) {
        Shaped& s = entry(role, text);
        if (!s.layout) {
            // The layout is shaped for the painter's device the first time a string is drawn.
            // Later draws of the same string reuse that shaping.
            s.layout = std::make_unique<QTextLayout>(text, m_fonts[role], p.device());
            QTextOption opt;
            opt.setTextDirection(Qt::LeftToRight);
            opt.setFlags(QTextOption::IncludeTrailingSpaces);
            s.layout->setTextOption(opt);
            s.layout->setCacheEnabled(true);
            s.layout->beginLayout();
            QTextLine line = s.layout->createLine();
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            s.layout->endLayout();
            // The line's advance positions the text, the same way drawText does. The natural width
            // and the unrounded height form the ink bounds used for the clip test.
            s.lineAdvance = line.horizontalAdvance();
            s.lineWidth = line.naturalTextWidth();
            // What drawText centres on: the line's unrounded height.
            s.lineHeight = line.ascent() + line.descent();
        }
        // An empty string still gets its cache entry but draws nothing.
        if (text.isEmpty())
            return;
        // For example, a 20-pixel-high cell with a 16-pixel line gets a 2-pixel offset above and
        // below.
        const double yoff = (r.height() - s.lineHeight) / 2;
        const QRectF bounds(r.x() + (r.width() - s.lineWidth) / 2, r.y() + yoff, s.lineWidth, s.lineHeight);
        // The clip and its save and restore happen only when the glyphs spill outside r, which
        // avoids that cost in the usual case.
        const bool clip = !r.contains(bounds);
        if (clip) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        s.layout->lineAt(0).draw(&p, QPointF(r.x() + (r.width() - s.lineAdvance) / 2, r.y() + yoff));
        if (clip)
            p.restore();
    }

private:
    struct Shaped {
        double advance = -1;
        std::unique_ptr<QTextLayout> layout;
        double lineAdvance = 0;
        double lineWidth = 0;
        double lineHeight = 0;
    };
    struct Hash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    // operator[] inserts a default entry (unmeasured, no layout) the first time a string is seen.
    Shaped& entry(Role role, const QString& text) { return m_shaped[role][text]; }

    QFont m_fonts[roleCount];
    QFontMetricsF m_metrics[roleCount];
    std::unordered_map<QString, Shaped, Hash> m_shaped[roleCount];
};

LineGeometry measureLine(const PosterLine& line, CellText& text, double gap) {
    const double rh = text.metrics(CellText::reading).height();
    const double ch = text.metrics(CellText::character).height();
    const double kh = text.metrics(CellText::code).height();
    LineGeometry g;
    for (const PosterCell& cell : line) {
        // A cell is as wide as the widest of its character, reading and code, and as tall as the
        // character plus the reading and code rows it has.
        double w = text.advance(CellText::character, cell.character);
        double h = ch;
        if (!cell.reading.isEmpty()) {
            w = qMax(w, text.advance(CellText::reading, cell.reading));
            h += rh;
        }
        if (!cell.code.isEmpty()) {
            w = qMax(w, text.advance(CellText::code, cell.code));
            h += kh;
        }
        g.cells << CellSize{w, h};
        g.height = qMax(g.height, h);
    }
    // For example, three cells 20, 20 and 22 wide with a 3.2 gap give 62 + 6.4 = 68.4.
    for (int i = 0; i < g.cells.size(); ++i)
        g.naturalWidth += g.cells[i].width + (i > 0 ? gap : 0);
    // An empty line still takes one character height, so a blank line of the poem leaves a gap.
    if (line.isEmpty())
        g.height = ch;
    return g;
}

// Lays out the body at width; paints it when p is given. Returns its height.
double layoutBody(QPainter* p, const PosterContent& c, const PosterFonts& fonts, double width) {
    const ShareTemplateColors& col = templateColors(c.tmpl);
    const PosterMetrics m = posterMetrics(c.flags);
    double y = 0;

    // Title with the seal beside it.
    const QFont titleF = fonts.poem(m.titleSize, 800, 1);
    const QFontMetricsF tm(titleF);
    const QFont sealF = fonts.poem(7.5, 800);
    const QFontMetricsF sm(sealF);
    const QStringList sealLines = c.sealText.split(QLatin1Char('\n'));
    double sealTextW = 0;
    for (const QString& s : sealLines)
        sealTextW = qMax(sealTextW, sm.horizontalAdvance(s));
    // The seal is as wide as its longest line plus 5 and as tall as its line count times the line
    // height plus 3, so a two-line seal is about twice as tall as a one-line seal.
    const QSizeF seal(sealTextW + 5, sm.height() * sealLines.size() + 3);
    // The title is elided to leave the seal and a 6-pixel gap, but is never given less than 10
    // pixels. The title and seal are then centred together as one group.
    const double titleMax = qMax(10.0, width - seal.width() - 6);
    const QString title = tm.elidedText(c.title, Qt::ElideRight, titleMax);
    const double titleW = tm.horizontalAdvance(title);
    const double titleH = qMax(tm.height(), seal.height());
    if (p) {
        const double x0 = (width - (titleW + 6 + seal.width())) / 2;
        p->setFont(titleF);
        p->setPen(col.ink);
        p->drawText(QRectF(x0, y, titleW + 2, titleH), Qt::AlignVCenter | Qt::AlignLeft, title);
        const QRectF sr(x0 + titleW + 6, y + (titleH - seal.height()) / 2, seal.width(), seal.height());
        p->setPen(Qt::NoPen);
        p->setBrush(col.accent);
        p->drawRoundedRect(sr, 3, 3);
        p->setFont(sealF);
        p->setPen(Qt::white);
        p->drawText(sr, Qt::AlignCenter, c.sealText);
    }
    y += titleH + 4;

    const QFont authorF = fonts.ui(c.flags.scroll ? 11 : 12, QFont::DemiBold, 0.6);
    const double authorH = lineHeight(authorF);
    if (p) {
        p->setFont(authorF);
        p->setPen(col.muted);
        p->drawText(QRectF(0, y, width, authorH), Qt::AlignCenter,
                    QFontMetricsF(authorF).elidedText(c.dynastyAuthor, Qt::ElideRight, width));
    }
    // The author line comes after the title with an 8-pixel gap, elided to the full width.
    y += authorH + 8;

    // One row of glyph cells per line, shrunk (never grown) to the width.
    const QFont readF = fonts.ui(m.phoneticSize, QFont::DemiBold);
    const QFont charF = fonts.poem(m.charSize, QFont::Medium);
    const QFont codeF = fonts.ui(m.codeSize);
    CellText cellText(readF, charF, codeF);
    const double rh = cellText.metrics(CellText::reading).height();
    const double ch = cellText.metrics(CellText::character).height();
    const double kh = cellText.metrics(CellText::code).height();
    for (const PosterLine& line : c.lines) {
        const LineGeometry g = measureLine(line, cellText, m.cellGap);
        // A line wider than the body is scaled to fit. For example, 520 natural in 400 gives
        // 0.769, and the line then adds its height times 0.769 plus two line pads to y.
        const double scale = g.naturalWidth > width ? width / g.naturalWidth : 1.0;
        y += m.linePad;
        if (p) {
            p->save();
            // Cells are drawn in unscaled coordinates after the translate and scale, so a shrunk
            // line stays centred.
            p->translate((width - g.naturalWidth * scale) / 2, y);
            p->scale(scale, scale);
            double x = 0;
            for (int i = 0; i < line.size(); ++i) {
                const PosterCell& cell = line[i];
                const CellSize cs = g.cells[i];
                if (i > 0)
                    x += m.cellGap;
                // A cell shorter than the tallest one starts lower, so its character lines up with
                // the others. The reading is drawn in accent, the character in ink and the code in
                // muted.
                double cy = g.height - cs.height; // bottoms aligned
                if (!cell.reading.isEmpty()) {
                    p->setPen(col.accent);
                    cellText.drawCentered(*p, CellText::reading, QRectF(x, cy, cs.width, rh), cell.reading);
                    cy += rh;
                }
                p->setPen(col.ink);
                cellText.drawCentered(*p, CellText::character, QRectF(x, cy, cs.width, ch), cell.character);
                cy += ch;
                if (!cell.code.isEmpty()) {
                    p->setPen(col.muted);
                    cellText.drawCentered(*p, CellText::code, QRectF(x, cy, cs.width, kh), cell.code);
                }
                x += cs.width;
            }
            p->restore();
        }
        y += g.height * scale + m.linePad;
    }

    // The translation box, only when there is a translation.
    if (!c.translation.isEmpty()) {
        y += 10;
        const QFont trF = fonts.ui(c.flags.scroll ? 10.5 : 11.5);
        // For example, a font height of 14 gives a line step of 17.5.
        const double lh = QFontMetricsF(trF).height() * 1.5 / 1.2;
        const double padX = 12, padY = 8;
        // The text width leaves 12 pixels of padding on each side and the 2.5-pixel accent bar on
        // the left. The box is its wrapped lines times lh plus 16 pixels of padding.
        const QStringList wrapped = wrapText(c.translation, trF, width - 2 * padX - 2.5, m.translationLines);
        const double boxH = wrapped.size() * lh + 2 * padY;
        if (p) {
            const QRectF box(0, y, width, boxH);
            QPainterPath path;
            path.addRoundedRect(box, 8, 8);
            p->save();
            // Clipping to the rounded path makes the accent bar follow the box's left corners.
            p->setClipPath(path, Qt::IntersectClip);
            p->fillRect(box, col.panel);
            p->fillRect(QRectF(0, y, 2.5, boxH), col.accent);
            p->restore();
            p->setFont(trF);
            p->setPen(alpha(col.ink, 0.88));
            for (int i = 0; i < wrapped.size(); ++i)
                p->drawText(QRectF(2.5 + padX, y + padY + i * lh, width - 2 * padX - 2.5, lh),
                            Qt::AlignCenter, wrapped[i]);
        }
        y += boxH;
    }
    return y;
}

// ---- footer ----

struct TagBox {
    QString text;
    QSizeF size;
};

// Places tags left to right and starts a new row when a tag that is not first in its row would
// pass the width. A tag wider than the width is cut to it, with 5 pixels between tags and 3
// between rows. For example, in width 100, tags 60 and 50 wide and 20 high give two rows and a
// height of 43. An empty list gives height 0.
QList<QRectF> flowTags(const QList<TagBox>& tags, double width, double* height) {
    QList<QRectF> out;
    double x = 0, y = 0, rowH = 0;
    for (const TagBox& t : tags) {
        const double w = qMin(t.size.width(), width);
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowH + 3;
            rowH = 0;
        }
        out << QRectF(x, y, w, t.size.height());
        x += w + 5;
        rowH = qMax(rowH, t.size.height());
    }
    *height = y + rowH;
    return out;
}

double layoutFooter(QPainter* p, const PosterContent& c, const PosterFonts& fonts, const QRectF& r) {
    const ShareTemplateColors& col = templateColors(c.tmpl);
    const PosterMetrics m = posterMetrics(c.flags);
    const double qrBox = m.qrSide + 6;
    // The left column leaves the QR box plus a 10-pixel gap, and never drops below 20 pixels.
    const double leftW = qMax(20.0, r.width() - qrBox - 10);
    double y = r.top() + 1 + 8; // divider and gap

    const QFont tagF = fonts.ui(9.5, QFont::DemiBold);
    const QFontMetricsF tfm(tagF);
    QList<TagBox> tags;
    for (const QString& t : {c.themeTag, c.emotionTag})
        tags << TagBox{t, QSizeF(tfm.horizontalAdvance(t) + 14, tfm.height() + 4)};
    double tagsH = 0;
    const QList<QRectF> tagRects = flowTags(tags, leftW, &tagsH);

    const QFont capF = fonts.ui(c.flags.compact ? 8.2 : 9.2);
    const QStringList caption = wrapText(c.scanCaption, capF, leftW, 2);
    const double capLh = lineHeight(capF);
    const QFont linkF = fonts.ui(c.flags.compact ? 9 : 10, QFont::Bold);
    const double linkH = lineHeight(linkF);
    // The left column stacks the tags, 4, the caption lines, 2 and the link. The footer body is
    // the taller of this column and the QR box.
    const double leftH = tagsH + 4 + caption.size() * capLh + 2 + linkH;
    const double bodyH = qMax(leftH, qrBox);

    if (p) {
        p->fillRect(QRectF(r.left(), r.top(), r.width(), 1), alpha(col.accent, 0.16));
        // The left column is pushed down so its bottom lines up with the code box's bottom.
        const double top = y + (bodyH - leftH); // the left column sits on the same bottom as the code
        for (int i = 0; i < tags.size(); ++i) {
            const QRectF tr = tagRects[i].translated(r.left(), top);
            p->setPen(QPen(alpha(col.accent, 0.25), 1));
            p->setBrush(col.panel);
            p->drawRoundedRect(tr.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            p->setFont(tagF);
            p->setPen(col.muted);
            p->drawText(tr, Qt::AlignCenter, tfm.elidedText(tags[i].text, Qt::ElideRight, tr.width() - 14));
        }
        double ly = top + tagsH + 4;
        p->setFont(capF);
        p->setPen(col.muted);
        for (const QString& line : caption) {
            p->drawText(QRectF(r.left(), ly, leftW, capLh), Qt::AlignLeft | Qt::AlignVCenter, line);
            ly += capLh;
        }
        ly += 2;
        p->setFont(linkF);
        p->setPen(col.accent);
        p->drawText(QRectF(r.left(), ly, leftW, linkH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(linkF).elidedText(c.shortLink, Qt::ElideRight, leftW));

        // The code in a white box whose margin serves as its quiet zone.
        const QRectF box(r.right() - qrBox, y + bodyH - qrBox, qrBox, qrBox);
        p->setPen(QPen(alpha(col.accent, 0.25), 1));
        p->setBrush(Qt::white);
        p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        if (c.qrSize > 0) {
            const QRectF code = box.adjusted(3, 3, -3, -3);
            // The box is the code side plus 6, with a 3-pixel margin around the modules. Each
            // module is the inner width divided by qrSize.
            const double unit = code.width() / c.qrSize;
            p->save();
            // Antialiasing is turned off so module edges are filled without blending.
            p->setRenderHint(QPainter::Antialiasing, false);
            QPainterPath modules;
            for (int row = 0; row < c.qrSize; ++row) {
                int col0 = -1;
                // Each row merges runs of dark modules into one rect. The extra pass at colI ==
                // qrSize counts as light, which closes a run that reaches the end of the row.
                for (int colI = 0; colI <= c.qrSize; ++colI) {
                    const bool dark = colI < c.qrSize && c.qrModules[row * c.qrSize + colI];
                    if (dark && col0 < 0)
                        col0 = colI;
                    if (!dark && col0 >= 0) {
                        modules.addRect(QRectF(code.left() + col0 * unit, code.top() + row * unit,
                                               (colI - col0) * unit, unit));
                        col0 = -1;
                    }
                }
            }
            modules.setFillRule(Qt::WindingFill);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor::fromRgba(0xFF1E1C1A));
            p->drawPath(modules);
            p->restore();
        }
    }
    // The returned height is the 1-pixel divider, the 8-pixel gap and the body. paintPoster
    // measures it first to place the footer.
    return 1 + 8 + bodyH;
}

struct Insets {
    double outer;
    double padX;
    double padY;
};

Insets insetsFor(const PosterFlags& f) {
    // Compact uses an 8-pixel outer inset with 10×9 padding, landscape 12 with 20×12, and all
    // others 12 with 16×14. Compact takes precedence over landscape.
    Insets in{f.compact ? 8.0 : 12.0, 16, 14};
    if (f.compact) {
        in.padX = 10;
        in.padY = 9;
    } else if (f.landscape) {
        in.padX = 20;
        in.padY = 12;
    }
    return in;
}

} // namespace

PosterMetrics posterMetrics(const PosterFlags& f) {
    // In scroll form the first value equals scrollPosterWidth and the compact flag changes most
    // values. In the two card forms compact changes only the last one.
    if (f.scroll)
        return {f.compact ? 356.0 : 480.0,
                f.compact ? 16.5 : 19,
                f.compact ? 13.5 : 15.5,
                f.compact ? 6.8 : 7.8,
                f.compact ? 5.8 : 6.8,
                1.6,
                2.2,
                6,
                f.compact ? 42.0 : 54};
    if (f.landscape)
        return {520, 19, 18, 8.8, 7.5, 3.2, 3.5, 2, f.compact ? 42.0 : 48};
    return {400, 22, 20.5, 8.8, 7.5, 3.2, 3.5, 4, f.compact ? 42.0 : 54};
}

bool encodeQr(const QString& text, int* size, QVector<bool>* modules) {
    // The text is encoded as UTF-8 with the lowest error-correction level.
    try {
        const qrcodegen::QrCode qr =
            qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::LOW);
        *size = qr.getSize();
        modules->resize(*size * *size);
        for (int y = 0; y < *size; ++y)
            for (int x = 0; x < *size; ++x)
                (*modules)[y * *size + x] = qr.getModule(x, y);
        return true;
    } catch (const std::exception&) {
        // Too long for any version: the poster goes without a code.
        *size = 0;
        modules->clear();
        return false;
    }
}

PosterContent _buildPosterFrame(const ShareCardTexts& texts, const PosterFlags& flags,
                                const QList<PosterLine>& lines, const LocaleItem& locale, const Poem& poem,
                                ShareCardTemplate tmpl, const QString& shareUrl, const QString& shortLink) {
    PosterContent c;
    c.tmpl = tmpl;
    c.flags = flags;
    c.localeCode = locale.code;
    // The brand line is the app name plus the short link up to its first slash; a link "host/p/1"
    // gives "host".
    c.brandLine = locale.appName + QStringLiteral(" · ") + shortLink.section(QLatin1Char('/'), 0, 0);
    const QString era = I18nExtra::era(locale.code, poem.dynastySc);
    c.eraFormTag = era + QStringLiteral(" · ") + I18nExtra::form(locale.code, poem.form);
    c.title = texts.title;
    // The seal has two lines for Chinese locales and one otherwise, and layoutBody sizes it by its
    // line count.
    c.sealText = flags.chinese ? QStringLiteral("诗\n韵") : QStringLiteral("詩");
    c.dynastyAuthor = QStringLiteral("〔") + era + QStringLiteral("〕") + texts.author;
    c.lines = lines;
    c.translation = texts.translation;
    c.themeTag = texts.theme;
    c.emotionTag = texts.emotion;
    c.scanCaption = shareI18n(locale.code, QStringLiteral("scan"));
    c.shortLink = shortLink;
    // The return value is ignored; a failed encode leaves qrSize at 0, and the footer then draws
    // an empty code box.
    encodeQr(shareUrl, &c.qrSize, &c.qrModules);
    return c;
}

PosterContent posterContentFor(const ShareCardDialogState& state, bool compact) {
    const ShareCardTexts texts = state.cardTexts();
    const LocaleItem& locale = state.inputs().locale;
    PosterFlags flags;
    flags.scroll = state._isLongPoem();
    // Only the xFacebook preset uses the landscape layout, and only in card form; Chinese means
    // any locale code starting with zh.
    flags.landscape = !flags.scroll && state.preset() == SharePlatformPreset::xFacebook;
    flags.compact = compact;
    flags.chinese = locale.code.startsWith(QLatin1String("zh"));
    return _buildPosterFrame(texts, flags, state.posterLines(texts.lines), locale, state.inputs().poem,
                             state.cardTemplate(), state._shareUrl(), state._displayShortUrl());
}

double scrollPosterWidth(bool compact) {
    return compact ? 356 : 480;
}

// This mirrors paintPoster's scroll branch: the insets on both sides, the header, 10, the body at
// the content width, 12, and the footer. For compact: 356 − 2 × (8 + 1 + 10) = 318 inner width.
double scrollPosterHeight(const PosterContent& c) {
    const PosterFonts fonts(c.localeCode);
    const Insets in = insetsFor(c.flags);
    const double width = scrollPosterWidth(c.flags.compact);
    const double inner = width - 2 * (in.outer + 1 + in.padX);
    QRectF footer(0, 0, inner, 0);
    return 2 * (in.outer + 1 + in.padY) + headerHeight(c, fonts) + 10 + layoutBody(nullptr, c, fonts, inner) +
           12 + layoutFooter(nullptr, c, fonts, footer);
}

QSizeF cardSizeIn(const QSizeF& box, double aspect) {
    // An empty box or an aspect of zero or less gives an empty size, which posterSize rejects and
    // paintEvent skips.
    if (box.isEmpty() || aspect <= 0)
        return {};
    // For example, box 800×400 at aspect 0.75 is height-bound: 300×400. Box 300×800 is
    // width-bound: 300×400.
    if (box.width() / box.height() > aspect)
        return {box.height() * aspect, box.height()};
    return {box.width(), box.width() / aspect};
}

QSizeF standalonePosterSize(const PosterContent& c, SharePlatformPreset preset) {
    if (c.flags.scroll)
        return {scrollPosterWidth(c.flags.compact), scrollPosterHeight(c)};
    // A card poster painted on its own is fitted into a 640×640 box at the preset's aspect.
    return cardSizeIn(QSizeF(640, 640), presetAspect(preset));
}

void paintPoster(QPainter& p, const PosterContent& c, const QSizeF& size) {
    const ShareTemplateColors& col = templateColors(c.tmpl);
    const PosterFonts fonts(c.localeCode);
    const Insets in = insetsFor(c.flags);
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The outer save and restore leave the caller's painter as it was. The poster is always laid
    // out left to right, whatever the dialog's direction.
    p.setLayoutDirection(Qt::LeftToRight);

    const QRectF outer(QPointF(0, 0), size);
    p.setPen(QPen(alpha(col.accent, 0.35), 1.5));
    p.setBrush(col.background);
    // The 0.75 inset keeps the 1.5-pixel border stroke inside the poster.
    p.drawRoundedRect(outer.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
    const QRectF innerFrame = outer.adjusted(in.outer, in.outer, -in.outer, -in.outer);
    p.setPen(QPen(alpha(col.accent, 0.22), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(innerFrame.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);

    const QRectF content = innerFrame.adjusted(1 + in.padX, 1 + in.padY, -1 - in.padX, -1 - in.padY);
    const double headH = headerHeight(c, fonts);
    paintHeader(p, c, fonts, QRectF(content.left(), content.top(), content.width(), headH));

    // The footer is measured first so the card form knows how much height is left for the body.
    const double footH = layoutFooter(nullptr, c, fonts, QRectF(0, 0, content.width(), 0));
    const PosterMetrics m = posterMetrics(c.flags);
    if (c.flags.scroll) {
        const double bodyTop = content.top() + headH + 10;
        p.save();
        p.translate(content.left(), bodyTop);
        const double bodyH = layoutBody(&p, c, fonts, content.width());
        p.restore();
        // In scroll form the body is painted at full width and the footer follows 12 pixels below
        // it. The fixed size from scrollPosterHeight makes this fill the poster exactly.
        layoutFooter(&p, c, fonts, QRectF(content.left(), bodyTop + bodyH + 12, content.width(), footH));
    } else {
        // The body is laid out at its own width and scaled down, never up, to
        // fit between header and footer.
        const QRectF space(content.left(), content.top() + headH + 8, content.width(),
                           content.height() - headH - footH - 16);
        const double bodyH = layoutBody(nullptr, c, fonts, m.bodyWidth);
        // The scale is the smallest of 1, the width ratio and the height ratio, with a floor of
        // 0.05. The body is then centred in the space.
        const double scale = qMax(
            0.05, std::min({1.0, space.width() / m.bodyWidth, bodyH > 0 ? space.height() / bodyH : 1.0}));
        p.save();
        p.translate(space.center().x() - m.bodyWidth * scale / 2, space.center().y() - bodyH * scale / 2);
        p.scale(scale, scale);
        layoutBody(&p, c, fonts, m.bodyWidth);
        p.restore();
        // In card form the footer is pinned to the bottom of the content area.
        layoutFooter(&p, c, fonts, QRectF(content.left(), content.bottom() - footH, content.width(), footH));
    }
    p.restore();
}

QImage renderPoster(const PosterContent& c, const QSizeF& size, double ratio) {
    // For example, 480×1200 at ratio 2 gives a 960×2400 image. The device pixel ratio below lets
    // paintPoster work in logical units.
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A null image, for example one that cannot be allocated, is returned as it is and
    // exportPosterPng treats it as a failure.
    if (image.isNull())
        return image;
    // The transparent fill leaves the area outside the rounded border transparent in the PNG.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    paintPoster(p, c, size);
    p.end();
    // Painting wants premultiplied pixels; the PNG writer takes straight RGBA
    // rows as they are but copies and converts every other format row by row,
    // which on a scroll costs more than this one pass over the pixels.
    image.convertTo(QImage::Format_RGBA8888);
    return image;
}

QByteArray encodePng(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A light zlib level: about a third faster than the default on a poster,
    // for files within a fifth of the default's size (PNG stays lossless).
    writer.setQuality(75);
    // A buffer the writer cannot fill gives empty bytes. The dialog then ends the export without a
    // status.
    if (!writer.write(image))
        return {};
    return bytes;
}

PosterPng exportPosterPng(const PosterContent& c, const QSizeF& size) {
    // A null image gives a default-constructed result. Otherwise rendered is true and the bytes
    // are the encoded PNG, which may still be empty.
    const QImage image = renderPoster(c, size, exportPixelRatio(size.height()));
    if (image.isNull())
        return {};
    return {true, encodePng(image)};
}

} // namespace velmo
