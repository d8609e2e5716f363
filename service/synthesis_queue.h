#pragma once

#include "worker_pool.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace velmo::service {

// Cold syntheses take their turns one at a time, first come first served
// (espeak-ng is process-wide state). While a request waits for its turn and
// while it synthesises, its worker thread is handed over to the requests
// that do not wait (cache hits, notes, pages, the corpus).
class SynthesisQueue {
public:
    // Past this many cold requests waiting or running, more are turned away
    // at once: each one waiting costs a thread and its client gets nothing
    // sooner by queueing behind minutes of speech.
    static constexpr int kMaxWaiting = 32;

    explicit SynthesisQueue(int maxWaiting = kMaxWaiting);

    // Held like a lock for the whole synthesis; false when the queue was full
    // or closed, and the caller should answer "busy" or "stopping".
    class Turn {
    public:
        explicit Turn(SynthesisQueue& queue);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        explicit operator bool() const { return _admitted; }
        // Refused because the queue closed, before or while it waited.
        bool closed() const { return _closed; }

    private:
        SynthesisQueue& _queue;
        std::optional<BlockingRegion> _away;
        bool _admitted = false;
        bool _closed = false;
    };

    // For shutting down: no synthesis starts any more. Those waiting for
    // their turn give up at once; the one running, if any, may finish.
    void close();

private:
    const int _maxWaiting;
    std::mutex _mutex;
    std::condition_variable _turnChanged;
    std::uint64_t _nextTicket = 0;
    std::uint64_t _serving = 0;
    bool _closed = false;
};

} // namespace velmo::service
