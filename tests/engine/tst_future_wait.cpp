/*
 * Tests untilFinished, which a coroutine co_awaits on a QFuture together with a lifetime QObject.
 * resultInto and endInto wrap an int wait and a void wait in tasks that record the outcome through
 * pointers. The tests cover resuming with the result once work ends and resuming at once on a
 * finished future. They also check that both waits end when the lifetime object is destroyed with
 * no event loop running.
 */
#include "engine/future_wait.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

using velmo::engine::untilFinished;

namespace {

QCoro::Task<> resultInto(QFuture<int> future, QObject* lifetime, std::optional<int>* out) {
    *out = co_await untilFinished(std::move(future), lifetime);
}

QCoro::Task<> endInto(QFuture<void> future, QObject* lifetime, bool* ended) {
    co_await untilFinished(std::move(future), lifetime);
    *ended = true;
}

} // namespace

class TstFutureWait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resumesWithTheResult() {
        QObject lifetime;
        QSemaphore go;
        std::optional<int> got;
        // The semaphore holds the worker, so the task must still be suspended at the first check.
        QCoro::Task<> waiting = resultInto(QtConcurrent::run([&go] {
                                               go.acquire();
                                               return 42;
                                           }),
                                           &lifetime, &got);
        QVERIFY(!waiting.isReady());
        go.release();
        // QTRY_VERIFY spins the event loop, which is how the finish reaches the waiting coroutine
        // here.
        QTRY_VERIFY(waiting.isReady());
        QCOMPARE(got, std::optional<int>(42));
    }

    void finishedWorkIsNotWaitedFor() {
        QFuture<int> done = QtConcurrent::run([] { return 7; });
        done.waitForFinished();
        std::optional<int> got;
        // The future is already finished, so the task must be ready without any event processing.
        QCoro::Task<> waiting = resultInto(done, QCoreApplication::instance(), &got);
        QVERIFY(waiting.isReady());
        QCOMPARE(got, std::optional<int>(7));
    }

    // At exit the event loop has stopped: the wait must end when its lifetime
    // (the application) goes, or the coroutine stays suspended for ever. The
    // finish reported later through the event loop must not resume it again.
    void endsWhenItsLifetimeGoesWithoutAnEventLoop_data() {
        QTest::addColumn<bool>("finishedFirst");
        QTest::newRow("work finished, its report not delivered") << true;
        QTest::newRow("work still running") << false;
    }

    void endsWhenItsLifetimeGoesWithoutAnEventLoop() {
        QFETCH(bool, finishedFirst);
        // A private pool, so waitForDone below waits only for this test's work.
        QThreadPool pool;
        auto lifetime = std::make_unique<QObject>();
        QSemaphore go;
        QSemaphore started;
        std::optional<int> got;
        bool ended = false;
        QCoro::Task<> waiting = resultInto(QtConcurrent::run(&pool,
                                                             [&] {
                                                                 started.release();
                                                                 go.acquire();
                                                                 return 5;
                                                             }),
                                           lifetime.get(), &got);
        QCoro::Task<> waitingVoid = endInto(QtConcurrent::run(&pool, [] {}), lifetime.get(), &ended);
        // Waits up to 10 s for the worker to start, so the lifetime is destroyed while work is
        // really in flight.
        QVERIFY(started.tryAcquire(1, 10000));
        if (finishedFirst) {
            go.release();
            // The work is done, but with no events processed its finish has not been delivered.
            pool.waitForDone();
        } else {
            // Let the work end a little after the lifetime goes: the wait
            // then takes the result as soon as it is there.
            QThreadPool::globalInstance()->start([&go] {
                QThread::msleep(50);
                go.release();
            });
        }
        // Destroying the lifetime must complete both waits on the spot; in the running case the
        // result appears about 50 ms later.
        lifetime.reset();
        QVERIFY(waiting.isReady());
        QCOMPARE(got, std::optional<int>(5));
        QVERIFY(waitingVoid.isReady());
        QVERIFY(ended);
        QCoreApplication::processEvents(); // the finish reports, now stale
        QCOMPARE(got, std::optional<int>(5));
        // The helper on the global pool captures go by reference, so it must end before go leaves
        // scope.
        QThreadPool::globalInstance()->waitForDone();
    }
};

QTEST_GUILESS_MAIN(TstFutureWait)
#include "tst_future_wait.moc"
