#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <type_traits>

namespace velmo::engine {

// co_await untilFinished(future): the result of work on another thread.
// QCoro's own wait for a QFuture resumes only from an event; at exit, once the
// event loop has stopped, that leaves the coroutine (and every one waiting on
// it) suspended for ever, and its watcher with it. This one is also resumed
// when `lifetime` (the application unless told otherwise) is destroyed: the
// global thread pool has finished its work by then, and other work is waited
// for.
template <typename T> class FutureFinished {
public:
    FutureFinished(QFuture<T> future, QObject* lifetime)
        : m_future(std::move(future)), d(std::make_unique<State>()) {
        d->lifetime = lifetime;
    }
    FutureFinished(FutureFinished&&) noexcept = default;
    FutureFinished& operator=(FutureFinished&&) noexcept = default;

    bool await_ready() const noexcept { return m_future.isFinished() || !d->lifetime; }

    void await_suspend(std::coroutine_handle<> waiter) {
        // Whichever comes first resumes, once. The waiter may end and destroy
        // this state before the call returns, so nothing is touched after it.
        State* s = d.get();
        s->watcher = new QFutureWatcher<T>;
        QObject::connect(s->watcher, &QFutureWatcherBase::finished, s->watcher, [s, waiter] {
            s->letGo(true);
            waiter.resume();
        });
        s->gone = QObject::connect(s->lifetime, &QObject::destroyed, s->watcher, [s, waiter] {
            s->letGo(false);
            waiter.resume();
        });
        s->watcher->setFuture(m_future);
    }

    T await_resume() {
        if constexpr (std::is_void_v<T>)
            m_future.waitForFinished();
        else
            return m_future.result();
    }

private:
    struct State {
        QPointer<QObject> lifetime;
        QFutureWatcher<T>* watcher = nullptr;
        QMetaObject::Connection gone;

        ~State() { letGo(false); }

        void letGo(bool fromItsSignal) {
            QObject::disconnect(gone);
            if (!watcher)
                return;
            watcher->disconnect();
            // Not inside its own signal; nor later, with no event loop left.
            if (fromItsSignal)
                watcher->deleteLater();
            else
                delete watcher;
            watcher = nullptr;
        }
    };

    QFuture<T> m_future;
    // On the heap: the connections point at it while the awaiter moves.
    std::unique_ptr<State> d;
};

template <typename T>
FutureFinished<T> untilFinished(QFuture<T> future, QObject* lifetime = QCoreApplication::instance()) {
    return FutureFinished<T>(std::move(future), lifetime);
}

} // namespace velmo::engine
