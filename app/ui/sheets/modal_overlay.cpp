/*
 * Provides the base for modal layers that live inside the main window. Each layer is a child
 * widget that covers its whole host, paints a dimming scrim, places a subclass's panel according
 * to an animated fraction, and keeps keys and shortcuts to itself. open() records the focused
 * widget, fills the host, shows and focuses the panel, then animates m_shown toward 1. Each
 * animation step repositions the panel and repaints the scrim. dismiss() sets m_closing once and
 * animates back to 0. When that run finishes, the layer hides, returns focus, emits dismissed and
 * deletes itself. A filter on the host keeps the layer sized to it.
 */
#include "app/ui/sheets/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace velmo {

namespace {
constexpr int kAnimationMs = 200;
constexpr double kScrimAlpha = 0.38;
} // namespace

// Walks up the parents for the widget named "homeShell". If no ancestor has that name, it falls
// back to the top-level window, and it returns null for a null argument.
QWidget* ModalOverlay::hostFor(QWidget* anywhere) {
    for (QWidget* w = anywhere; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("homeShell"))
            return w;
    return anywhere ? anywhere->window() : nullptr;
}

ModalOverlay::ModalOverlay(QWidget* host) : QWidget(host), m_animation(new QVariantAnimation(this)) {
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Every animation tick stores the fraction, moves the panel through panelRectAt and repaints,
    // so the scrim alpha follows the same curve.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        relayout();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The opening run also ends here; only a closing run tears the overlay down.
        if (!m_closing)
            return;
        hide();
        if (m_previousFocus)
            m_previousFocus->setFocus(Qt::OtherFocusReason);
        Q_EMIT dismissed();
        deleteLater();
    });
    hide();
}

void ModalOverlay::open() {
    // Focus is remembered before it moves so that the finished handler can give it back; the
    // QPointer becomes null if that widget is destroyed meanwhile.
    m_previousFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    relayout();
    show();
    raise();
    if (QWidget* w = initialFocus())
        w->setFocus(Qt::PopupFocusReason);
    animateTo(1.0);
}

void ModalOverlay::dismiss() {
    // Repeated calls while closing do nothing, so dismissed is emitted at most once.
    if (m_closing)
        return;
    m_closing = true;
    animateTo(0.0);
}

void ModalOverlay::animateTo(double target) {
    // The animation restarts from the current fraction, so reversing midway does not jump: a
    // dismiss at 0.4 animates from 0.4 to 0.
    m_animation->stop();
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(target);
    m_animation->start();
}

QRect ModalOverlay::panelRectAt(double) const {
    return panelRect();
}

QWidget* ModalOverlay::initialFocus() const {
    return panel();
}

void ModalOverlay::relayout() {
    if (QWidget* p = panel())
        p->setGeometry(panelRectAt(m_shown));
}

bool ModalOverlay::event(QEvent* e) {
    // Keys typed into the overlay are its own: the window's shortcuts behind
    // it (Space reads aloud, Ctrl+F searches …) must not fire.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QWidget::eventFilter(watched, e);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // At full show the scrim alpha is 255 × 0.38 ≈ 96; halfway through the animation it is about
    // 48.
    p.fillRect(rect(), QColor(0, 0, 0, int(255 * kScrimAlpha * m_shown)));
}

void ModalOverlay::mousePressEvent(QMouseEvent* e) {
    // Only presses outside the panel's geometry dismiss. The event is accepted either way, so it
    // never reaches the widgets behind the overlay.
    if (QWidget* p = panel(); p && !p->geometry().contains(e->position().toPoint()))
        dismiss();
    e->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    e->accept(); // nothing behind the overlay sees the keys
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    // Tab cycles through the overlay's own controls only.
    QList<QWidget*> chain;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    // Returning true even with no candidates keeps Tab from moving focus out of the overlay.
    if (chain.isEmpty())
        return true;
    // Follow the window's focus order, restricted to the overlay.
    QList<QWidget*> ordered;
    QWidget* start = chain.first();
    QWidget* w = start;
    // Follows the window's focus chain from the first candidate and keeps candidates in chain
    // order. It stops once all are found or the chain loops back to the start.
    do {
        if (chain.contains(w) && !ordered.contains(w))
            ordered.append(w);
        w = w->nextInFocusChain();
    } while (w && w != start && ordered.size() < chain.size());
    if (ordered.isEmpty())
        ordered = chain;
    const qsizetype at = ordered.indexOf(QApplication::focusWidget());
    const qsizetype n = ordered.size();
    // Wraps in both directions. With 3 controls and focus on index 0, Shift+Tab gives ((0 − 1) % 3
    // + 3) % 3 = 2. Focus outside the list goes to the first control.
    const qsizetype to = at < 0 ? 0 : ((at + (next ? 1 : -1)) % n + n) % n;
    ordered.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace velmo
