#pragma once

#include "app/ui/common/icons.h"
#include "app/ui/common/reader_theme.h"

#include <QAbstractButton>
#include <QTimer>
#include <optional>

class QScrollArea;

namespace velmo {

// Painted controls of the reading screen. Each reads the shared theme at paint
// time, so a skin change is one update() away.

// The size hints a control last gave its layout: every call of
// updateGeometry() lays the window out again, so only a change is told.
struct ToldSizes {
    QSize hint, minimum;
    // Remembers them and says true when either differs from what was told.
    bool change(const QSize& newHint, const QSize& newMinimum) {
        if (newHint == hint && newMinimum == minimum)
            return false;
        hint = newHint;
        minimum = newMinimum;
        return true;
    }
};

// Return and Enter press a button reached with Tab, as Space does; Qt leaves
// them to the window (in a dialog, its default button) for every button but a
// push button. For a button's event(): true when it took the event.
bool pressOnReturn(QAbstractButton* button, QEvent* e);

// A rounded chip: a choice among several, an on/off toggle, an action, or an
// active filter with a delete button at its trailing end.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { choice, action };
    Chip(const ReaderTheme* theme, const QString& text, QWidget* parent = nullptr);

    void setKind(Kind k);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    void setDeletable(bool on);
    QRect deleteRect() const;
    void setDense(bool on);

    QSize sizeHint() const override;
    // Shrinks below its label in a narrow column; the label is then elided.
    QSize minimumSizeHint() const override;
    // Tells the layout of a new size (the theme's type, say) only when the
    // size did change: every call of updateGeometry() lays the window out again.
    void refreshGeometry();

Q_SIGNALS:
    void deleteClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    bool hitButton(const QPoint& pos) const override;

private:
    const ReaderTheme* m_theme;
    Kind m_kind = Kind::choice;
    bool m_selected = false;
    bool m_deletable = false;
    bool m_deleteArmed = false;
    bool m_dense = false;
    ToldSizes m_told;
};

// A pill-shaped button with an optional icon: filled in the accent colour,
// outlined, a quiet text button, or a tonal one on a tinted fill. While busy
// it shows a small spinner in place of its icon and ignores taps.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { filled, outlined, text, tonal };
    PillButton(const ReaderTheme* theme, Look look, QWidget* parent = nullptr);

    void setLook(Look look);
    void setIconKind(std::optional<Icon> icon);
    // A small down arrow after the label, for a button that opens a list.
    // Drawn, not a text arrow: no interface face has one, and finding a face
    // that does means asking fontconfig about each fallback in turn.
    void setTrailingChevron(bool on);
    // The colour of text, outline and icon; the accent when unset.
    void setTint(std::optional<QColor> color);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    // Shrinks below its label in a narrow column; the label is then elided.
    QSize minimumSizeHint() const override;
    // As Chip::refreshGeometry().
    void refreshGeometry();

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QColor tint() const;
    ToldSizes m_told;

    const ReaderTheme* m_theme;
    Look m_look;
    std::optional<Icon> m_icon;
    std::optional<QColor> m_tint;
    bool m_chevron = false;
    bool m_busy = false;
    int m_angle = 0;
    QTimer m_spin;
};

// A round icon-only button with a tooltip; checkable ones show their state
// with a tinted disc.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(const ReaderTheme* theme, Icon icon, QWidget* parent = nullptr);
    void setIconKind(Icon icon);
    Icon iconKind() const { return m_icon; }
    void setTint(std::optional<QColor> color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    const ReaderTheme* m_theme;
    Icon m_icon;
    std::optional<QColor> m_tint;
};

// Paints a small spinning arc; shared by the busy states.
void paintSpinner(QPainter& p, const QRectF& box, const QColor& color, int angle);

// A scroll area with a transparent background and thin, arrowless bars in
// the theme's muted ink: the look of every scrolling row and page.
void styleThinScroll(QScrollArea* area, const ReaderTheme& theme);

} // namespace velmo
