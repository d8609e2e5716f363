#include "synthesis_queue.h"

namespace velmo::service {

SynthesisQueue::SynthesisQueue(int maxWaiting) : _maxWaiting(maxWaiting > 0 ? maxWaiting : 1) {}

SynthesisQueue::Turn::Turn(SynthesisQueue& queue) : _queue(queue) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(queue._mutex);
        if (queue._closed) {
            _closed = true;
            return;
        }
        if (queue._nextTicket - queue._serving >= std::uint64_t(queue._maxWaiting))
            return;
        ticket = queue._nextTicket++;
    }
    _away.emplace(); // even with nobody ahead: the synthesis itself is the long part
    std::unique_lock lock(queue._mutex);
    queue._turnChanged.wait(lock, [&] { return queue._serving == ticket || queue._closed; });
    if (queue._serving == ticket && !queue._closed) {
        _admitted = true;
        return;
    }
    // Closed before this turn came. The queue never serves again, so the
    // tickets left behind need no settling.
    _closed = true;
    lock.unlock();
    _away.reset();
}

SynthesisQueue::Turn::~Turn() {
    if (!_admitted)
        return;
    {
        std::lock_guard lock(_queue._mutex);
        ++_queue._serving;
    }
    _queue._turnChanged.notify_all();
    _away.reset();
}

void SynthesisQueue::close() {
    {
        std::lock_guard lock(_mutex);
        _closed = true;
    }
    _turnChanged.notify_all();
}

} // namespace velmo::service
