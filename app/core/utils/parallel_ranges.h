#pragma once

#include <QtGlobal>
#include <algorithm>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace velmo {

// Whether the threads forEachRange adds yield to the rest of the process:
// background work (a large corpus parsed while the screen is in use) lets the
// UI thread go first when processors are short.
enum class RangeWork { foreground, background };

// Runs work(begin, end) over [0, count) split into contiguous ranges, one per
// thread, and returns when all are done. Small inputs stay on the calling
// thread: threads pay off only far above the bundled corpus.
template <typename Work>
void forEachRange(qsizetype count, Work work, qsizetype minPerThread = 20'000,
                  RangeWork kind = RangeWork::foreground) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = int(
        std::clamp<qsizetype>(count / std::max<qsizetype>(minPerThread, 1), 1, std::clamp(cores / 2, 1, 4)));
    if (threads <= 1) {
        work(qsizetype(0), count);
        return;
    }
    std::vector<std::thread> workers;
    const qsizetype per = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const qsizetype begin = std::min(count, t * per);
        const qsizetype end = std::min(count, begin + per);
        workers.emplace_back([&work, begin, end, kind] {
#ifdef __linux__
            if (kind == RangeWork::background)
                setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5); // this thread only
#else
            (void)kind;
#endif
            work(begin, end);
        });
    }
    work(qsizetype(0), std::min(count, per));
    for (std::thread& w : workers)
        w.join();
}

} // namespace velmo
