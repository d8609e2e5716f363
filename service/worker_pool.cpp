/*
 * Runs posted tasks on a set of threads that share one mutex-guarded deque, with `_running` and
 * `_blocked` counting tasks outside and inside blocking regions. Each thread takes the front task
 * only while fewer than `_workers` tasks are running, so at most `_workers` run at once outside
 * blocking regions. A BlockingRegion on a pool thread moves its task from running to blocked,
 * which lets a waiting thread take queued work. If no thread is idle, it starts a spare, up to
 * `_workers + _maxSpares` threads in all. `stop` drops queued tasks, wakes every thread and joins
 * them.
 */
#include "worker_pool.h"

namespace velmo::service {

namespace {
// Set by each pool thread when it enters `run`, so `current()` and BlockingRegion find the pool;
// on any other thread it stays null.
thread_local WorkerPool* tPool = nullptr;
}

WorkerPool::WorkerPool(int workers, int maxSpares)
    : _workers(workers > 0 ? workers : 1), _maxSpares(maxSpares > 0 ? maxSpares : 0) {
    std::lock_guard lock(_mutex);
    for (int i = 0; i < _workers; ++i)
        startThread();
}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _tasks.push_back(std::move(task));
    }
    _wake.notify_one();
}

void WorkerPool::stop() {
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        dropped.swap(_tasks);
    }
    _wake.notify_all();
    dropped.clear(); // outside the lock: a task's captures may close sockets
    // Threads are only started under the lock, and no longer once stopping.
    {
        std::lock_guard lock(_mutex);
        threads.swap(_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}

WorkerPool* WorkerPool::current() {
    return tPool;
}

void WorkerPool::startThread() {
    _threads.emplace_back([this] { run(); });
}

void WorkerPool::run() {
    tPool = this;
    std::unique_lock lock(_mutex);
    for (;;) {
        // A thread also waits while `_workers` tasks are running, even with tasks queued; a task
        // that ends or starts blocking then wakes one.
        _wake.wait(lock, [this] { return _stopping || (!_tasks.empty() && _running < _workers); });
        if (_stopping)
            return;
        std::function<void()> task = std::move(_tasks.front());
        _tasks.pop_front();
        ++_running;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        --_running;
        if (!_tasks.empty())
            _wake.notify_one();
    }
}

void WorkerPool::beginBlocking() {
    {
        std::lock_guard lock(_mutex);
        --_running;
        ++_blocked;
        // Example: 4 threads, 3 running, 1 now blocked gives 0 idle, so a spare starts if 4 is
        // below `_workers + _maxSpares`.
        const int idle = int(_threads.size()) - _running - _blocked;
        if (idle == 0 && !_stopping && int(_threads.size()) < _workers + _maxSpares)
            startThread();
    }
    _wake.notify_one();
}

void WorkerPool::endBlocking() {
    std::lock_guard lock(_mutex);
    --_blocked;
    ++_running; // may pass `_workers` until this task ends; it only finishes its reply
}

BlockingRegion::BlockingRegion() : _pool(WorkerPool::current()) {
    if (_pool)
        _pool->beginBlocking();
}

BlockingRegion::~BlockingRegion() {
    if (_pool)
        _pool->endBlocking();
}

} // namespace velmo::service
