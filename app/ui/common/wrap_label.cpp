#include "app/ui/common/wrap_label.h"

namespace velmo {

WrapLabel::WrapLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
}

WrapLabel::Key WrapLabel::currentKey() const {
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), textFormat(), wordWrap()};
}

int WrapLabel::heightForWidth(int width) const {
    Key key = currentKey();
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
    m_next = (m_next + 1) % kWidths;
    m_count = std::min(m_count + 1, kWidths);
    return height;
}

} // namespace velmo
