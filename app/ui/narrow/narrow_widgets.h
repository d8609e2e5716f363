#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

namespace velmo {

struct ReaderTheme;

// A rounded card in the surface colour with a thin border.
class NarrowCard : public QWidget {
    Q_OBJECT
public:
    NarrowCard(const ReaderTheme* theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ReaderTheme* m_theme;
};

// One half of the translation card's switch: raised and bold when selected,
// muted on the track otherwise; the label is elided on one line.
class SegmentTab : public QAbstractButton {
    Q_OBJECT
public:
    SegmentTab(const ReaderTheme* theme, QWidget* parent = nullptr);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ReaderTheme* m_theme;
    bool m_selected = false;
};

// One line of text cut with an ellipsis at whatever width it gets; the full
// text is its tooltip.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
};

// A vertical scroll area with a transparent, thin-barred look.
QScrollArea* makeNarrowScroll(QWidget* parent, const QString& name);
// Sets a label's text colour.
void setTextColor(QWidget* w, const QColor& c);

} // namespace velmo
