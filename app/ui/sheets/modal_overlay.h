#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace velmo {

// A modal layer inside the main window: it dims the screen behind its panel,
// keeps the keyboard (window shortcuts included) to itself while open, and
// closes on Esc or a click beside the panel. Being part of the window, it is
// drawn into the window's own image and needs no window manager.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    // The widget overlays cover, found from any widget of the main screen:
    // the main screen itself, else that widget's window.
    static QWidget* hostFor(QWidget* anywhere);
    // The overlay of type T currently open over host, if any.
    template <typename T> static T* openOn(QWidget* host) {
        for (T* o : host->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly))
            if (!o->isClosing())
                return o;
        return nullptr;
    }

    // Shows the overlay over its host, animating the panel in, and focuses it.
    void open();
    // Animates out and deletes itself.
    void dismiss();
    bool isClosing() const { return m_closing; }
    // 0 while hidden, 1 when fully shown.
    double shown() const { return m_shown; }

Q_SIGNALS:
    void dismissed();

protected:
    explicit ModalOverlay(QWidget* host);

    // The panel and where it sits in the overlay's rectangle when fully shown.
    virtual QWidget* panel() const = 0;
    virtual QRect panelRect() const = 0;
    // Where the panel is when shown by the fraction t (0..1); centred dialogs fade in place.
    virtual QRect panelRectAt(double t) const;
    virtual QWidget* initialFocus() const;
    void relayout();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void animateTo(double target);

    QPointer<QWidget> m_previousFocus;
    QVariantAnimation* m_animation;
    double m_shown = 0;
    bool m_closing = false;
};

} // namespace velmo
