/*
 * Tests ServiceLauncher in two parts. The static managedPort decides from an environment value and
 * a built-in address whether the app should manage a local service, and on which port.
 * start(options) either reuses whatever already answers on that port, launches the program, or
 * fails; in each case settled is emitted once. The launcher then reports state() and processId().
 * stop(), and also destroying the launcher, end only a process the launcher started itself.
 * Liveness is checked through real loopback connections and /proc entries.
 */
#include "host/service_launcher.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using velmo::host::ServiceLauncher;
using State = ServiceLauncher::State;

namespace {

// A port nobody listens on right now, never the service's usual one.
int freePort() {
    // Listening on port 0 lets the system choose the port. The server closes when it goes out of
    // scope, leaving the port unused, and 0 is returned if listening fails.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// True only if a loopback connection on the port completes within one second.
bool answers(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(1000);
}

// A pid of 0 or below always counts as not alive; otherwise the process exists while its /proc
// directory does.
bool processAlive(qint64 pid) {
    return pid > 0 && QDir(QStringLiteral("/proc/%1").arg(pid)).exists();
}

} // namespace

class TstServiceLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void managedPortFollowsTheAddress_data();
    void managedPortFollowsTheAddress();
    void startsTheServiceWhenNothingAnswers();
    void usesARunningServiceAndLeavesItAlone();
    void missingProgramIsReportedNotFatal();
    void goingAwayStopsTheServiceItStarted();

private:
    // Each test points the service's cache at a "service" subdirectory of this temporary
    // directory.
    QTemporaryDir m_cache;
    // Options are built in the order program, port, cache path.
    ServiceLauncher::Options options(int port) const {
        return {QStringLiteral(VELMO_SERVICE_PROGRAM), port, m_cache.filePath(QStringLiteral("service"))};
    }
};

void TstServiceLauncher::managedPortFollowsTheAddress_data() {
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("builtIn");
    QTest::addColumn<int>("port"); // -1: the app leaves the service to the user

    // An empty variable leaves the built-in loopback address in force, so the app manages its
    // port, 8787.
    QTest::newRow("built-in loopback default") << ""
                                               << "http://127.0.0.1:8787" << 8787;
    QTest::newRow("blank variable counts as unset") << "  "
                                                    << "http://127.0.0.1:8787" << 8787;
    QTest::newRow("localhost") << ""
                               << "http://localhost:9100/" << 9100;
    QTest::newRow("IPv6 loopback") << ""
                                   << "http://[::1]:9101" << 9101;
    // Any address the user sets hands the service over to the user, even one identical to the
    // built-in default.
    QTest::newRow("user's own address") << "http://10.0.0.5:8787"
                                        << "http://127.0.0.1:8787" << -1;
    QTest::newRow("user's address equal to the default") << "http://127.0.0.1:8787"
                                                         << "http://127.0.0.1:8787" << -1;
    QTest::newRow("remote default") << ""
                                    << "https://poems.example.org" << -1;
    QTest::newRow("https on loopback") << ""
                                       << "https://127.0.0.1:8787" << -1;
    QTest::newRow("loopback-looking name") << ""
                                           << "http://127.0.0.1.example.org:8787" << -1;
}

void TstServiceLauncher::managedPortFollowsTheAddress() {
    QFETCH(QString, environment);
    QFETCH(QString, builtIn);
    QFETCH(int, port);
    // managedPort returns an optional; value_or(-1) maps "not managed" to the -1 in the table.
    const auto managed = ServiceLauncher::managedPort(environment, builtIn);
    QCOMPARE(managed.value_or(-1), port);
}

void TstServiceLauncher::startsTheServiceWhenNothingAnswers() {
    const int port = freePort();
    QVERIFY(port > 0);
    ServiceLauncher launcher;
    QSignalSpy settled(&launcher, &ServiceLauncher::settled);
    launcher.start(options(port));
    // QTRY polls the event loop for up to 10 seconds until settled has fired exactly once.
    QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
    QCOMPARE(launcher.state(), State::Launched);
    const qint64 pid = launcher.processId();
    QVERIFY(processAlive(pid));
    // The launched service may take up to 30 seconds before it accepts connections; afterwards its
    // cache directory must exist.
    QTRY_VERIFY_WITH_TIMEOUT(answers(port), 30000);
    QVERIFY(QDir(m_cache.filePath(QStringLiteral("service"))).exists());

    launcher.stop();
    // Right after stop() returns, the state, the pid and the port must all show the service gone.
    QCOMPARE(launcher.state(), State::Stopped);
    QCOMPARE(launcher.processId(), 0);
    QVERIFY(!answers(port));
}

void TstServiceLauncher::usesARunningServiceAndLeavesItAlone() {
    // A plain listener occupies the port, so the launcher finds an answer and must reuse it
    // without starting anything.
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    ServiceLauncher launcher;
    QSignalSpy settled(&launcher, &ServiceLauncher::settled);
    launcher.start(options(other.serverPort()));
    QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
    QCOMPARE(launcher.state(), State::Reused);
    QCOMPARE(launcher.processId(), 0);

    // Stopping a reused service must leave the other listener running and answering.
    launcher.stop();
    QVERIFY(other.isListening());
    QVERIFY(answers(other.serverPort()));
}

void TstServiceLauncher::missingProgramIsReportedNotFatal() {
    const QString nowhere = m_cache.filePath(QStringLiteral("no-such-dir/velmo-service"));
    // Both an empty program and a path in a directory that does not exist end in Failed, with
    // settled still emitted once and no pid.
    for (const QString& program : {QString(), nowhere}) {
        ServiceLauncher launcher;
        QSignalSpy settled(&launcher, &ServiceLauncher::settled);
        launcher.start({program, freePort(), {}});
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
        QCOMPARE(launcher.state(), State::Failed);
        QCOMPARE(launcher.processId(), 0);
    }
}

void TstServiceLauncher::goingAwayStopsTheServiceItStarted() {
    const int port = freePort();
    qint64 pid = 0;
    {
        ServiceLauncher launcher;
        QSignalSpy settled(&launcher, &ServiceLauncher::settled);
        launcher.start(options(port));
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
        QCOMPARE(launcher.state(), State::Launched);
        pid = launcher.processId();
        QTRY_VERIFY_WITH_TIMEOUT(answers(port), 30000);
    }
    QVERIFY(!processAlive(pid));
    QVERIFY(!answers(port));
}

QTEST_GUILESS_MAIN(TstServiceLauncher)
#include "tst_service_launcher.moc"
