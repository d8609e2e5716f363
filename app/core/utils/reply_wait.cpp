#include "app/core/utils/reply_wait.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace velmo {

struct ReplyFinished::State {
    QPointer<QNetworkReply> reply;
    std::chrono::milliseconds limit;
    QTimer timer;
    bool timedOut = false;
    QMetaObject::Connection finished;
    QMetaObject::Connection destroyed;
    QMetaObject::Connection timeout;

    ~State() { disconnect(); }

    void disconnect() {
        timer.stop();
        QObject::disconnect(finished);
        QObject::disconnect(destroyed);
        QObject::disconnect(timeout);
    }
};

ReplyFinished::ReplyFinished(QNetworkReply* reply, std::chrono::milliseconds limit)
    : d(std::make_unique<State>()) {
    d->reply = reply;
    d->limit = limit;
    d->timer.setSingleShot(true);
}

ReplyFinished::ReplyFinished(ReplyFinished&&) noexcept = default;
ReplyFinished& ReplyFinished::operator=(ReplyFinished&&) noexcept = default;
ReplyFinished::~ReplyFinished() = default;

bool ReplyFinished::await_ready() const noexcept {
    return !d->reply || d->reply->isFinished();
}

void ReplyFinished::await_suspend(std::coroutine_handle<> waiter) {
    // Whichever comes first resumes, once; the waiter may end and destroy
    // this state before the call returns, so nothing is touched after it.
    State* s = d.get();
    const auto resume = [s, waiter](bool timedOut) {
        s->disconnect();
        s->timedOut = timedOut;
        waiter.resume();
    };
    QNetworkReply* reply = s->reply.data();
    s->finished = QObject::connect(reply, &QNetworkReply::finished, reply, [resume] { resume(false); });
    s->destroyed = QObject::connect(reply, &QObject::destroyed, reply, [resume] { resume(false); });
    if (s->limit.count() >= 0) {
        s->timeout = QObject::connect(&s->timer, &QTimer::timeout, &s->timer, [resume] { resume(true); });
        s->timer.start(s->limit);
    }
}

bool ReplyFinished::await_resume() const noexcept {
    return d->reply && d->reply->isFinished() && !d->timedOut;
}

} // namespace velmo
