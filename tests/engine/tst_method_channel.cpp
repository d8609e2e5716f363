/*
 * Tests MethodChannel over a BinaryMessenger. A handler installed with setMethodCallHandler gets
 * each MethodCall together with a MethodReply to call. invokeMethod passes the answer to a
 * callback, and invoke returns a QCoro task that yields the same MethodResult. The tests check
 * that delivery waits for the event loop and that each call gets exactly one answer. They also
 * check that arguments are copied at send time while non-plain data is refused, that a channel
 * without a handler answers NotImplemented, and that paired messengers route each call to the
 * other end. Finally, a call that can no longer be answered ends with a "cancelled" error.
 */
#include "engine/method_channel.h"

#include <QTest>
#include <qcoro/qcorotask.h>

using namespace velmo::engine;

class TstMethodChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deliversAfterTheCallReturns();
    void answersEachKindOfResult_data();
    void answersEachKindOfResult();
    void copiesPlainDataAndRefusesTheRest();
    void unhandledChannelIsNotImplemented();
    void awaitsAReplyInACoroutine();
    void pairedEndsAnswerEachOther();
    void callsThatCanNoLongerBeAnsweredEndCancelled_data();
    void callsThatCanNoLongerBeAnsweredEndCancelled();
};

// The order list shows that invokeMethod never runs the handler inline. "returned" is recorded
// first, so the handler and the reply callback must both run from later event-loop turns.
// QTRY_COMPARE spins the loop until both have added their entries.
void TstMethodChannel::deliversAfterTheCallReturns() {
    BinaryMessenger bus;
    MethodChannel channel(QStringLiteral("velmo/test"), &bus);
    QStringList order;
    channel.setMethodCallHandler([&](const MethodCall& call, MethodReply reply) {
        order << QStringLiteral("handler:") + call.method;
        reply(MethodResult::success(call.arguments));
    });
    channel.invokeMethod(QStringLiteral("echo"), QStringLiteral("x"),
                         [&](MethodResult r) { order << QStringLiteral("reply:") + r.value.toString(); });
    order << QStringLiteral("returned");
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, (QStringList{QStringLiteral("returned"), QStringLiteral("handler:echo"),
                                 QStringLiteral("reply:x")}));
}

void TstMethodChannel::answersEachKindOfResult_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("value") << int(MethodResult::Kind::Value);
    QTest::newRow("no value") << int(MethodResult::Kind::NoValue);
    QTest::newRow("not implemented") << int(MethodResult::Kind::NotImplemented);
    QTest::newRow("error") << int(MethodResult::Kind::Error);
}

void TstMethodChannel::answersEachKindOfResult() {
    QFETCH(int, kind);
    BinaryMessenger bus;
    MethodChannel channel(QStringLiteral("velmo/kinds"), &bus);
    // Each row answers with one kind of result and then replies a second time, so the test also
    // covers a handler that answers twice.
    channel.setMethodCallHandler([kind](const MethodCall&, MethodReply reply) {
        switch (MethodResult::Kind(kind)) {
        case MethodResult::Kind::Value:
            reply(MethodResult::success(42));
            break;
        case MethodResult::Kind::NoValue:
            reply(MethodResult::noValue());
            break;
        case MethodResult::Kind::NotImplemented:
            reply(MethodResult::notImplemented());
            break;
        case MethodResult::Kind::Error:
            reply(MethodResult::error(QStringLiteral("bad"), QStringLiteral("went wrong")));
            break;
        }
        // Only the first reply may reach the caller. This one must be dropped whatever kind came
        // before it.
        reply(MethodResult::success(QStringLiteral("second answer is ignored")));
    });
    std::optional<MethodResult> got;
    int replies = 0;
    channel.invokeMethod(QStringLiteral("m"), {}, [&](MethodResult r) {
        got = r;
        ++replies;
    });
    QTRY_VERIFY(got.has_value());
    // Waiting after the first answer gives a wrongly delivered second answer time to arrive before
    // replies is counted.
    QTest::qWait(20);
    QCOMPARE(replies, 1);
    // The data column holds the kind as an int, so both sides are cast before comparing.
    QCOMPARE(int(got->kind), kind);
    if (got->kind == MethodResult::Kind::Value)
        QCOMPARE(got->value.toLongLong(), 42);
    if (got->kind == MethodResult::Kind::Error)
        QCOMPARE(got->errorCode, QStringLiteral("bad"));
}

// The argument map is changed after invokeMethod returns but before the handler runs. The handler
// must still see the original title, so arguments are captured when the call is made.
void TstMethodChannel::copiesPlainDataAndRefusesTheRest() {
    BinaryMessenger bus;
    MethodChannel channel(QStringLiteral("velmo/copy"), &bus);
    QVariant received;
    channel.setMethodCallHandler([&](const MethodCall& call, MethodReply reply) {
        received = call.arguments;
        reply(MethodResult::noValue());
    });
    QVariantMap args{{QStringLiteral("title"), QStringLiteral("静夜思")},
                     {QStringLiteral("pinned"), true},
                     {QStringLiteral("frame"), QVariantList{1, 2.5}}};
    bool done = false;
    channel.invokeMethod(QStringLiteral("m"), args, [&](MethodResult) { done = true; });
    args.insert(QStringLiteral("title"), QStringLiteral("changed after sending"));
    QTRY_VERIFY(done);
    const QVariantMap got = received.toMap();
    QCOMPARE(got.value(QStringLiteral("title")).toString(), QStringLiteral("静夜思"));
    QCOMPARE(got.value(QStringLiteral("pinned")).toBool(), true);
    QCOMPARE(got.value(QStringLiteral("frame")).toList().at(1).toDouble(), 2.5);

    // An object that is not plain data never reaches the handler.
    received = QStringLiteral("untouched");
    std::optional<MethodResult> refused;
    // A QObject pointer wrapped in a QVariant is not plain data. The call is answered with an
    // error and never reaches the handler, which is why received keeps the value set just before.
    channel.invokeMethod(QStringLiteral("m"), QVariant::fromValue(static_cast<QObject*>(this)),
                         [&](MethodResult r) { refused = r; });
    QTRY_VERIFY(refused.has_value());
    QVERIFY(refused->isError());
    QCOMPARE(received.toString(), QStringLiteral("untouched"));
}

