#include "synthesis_queue.h"

namespace velmo::service {

SynthesisQueue::SynthesisQueue(int maxWaiting) : _maxWaiting(maxWaiting > 0 ? maxWaiting : 1) {}

SynthesisQueue::Turn::Turn(SynthesisQueue& queue) : _queue(queue) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(queue._mutex);
        if (queue._nextTicket - queue._serving >= std::uint64_t(queue._maxWaiting))
            return;
        ticket = queue._nextTicket++;
    }
    _admitted = true;
    _away.emplace(); // even with nobody ahead: the synthesis itself is the long part
    std::unique_lock lock(queue._mutex);
    queue._turnChanged.wait(lock, [&] { return queue._serving == ticket; });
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

} // namespace velmo::service
