#pragma once

#include "app/core/state/home_shell_state.h"

#include <QFontMetricsF>
#include <QWidget>
#include <cmath>

class QLabel;
class QToolButton;
class QPushButton;
class QFrame;

namespace velmo {

namespace detail {

// One line of text at a fractional pixel size. A poem line shrinks its font
// to fit the width; a title or byline keeps its size and is cut with "…".
class FitLabel : public QWidget {
    Q_OBJECT
public:
    enum class Overflow { shrink, elide };
    FitLabel(QWidget* parent, double pixelSize, int weight, Overflow overflow = Overflow::shrink)
        : QWidget(parent), m_size(pixelSize), m_weight(weight), m_overflow(overflow) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setText(const QString& text) {
        m_text = text;
        update();
    }
    QString text() const { return m_text; }
    // What is drawn at the current width.
    QString shownText() const {
        if (m_overflow == Overflow::shrink)
            return m_text;
        return QFontMetricsF(baseFont()).elidedText(m_text, Qt::ElideRight, width());
    }
    // The font the text is drawn in at the current width.
    QFont shownFont() const {
        QFont f = baseFont();
        if (m_overflow == Overflow::elide)
            return f;
        const double natural = QFontMetricsF(f).horizontalAdvance(m_text);
        if (natural > width() && natural > 0)
            f.setPointSizeF(std::max(4.5, f.pointSizeF() * double(width()) / natural));
        return f;
    }
    void setColor(const QColor& c) {
        m_color = c;
        update();
    }
    QSize sizeHint() const override { return {80, int(std::ceil(QFontMetricsF(baseFont()).height())) + 2}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont baseFont() const {
        QFont f = font();
        // Point sizes keep the fraction that pixel sizes would round away.
        f.setPointSizeF(m_size * 72.0 / logicalDpiY());
        f.setWeight(QFont::Weight(m_weight));
        return f;
    }
    QString m_text;
    QColor m_color;
    double m_size;
    int m_weight;
    Overflow m_overflow;
};

} // namespace detail

// What the main screen shows while the window is small: the poem on screen
// with previous/next stepping and the read control, pinned on top or not.
class MiniPoetryWindow : public QWidget {
    Q_OBJECT
public:
    explicit MiniPoetryWindow(HomeShellState& state, QWidget* parent = nullptr);

    void refresh();
    void _buildMiniPoetryWindow(const VelmoPalette& palette, const LocaleItem& locale,
                                const PoemSelection& poems, const Poem& poem);

    // The read and stop buttons, after every change of the read-aloud state.
    void refreshControls();

private:
    HomeShellState& m_state;
    VelmoPalette m_palette;
    QString m_localeCode;  // of the last build; empty before the first
    PoemSelection m_poems; // the list stepping walks, as given at the last build
    VelmoSkin m_logoSkin{};
    bool m_hasLogo = false;

    QFrame* m_card;
    QLabel* m_logo;
    QLabel* m_appName;
    QToolButton* m_pin;
    QToolButton* m_expand;
    QFrame* m_divider;
    detail::FitLabel* m_title;
    detail::FitLabel* m_byline;
    QList<detail::FitLabel*> m_lines;
    detail::FitLabel* m_more; // "…" under a poem longer than the lines shown
    QToolButton* m_prev;
    QPushButton* m_read;
    QToolButton* m_stop;
    QToolButton* m_next;
};

} // namespace velmo