void TstMethodChannel::unhandledChannelIsNotImplemented() {
    BinaryMessenger bus;
    MethodChannel channel(QStringLiteral("velmo/nobody"), &bus);
    std::optional<MethodResult> got;
    // No handler was ever set on this channel, so the answer has to come from the channel
    // machinery itself.
    channel.invokeMethod(QStringLiteral("m"), {}, [&](MethodResult r) { got = r; });
    QTRY_VERIFY(got.has_value());
    QCOMPARE(got->kind, MethodResult::Kind::NotImplemented);
}

void TstMethodChannel::awaitsAReplyInACoroutine() {
    BinaryMessenger bus;
    MethodChannel channel(QStringLiteral("velmo/co"), &bus);
    channel.setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
        reply(MethodResult::success(call.arguments.toString().toUpper()));
    });
    // QCoro::waitFor runs the event loop until the task finishes. The handler turns "velmo" into
    // "VELMO".
    const MethodResult r = QCoro::waitFor(channel.invoke(QStringLiteral("up"), QStringLiteral("velmo")));
    QVERIFY(r.isValue());
    QCOMPARE(r.value.toString(), QStringLiteral("VELMO"));
}

void TstMethodChannel::pairedEndsAnswerEachOther() {
    BinaryMessenger app, host;
    // pair links the two messengers, so one channel name used on both ends forms a single two-way
    // route.
    BinaryMessenger::pair(app, host);
    MethodChannel appSide(QStringLiteral("velmo/both"), &app);
    MethodChannel hostSide(QStringLiteral("velmo/both"), &host);
    appSide.setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
        reply(MethodResult::success(QStringLiteral("app:") + call.method));
    });
    hostSide.setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
        reply(MethodResult::success(QStringLiteral("host:") + call.method));
    });
    // Each end reaches the other's handler, never its own.
    QCOMPARE(QCoro::waitFor(appSide.invoke(QStringLiteral("setTitle"))).value.toString(),
             QStringLiteral("host:setTitle"));
    // The call goes in the other direction, from host to app, to show that the routing is
    // symmetric.
    QCOMPARE(QCoro::waitFor(hostSide.invoke(QStringLiteral("openSettings"))).value.toString(),
             QStringLiteral("app:openSettings"));
}

namespace {

// The channel is taken by value, so the coroutine frame holds its own MethodChannel object for as
// long as it stays suspended in invoke. The result is written through out once invoke resumes.
QCoro::Task<> invokeInto(MethodChannel channel, std::optional<MethodResult>* out) {
    *out = co_await channel.invoke(QStringLiteral("m"));
}

} // namespace

void TstMethodChannel::callsThatCanNoLongerBeAnsweredEndCancelled_data() {
    QTest::addColumn<bool>("dropMessenger");
    QTest::newRow("handler lets go of the reply") << false;
    QTest::newRow("messenger destroyed with the call queued") << true;
}

// A waiting invoke must end when its answer can no longer come; otherwise its
// coroutine, and every one waiting on it, stays suspended past exit.
void TstMethodChannel::callsThatCanNoLongerBeAnsweredEndCancelled() {
    // Two ways an answer can become impossible: the messenger is destroyed while the call is still
    // queued, or the handler destroys the only MethodReply it held.
    QFETCH(bool, dropMessenger);
    auto bus = std::make_unique<BinaryMessenger>();
    MethodChannel channel(QStringLiteral("velmo/gone"), bus.get());
    std::optional<MethodReply> held;
    channel.setMethodCallHandler([&held](const MethodCall&, MethodReply reply) { held = std::move(reply); });
    std::optional<MethodResult> got;
    // A QCoro task starts running at once and suspends inside invoke, so the call is already
    // queued when this line returns.
    QCoro::Task<> waiting = invokeInto(channel, &got);
    if (dropMessenger) {
        // No event-loop turn follows this reset. Destroying the messenger must therefore end the
        // waiting call synchronously.
        bus.reset();
    } else {
        // Waits until the handler has run and taken the reply, and confirms that holding the reply
        // alone produces no answer.
        QTRY_VERIFY(held.has_value());
        QVERIFY(!got.has_value());
        // Dropping the last MethodReply must answer the call with the cancellation error right
        // here, because the checks below run without spinning the event loop.
        held.reset();
    }
    QVERIFY(got.has_value());
    QVERIFY(got->isError());
    QCOMPARE(got->errorCode, QStringLiteral("cancelled"));
    // isReady shows that the coroutine ran to its end after receiving the error rather than
    // staying suspended.
    QVERIFY(waiting.isReady());
}

// No widgets are used, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TstMethodChannel)
#include "tst_method_channel.moc"
