#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

namespace velmo {

// A word-wrapped label that remembers its height at the widths it was asked
// about. QLabel lays its whole text out again (twice) on every such question,
// and one re-layout of the window asks each label several times at the same
// few widths: with long rich text that repeats for every label and every pass.
// The answers are kept until anything that shapes the text changes.
//
// Its size hints are cheap too: QLabel looks for a pleasing shape for a
// wrapped text and for its longest word, laying the whole text out three or
// four times more on every change of text. Our layouts give a wrapped label
// the width they have and ask its height at that width, so the hint is the
// current width (or, before the first layout, about 80 characters) and the
// height there, and the least width a few characters.
class WrapLabel : public QLabel {
public:
    explicit WrapLabel(QWidget* parent = nullptr);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    struct Key {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wordWrap = false;
        bool operator==(const Key&) const = default;
    };
    Key currentKey() const;

    static constexpr int kWidths = 4;
    mutable Key m_key;
    mutable int m_widths[kWidths] = {};
    mutable int m_heights[kWidths] = {};
    mutable int m_count = 0;
    mutable int m_next = 0; // the slot the next new width replaces
};

} // namespace velmo
