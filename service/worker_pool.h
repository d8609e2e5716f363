#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo::service {

// A fixed number of threads that answer requests. A task about to wait a
// long time (a cold synthesis in its queue) says so with a BlockingRegion:
// another thread then takes its place, so waiting work never holds the
// threads that quick requests need.
class WorkerPool {
public:
    // `workers` tasks run at once outside blocking regions; up to `maxSpares`
    // further threads stand in for tasks that wait.
    WorkerPool(int workers, int maxSpares);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> task);
    // Lets running tasks finish, drops the queued ones and joins every thread.
    void stop();

    // The pool whose thread calls, or null.
    static WorkerPool* current();

private:
    friend class BlockingRegion;
    void beginBlocking();
    void endBlocking();
    void startThread(); // with _mutex held
    void run();

    const int _workers;
    const int _maxSpares;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _tasks;
    std::vector<std::thread> _threads;
    int _running = 0; // tasks running outside blocking regions
    int _blocked = 0; // tasks inside one
    bool _stopping = false;
};

// Marks the calling task's long wait. Outside a pool thread it does nothing.
class BlockingRegion {
public:
    BlockingRegion();
    ~BlockingRegion();
    BlockingRegion(const BlockingRegion&) = delete;
    BlockingRegion& operator=(const BlockingRegion&) = delete;

private:
    WorkerPool* _pool;
};

} // namespace velmo::service
