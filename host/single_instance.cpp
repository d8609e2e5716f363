#include "host/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace velmo::host {

namespace {
const QByteArray kRaise = "raise\n";
constexpr int kConnectWaitMs = 500;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath)) {}

QString SingleInstance::defaultSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/velmo.instance");
}

bool SingleInstance::askRunningToRaise() {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(kRaise);
    const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Nobody answered on it a moment ago: a file left by a Velmo that crashed.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // One short fixed message; anything else is dropped unread.
                if (peer->bytesAvailable() > kRaise.size()) {
                    peer->abort();
                    return;
                }
                if (!peer->canReadLine())
                    return;
                if (peer->readLine() == kRaise)
                    Q_EMIT raiseRequested();
                peer->disconnectFromServer();
            });
        }
    });
    return true;
}

} // namespace velmo::host
