#pragma once

#include <chrono>
#include <coroutine>
#include <memory>

class QNetworkReply;

namespace velmo {

// co_await ReplyFinished(reply[, limit]): waits until the reply has finished,
// has been destroyed, or the limit has passed, and resumes the coroutine at
// once from that signal; true only when the reply finished in time.
// QCoro's own wait resumes through a later event and never when the reply is
// destroyed: at exit, with its network manager gone, that leaves the fetch and
// every coroutine waiting on it suspended for ever.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply* reply,
                           std::chrono::milliseconds limit = std::chrono::milliseconds{-1});
    ReplyFinished(ReplyFinished&&) noexcept;
    ReplyFinished& operator=(ReplyFinished&&) noexcept;
    ~ReplyFinished();

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    bool await_resume() const noexcept;

private:
    struct State;
    // On the heap: the signal connections point at it while the awaiter moves.
    std::unique_ptr<State> d;
};

} // namespace velmo
