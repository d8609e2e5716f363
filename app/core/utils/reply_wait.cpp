/*
 * Suspends a coroutine until a network reply finishes, is destroyed or runs out of time, and
 * resumes it straight from whichever signal fires first. WaitState lives in the waiting frame and
 * holds all three connections. The first signal disconnects them all, so the coroutine resumes
 * once.
 */
#include "app/core/utils/reply_wait.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QTimer>
#include <coroutine>

namespace velmo {

namespace {

struct WaitState {
    QPointer<QNetworkReply> reply;
    QTimer timer;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    QMetaObject::Connection finished;
    QMetaObject::Connection destroyed;
    QMetaObject::Connection timeout;

    ~WaitState() { disconnect(); }

    void disconnect() {
        timer.stop();
        QObject::disconnect(finished);
        QObject::disconnect(destroyed);
        QObject::disconnect(timeout);
    }

    void resume(bool late) {
        disconnect();
        timedOut = late;
        // Clearing the handle before resuming means a signal that is already queued finds no
        // waiter and resumes nothing.
        if (std::coroutine_handle<> h = std::exchange(waiter, {}))
            h.resume();
    }
};

// Only a pointer: the state stays in the waiting frame. (GCC 12 copies and
// destroys awaiters with members unreliably.)
struct Suspend {
    WaitState* state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<bool> replyFinished(QPointer<QNetworkReply> reply, std::chrono::milliseconds limit) {
    // There is nothing to wait for here: a null reply gives false and an already finished one
    // gives true.
    if (!reply || reply->isFinished())
        co_return bool(reply);
    WaitState state;
    state.reply = reply;
    WaitState* s = &state;
    QNetworkReply* r = reply.data();
    state.finished = QObject::connect(r, &QNetworkReply::finished, r, [s] { s->resume(false); });
    state.destroyed = QObject::connect(r, &QObject::destroyed, r, [s] { s->resume(false); });
    if (limit.count() >= 0) {
        state.timer.setSingleShot(true);
        state.timeout =
            QObject::connect(&state.timer, &QTimer::timeout, &state.timer, [s] { s->resume(true); });
        state.timer.start(limit);
    }
    co_await Suspend{s};
    // A destroyed reply leaves the pointer null and a timeout sets timedOut, so both give false.
    co_return state.reply&& state.reply->isFinished() && !state.timedOut;
}

} // namespace velmo
