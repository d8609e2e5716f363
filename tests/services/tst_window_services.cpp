/*
 * Checks the window services against test::FakeHostChannel, which records each call reaching the
 * named channel and replies with a configurable answer. DesktopWindowService calls are awaited
 * with QCoro::waitFor and their boolean result is checked. WindowTitleService's title call is only
 * observed as it arrives at the fake. The last case goes the other way, invoking methods from the
 * host end of the channel into the registered settings handler.
 */
#include "app/core/services/desktop_window_service.h"
#include "app/core/services/window_title_service.h"
#include "engine/method_channel.h"
#include "tests/support/fake_host_channel.h"

#include <QTest>

using namespace velmo;
using engine::MethodResult;

class TstWindowServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void miniModeArguments_data();
    void miniModeArguments();
    void answersBecomeResults_data();
    void answersBecomeResults();
    void titleIsSentAsText();
    void settingsCommandRunsTheLatestHandler();
};

void TstWindowServices::miniModeArguments_data() {
    QTest::addColumn<bool>("mini");
    QTest::addColumn<bool>("onTop");
    QTest::newRow("enter pinned") << true << true;
    QTest::newRow("enter unpinned") << true << false;
    QTest::newRow("leave") << false << false;
}

void TstWindowServices::miniModeArguments() {
    QFETCH(bool, mini);
    QFETCH(bool, onTop);
    test::FakeHostChannel host("velmo/window");
    QVERIFY(QCoro::waitFor(DesktopWindowService::setMiniMode(mini, onTop)));
    QCOMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls[0].method, "setMiniMode");
    // Every mini-mode call carries the same fixed 360 by 230 size along with both flags, even when
    // leaving mini mode.
    const QVariantMap expected{{"mini", mini}, {"alwaysOnTop", onTop}, {"width", 360}, {"height", 230}};
    QCOMPARE(host.calls[0].arguments.toMap(), expected);
}

// Each answer kind maps to one boolean: a value passes through, no value counts as success, and
// not-implemented or error count as failure.
void TstWindowServices::answersBecomeResults_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << int(MethodResult::Kind::Value) << QVariant(true) << true;
    QTest::newRow("false") << int(MethodResult::Kind::Value) << QVariant(false) << false;
    QTest::newRow("no value") << int(MethodResult::Kind::NoValue) << QVariant() << true;
    QTest::newRow("not implemented") << int(MethodResult::Kind::NotImplemented) << QVariant() << false;
    QTest::newRow("error") << int(MethodResult::Kind::Error) << QVariant() << false;
}

void TstWindowServices::answersBecomeResults() {
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    test::FakeHostChannel host("velmo/window");
    // One canned answer serves both calls, so setAlwaysOnTop must map it the same way setMiniMode
    // does. It is the second call recorded.
    host.answer = MethodResult{MethodResult::Kind(kind), value, "code", {}};
    QTEST(QCoro::waitFor(DesktopWindowService::setMiniMode(true, true)), "expected");
    QTEST(QCoro::waitFor(DesktopWindowService::setAlwaysOnTop(false)), "expected");
    QCOMPARE(host.calls[1].method, "setAlwaysOnTop");
    QCOMPARE(host.calls[1].arguments.toMap(), (QVariantMap{{"alwaysOnTop", false}}));
}

void TstWindowServices::titleIsSentAsText() {
    // The title uses a differently named channel from the mini-mode tests.
    test::FakeHostChannel host("inc.norvex.velmo/window");
    host.answer = MethodResult::notImplemented(); // ignored
    // setTitle is not awaited, so QTRY_COMPARE polls until the fake has recorded the call.
    WindowTitleService::setTitle("静夜思 · 唐 · 李白");
    QTRY_COMPARE(host.calls.size(), 1);
    QCOMPARE(host.calls[0].method, "setTitle");
    // The argument is sent as the bare string, not wrapped in a map.
    QCOMPARE(host.calls[0].arguments, QVariant("静夜思 · 唐 · 李白"));
}

void TstWindowServices::settingsCommandRunsTheLatestHandler() {
    const engine::MethodChannel fromHost("inc.norvex.velmo/window", &engine::BinaryMessenger::hostEnd());
    QStringList ran;
    // Registering again replaces the earlier handler, so only the second one runs.
    WindowTitleService::registerOpenSettingsHandler([&] { ran << "first"; });
    WindowTitleService::registerOpenSettingsHandler([&] { ran << "second"; });
    const MethodResult r = QCoro::waitFor(fromHost.invoke("openSettings"));
    QCOMPARE(r.kind, MethodResult::Kind::NoValue);
    // An unknown method also answers NoValue and runs no handler.
    QCOMPARE(QCoro::waitFor(fromHost.invoke("somethingElse")).kind, MethodResult::Kind::NoValue);
    QCOMPARE(ran, QStringList{"second"});
    // Clearing the handler at the end drops the lambdas that hold a reference to the local list
    // ran.
    WindowTitleService::registerOpenSettingsHandler({});
}

QTEST_GUILESS_MAIN(TstWindowServices)
#include "tst_window_services.moc"
