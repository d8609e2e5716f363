#pragma once
// The longest gap between two ticks of a short timer on the UI thread, in wall
// time and in the UI thread's own processor time: a machine busy with other
// work stretches the former, our own code the latter.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>

namespace velmo::bench {

inline qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct PauseProbe {
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    qint64 lastCpu = 0;
    qint64 worstCpu = 0;
    std::function<void()> onStart; // runs at every start(), e.g. to reset other meters
    // Runs at every tick: a gap between two ticks has ended.
    std::function<void()> onTick;

    explicit PauseProbe(int intervalMs = 4) {
        tick.setInterval(intervalMs);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &tick, [this] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last);
            last = now;
            if (onTick)
                onTick();
            const qint64 cpu = threadCpuNs();
            worstCpu = std::max(worstCpu, cpu - lastCpu);
            lastCpu = cpu;
        });
    }
    void start() {
        if (onStart)
            onStart();
        worst = 0;
        worstCpu = 0;
        lastCpu = threadCpuNs();
        clock.start();
        last = 0;
        tick.start();
    }
    // The gap still open counts too.
    double worstMs() const { return double(std::max(worst, clock.nsecsElapsed() - last)) / 1e6; }
    double worstCpuMs() const { return double(std::max(worstCpu, threadCpuNs() - lastCpu)) / 1e6; }
};

} // namespace velmo::bench
