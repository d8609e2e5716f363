#pragma once

#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

namespace velmo {

// A value that several coroutines can wait for. Setting it resumes every
// waiter in turn, on the caller's thread; a waiter that comes later gets the
// value at once. Keep it in a shared_ptr that each waiter holds while waiting.
template <typename T> class PendingResult {
public:
    bool isSet() const { return m_value.has_value(); }

    void set(T value) {
        if (m_value)
            return;
        m_value = std::move(value);
        // A resumed waiter may wait again or drop the last reference: work on a copy.
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (std::coroutine_handle<> h : waiters)
            h.resume();
    }

    struct Awaiter {
        PendingResult* owner;
        bool await_ready() const noexcept { return owner->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { owner->m_waiters.push_back(h); }
        T await_resume() const { return *owner->m_value; }
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    std::optional<T> m_value;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace velmo
