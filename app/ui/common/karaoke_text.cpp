/*
 * Builds the rich text for a section being read aloud and shows it in KaraokeLabel. setSource
 * stores the text and its colours and line height, and setHighlight stores the span being spoken;
 * both end in render. render turns the wanted line height into the percentage rich text uses,
 * builds the markup with karaokeHtml and calls setText only when that markup changed. A font
 * change clears the stored markup, so the next render always sets the text again.
 */
#include "app/ui/common/karaoke_text.h"

#include "app/core/state/reader_cells.h"
#include "app/ui/common/reader_theme.h"

#include <QEvent>
#include <cmath>

namespace velmo {

namespace {
// Rich text treats a raw newline as plain whitespace, so each one becomes an explicit break after
// escaping.
QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return out;
}
} // namespace

QString karaokeHtml(const QString& text, const QString& section,
                    const std::optional<KaraokeHighlight>& highlight, const QColor& color, const QColor& ink,
                    int lineHeightPercent) {
    const QString open =
        QStringLiteral("<p align=\"center\" style=\"line-height:%1%;\">").arg(lineHeightPercent);
    const QString close = QStringLiteral("</p>");
    // Plain escaped text is used when there is no highlight, when the highlight belongs to another
    // section, or when there is nothing to light.
    if (!highlight || highlight->scope != section || text.isEmpty())
        return open + escaped(text) + close;
    // The bounds are clamped against the text length before any slicing; the five runs below use
    // cs, ws, we and ce as the chunk start, word start, word end and chunk end.
    const auto r = reader::clampKaraoke(int(text.size()), highlight->chunkStart, highlight->chunkEnd,
                                        highlight->start, highlight->end);
    const QString chunkBg = ReaderTheme::css(ReaderTheme::withAlpha(color, 0.12));
    const QString wordBg = ReaderTheme::css(ReaderTheme::withAlpha(color, 0.32));
    QString html = open;
    // Appends one escaped slice, wrapped in a styled span when a style is given; an empty or
    // inverted range adds nothing. For "明月光" with chunk 0..3 and word 1..2, the runs are nothing,
    // 明 tinted, 光's neighbour 月 bold, 光 tinted, nothing.
    auto run = [&](int from, int to, const QString& style) {
        if (to <= from)
            return;
        const QString body = escaped(text.mid(from, to - from));
        html += style.isEmpty() ? body : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, body);
    };
    run(0, r.cs, {});
    run(r.cs, r.ws, QStringLiteral("background-color:%1;").arg(chunkBg));
    run(r.ws, r.we,
        QStringLiteral("background-color:%1; color:%2; font-weight:700;").arg(wordBg, ReaderTheme::css(ink)));
    run(r.we, r.ce, QStringLiteral("background-color:%1;").arg(chunkBg));
    run(r.ce, int(text.size()), {});
    return html + close;
}

// The object name comes from the section, so section "poem" gives "poemText"; rich text is needed
// for the spans, and mouse selection stays possible.
KaraokeLabel::KaraokeLabel(const QString& section, QWidget* parent) : WrapLabel(parent), m_section(section) {
    setObjectName(section + QStringLiteral("Text"));
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void KaraokeLabel::setSource(const QString& text, const QColor& color, const QColor& ink,
                             int lineHeightPercent) {
    m_text = text;
    m_color = color;
    m_ink = ink;
    m_lineHeight = lineHeightPercent;
    render();
}

void KaraokeLabel::setHighlight(const std::optional<KaraokeHighlight>& highlight) {
    // Renders when the new highlight is for this section or the previous one was, so the last lit
    // word is cleared when reading moves to another section.
    const bool mine = highlight && highlight->scope == m_section;
    const bool wasMine = m_highlight && m_highlight->scope == m_section;
    m_highlight = highlight;
    // Another section's words change nothing here.
    if (mine || wasMine)
        render();
}

void KaraokeLabel::changeEvent(QEvent* e) {
    WrapLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Clearing the stored markup makes render call setText even when the markup comes out the
        // same under the new font.
        m_html.clear();
        render();
    }
}

void KaraokeLabel::render() {
    // Rich text scales a line's own spacing, which already exceeds the type
    // size: convert the wanted multiple of the size into that percentage.
    const QFontMetricsF fm(font());
    // max(1.0, ...) keeps the division away from zero and from the -1 that pixelSize gives for a
    // point-sized font. With pixel size 20 and line spacing 26, natural is 1.3, and a wanted 190
    // becomes round(190 / 1.3) = 146 percent.
    const double natural = fm.lineSpacing() / std::max(1.0, double(font().pixelSize()));
    const int pct = int(std::lround(m_lineHeight / natural));
    const QString html = karaokeHtml(m_text, m_section, m_highlight, m_color, m_ink, pct);
    // Repeated highlights that leave the markup unchanged do not reset the label's text.
    if (html != m_html) {
        m_html = html;
        setText(html);
    }
}

} // namespace velmo
