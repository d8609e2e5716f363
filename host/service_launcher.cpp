#include "host/service_launcher.h"

#include "velmo_build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>

namespace velmo::host {

namespace {

// Used twice in stop, once after terminate and once after kill, so stop can block for about three
// seconds.
constexpr int stopGraceMs = 1500;

// Only the name localhost, in any case, or an address literal on the loopback range counts; other
// host names are rejected.
bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

ServiceLauncher::ServiceLauncher(QObject* parent) : QObject(parent) {}

ServiceLauncher::~ServiceLauncher() {
    stop();
}

std::optional<int> ServiceLauncher::managedPort(const QString& fromEnvironment, const QString& builtIn) {
    // Any address the user set is theirs to run.
    if (!fromEnvironment.trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(builtIn.trimmed());
    if (!url.isValid() || url.scheme() != QLatin1String("http") || !isLoopbackHost(url.host()))
        return std::nullopt;
    const int port = url.port(80);
    if (port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<int> ServiceLauncher::managedPort() {
    return managedPort(qEnvironmentVariable("VELMO_SERVICE_BASE_URL"),
                       QStringLiteral(VELMO_SERVICE_BASE_URL));
}

QString ServiceLauncher::findProgram() {
    const QString name = QStringLiteral("velmo-service");
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

QString ServiceLauncher::defaultCacheDir() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/service");
}

void ServiceLauncher::start(const Options& options) {
    // A repeated call while probing or launched is ignored; from Idle, Reused, Failed or Stopped,
    // a new probe starts.
    if (m_state == State::Probing || m_state == State::Launched)
        return;
    m_options = options;
    m_state = State::Probing;
    // A probe that neither connects nor fails soon is treated as nobody there;
    // the UI never waits on it.
    auto* probe = new QTcpSocket(this);
    m_probe = probe;
    // Parented to the probe, so deleting the probe also deletes the timer.
    auto* timer = new QTimer(probe);
    timer->setSingleShot(true);
    // Whichever answer comes first decides; the probe is dropped before anything
    // else can be heard from it.
    auto finish = [this, probe, timer](bool answered) {
        // The timer is stopped and the probe disconnected from this before abort, so nothing
        // either of them emits afterwards can run finish a second time.
        timer->stop();
        probe->disconnect(this);
        probe->abort();
        probe->deleteLater();
        if (answered)
            settle(State::Reused);
        else
            launch();
    };
    connect(probe, &QTcpSocket::connected, this, [finish] { finish(true); });
    connect(probe, &QTcpSocket::errorOccurred, this, [finish] { finish(false); });
    connect(timer, &QTimer::timeout, this, [finish] { finish(false); });
    timer->start(options.probeTimeoutMs);
    probe->connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(options.port));
}

void ServiceLauncher::launch() {
    if (m_options.program.isEmpty()) {
        qWarning("velmo: velmo-service not found beside the program or on PATH; read-aloud stays off");
        settle(State::Failed);
        return;
    }
    if (!m_options.cacheDir.isEmpty())
        QDir().mkpath(m_options.cacheDir);
    auto* process = new QProcess(this);
    m_process = process;
    process->setProgram(m_options.program);
    QStringList args{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                     QString::number(m_options.port)};
    if (!m_options.cacheDir.isEmpty())
        args << QStringLiteral("--cache") << m_options.cacheDir;
    process->setArguments(args);
    // Its errors belong with ours; its request log would only be noise.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Should the app die without quitting, the service goes with it.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failed start is handled here; comparing with m_process ignores signals from a
        // process already dropped.
        if (error != QProcess::FailedToStart || process != m_process)
            return;
        qWarning("velmo: could not start %s: %s", qPrintable(m_options.program),
                 qPrintable(process->errorString()));
        m_process = nullptr;
        process->deleteLater();
        settle(State::Failed);
    });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus) {
        if (process != m_process)
            return;
        // Most often another service took the port first; whoever holds it serves us.
        qWarning("velmo: velmo-service ended on its own (exit code %d)", code);
        m_process = nullptr;
        process->deleteLater();
        // No settled signal here, because it was already emitted as Launched when the process
        // started.
        m_state = State::Failed;
    });
    connect(process, &QProcess::started, this, [this] { settle(State::Launched); });
    process->start();
}

void ServiceLauncher::settle(State state) {
    m_state = state;
    Q_EMIT settled(state);
}

void ServiceLauncher::stop() {
    if (m_probe) {
        m_probe->abort();
        delete m_probe;
    }
    QProcess* process = m_process;
    // m_process is cleared before waiting, so the finished handler sees a stale process and leaves
    // m_state alone.
    m_process = nullptr;
    if (!process) {
        // A stop during probing returns to Idle; with no process, Reused and Failed are kept.
        if (m_state == State::Probing)
            m_state = State::Idle;
        return;
    }
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(stopGraceMs)) {
            process->kill();
            process->waitForFinished(stopGraceMs);
        }
    }
    delete process;
    m_state = State::Stopped;
}

qint64 ServiceLauncher::processId() const {
    // Also 0 while the process is still starting or after it has ended.
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

} // namespace velmo::host
