#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace velmo::host {

// One Velmo per user: a later launch asks the running one to come to the
// front and then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    // In the user's runtime directory, so only this user can reach it.
    static QString defaultSocketPath();

    // True when a running Velmo took the request to raise its window.
    bool askRunningToRaise();
    // Starts answering later launches; false when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_path;
    QLocalServer* m_server = nullptr;
};

} // namespace velmo::host
