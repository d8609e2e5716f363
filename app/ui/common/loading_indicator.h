/*
 * A fixed 40-pixel spinner whose colour has a default until setColor is called; the timer is a
 * plain member, so it lives and dies with the widget.
 */
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace velmo {

// A spinning arc, drawn in the accent colour.
class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(QWidget* parent = nullptr);
    void setColor(const QColor& c);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    QColor m_color{0xB8, 0x3B, 0x2A};
};

} // namespace velmo
