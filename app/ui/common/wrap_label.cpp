/*
 * Answers height questions from four remembered widths, keyed on everything that shapes the text.
 * It falls back to QLabel's full layout only for a width not yet asked about. Both size hints are
 * derived directly, without QLabel's search for a pleasing shape.
 */
#include "app/ui/common/wrap_label.h"

#include <QPixmap>
#include <algorithm>

namespace velmo {

WrapLabel::WrapLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
}

WrapLabel::Key WrapLabel::currentKey() const {
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), textFormat(), wordWrap()};
}

int WrapLabel::heightForWidth(int width) const {
    Key key = currentKey();
    // Any change to text, font, margins, alignment, format or wrapping drops every remembered
    // height, since each was measured for the old text.
    if (!(key == m_key)) {
        m_key = std::move(key);
        m_count = 0;
        m_next = 0;
    }
    for (int i = 0; i < m_count; ++i)
        if (m_widths[i] == width)
            return m_heights[i];
    const int height = QLabel::heightForWidth(width);
    m_widths[m_next] = width;
    m_heights[m_next] = height;
    // Slots are replaced in turn: with four slots, the fifth distinct width overwrites the first
    // one asked.
    m_next = (m_next + 1) % kWidths;
    m_count = std::min(m_count + 1, kWidths);
    return height;
}

QSize WrapLabel::sizeHint() const {
    if (!wordWrap() || !pixmap().isNull())
        return QLabel::sizeHint();
    // A label no layout has placed yet has Qt's placeholder width.
    int width = testAttribute(Qt::WA_Resized) ? this->width() : 0;
    if (width <= 0)
        width = std::min(fontMetrics().averageCharWidth() * 80, maximumWidth());
    return QSize(width, heightForWidth(width));
}

QSize WrapLabel::minimumSizeHint() const {
    if (!wordWrap() || !pixmap().isNull())
        return QLabel::minimumSizeHint();
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int frame = 2 * margin();
    return QSize(std::min(fm.averageCharWidth() * 6, maximumWidth()) + m.left() + m.right() + frame,
                 std::min(fm.lineSpacing(), maximumHeight()) + m.top() + m.bottom() + frame);
}

} // namespace velmo
