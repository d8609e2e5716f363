#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QProcess;
class QTcpSocket;

namespace velmo::host {

// Starts the companion service when the app would talk to the built-in loopback
// address and nothing answers there, and stops that one process when the app
// quits. A service someone else started is used as it is and never touched.
class ServiceLauncher : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,     // nothing asked yet
        Probing,  // looking for a service on the port
        Reused,   // another service answered; left alone
        Launched, // ours is running
        Failed,   // ours could not be started or ended on its own
        Stopped,  // ours was stopped
    };
    Q_ENUM(State)

    struct Options {
        QString program;  // velmo-service to run
        int port = 0;     // loopback port to probe and to bind
        QString cacheDir; // the service's speech cache
        int probeTimeoutMs = 500;
    };

    explicit ServiceLauncher(QObject* parent = nullptr);
    ~ServiceLauncher() override;

    // The loopback port the app should manage a service on, given the user's
    // VELMO_SERVICE_BASE_URL value and the built-in default; nothing when the
    // user chose an address of their own or the default is not loopback.
    static std::optional<int> managedPort(const QString& fromEnvironment, const QString& builtIn);
    // The same for this process: its environment and the built-in default.
    static std::optional<int> managedPort();
    // velmo-service beside the running program, else on PATH; empty when neither.
    static QString findProgram();
    // Where the service keeps its speech cache for this user.
    static QString defaultCacheDir();

    // Probes the port without blocking and starts the service when nobody answers.
    void start(const Options& options);
    // Stops the service this launcher started (terminate, then kill after a
    // short wait). Does nothing to a service it did not start.
    void stop();

    State state() const { return m_state; }
    // Process id of the service this launcher started, 0 when none runs.
    qint64 processId() const;

Q_SIGNALS:
    // The probe is over: Reused, Launched or Failed.
    void settled(velmo::host::ServiceLauncher::State state);

private:
    void launch();
    void settle(State state);

    Options m_options;
    State m_state = State::Idle;
    QPointer<QTcpSocket> m_probe;
    QProcess* m_process = nullptr;
};

} // namespace velmo::host
