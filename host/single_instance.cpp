/*
 * Keeps one running instance per socket path over a local socket. A new launch first calls
 * askRunningToRaise; if nothing answers, it calls listen and serves later launches. Each
 * connection carries one newline-ended line, either a raise or an open with a poem link. The
 * receiving side checks the link again with poemLinkFromArgument before emitting raiseRequested
 * and then linkRequested.
 */
#include "host/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace velmo::host {

namespace {
// The whole line must equal this, newline included, for a plain raise.
const QByteArray kRaise = "raise\n";
// "open <link>\n" raises the window and opens the poem.
const QByteArray kOpen = "open ";
constexpr int kMaxSlug = 128;
constexpr qint64 kMaxMessage = 160;
constexpr int kConnectWaitMs = 500;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath)) {}

QString SingleInstance::defaultSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/velmo.instance");
}

std::optional<QString> SingleInstance::poemLinkFromArgument(const QString& argument) {
    // Built once; the slug is 1 to kMaxSlug characters with no slash or dot.
    static const QRegularExpression slugRe(QStringLiteral("^[A-Za-z0-9_-]{1,%1}$").arg(kMaxSlug));
    const QUrl url(argument.trimmed(), QUrl::StrictMode);
    // Anything beyond scheme, host and path is refused, so a link with a query, fragment, user
    // info or port never reaches the slug check.
    if (!url.isValid() || url.scheme() != QLatin1String("velmo") || url.host() != QLatin1String("poem") ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    QString slug = url.path();
    if (slug.startsWith(QLatin1Char('/')))
        slug.remove(0, 1);
    if (slug.endsWith(QLatin1Char('/')))
        slug.chop(1);
    if (!slugRe.match(slug).hasMatch())
        return std::nullopt;
    return QStringLiteral("velmo://poem/") + slug;
}

bool SingleInstance::askRunningToRaise(const QString& link) {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    // An empty or invalid link still sends a plain raise.
    const std::optional<QString> poem = poemLinkFromArgument(link);
    socket.write(poem ? kOpen + poem->toLatin1() + '\n' : kRaise);
    const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    // Only the same user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen means the earlier connect attempt found nothing serving, so the socket file
    // is removed and listening is tried once more.
    if (!m_server->listen(m_path)) {
        // Nobody answered on it a moment ago: a file left by a Velmo that crashed.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            // A peer's socket lives only until it disconnects.
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // One short line, "raise" or "open" with a poem link; anything else is dropped.
                if (peer->bytesAvailable() > kMaxMessage) {
                    peer->abort();
                    return;
                }
                // A partial line waits for the next readyRead.
                if (!peer->canReadLine())
                    return;
                const QByteArray line = peer->readLine();
                if (line == kRaise) {
                    Q_EMIT raiseRequested();
                } else if (line.startsWith(kOpen) && line.endsWith('\n')) {
                    // Drops "open " and the newline; the link is checked again, because any local
                    // process of this user can send it.
                    const QString argument = QString::fromLatin1(line.mid(kOpen.size()).chopped(1));
                    if (const auto poem = poemLinkFromArgument(argument)) {
                        Q_EMIT raiseRequested();
                        Q_EMIT linkRequested(*poem);
                    }
                }
                // One command per connection; the disconnect then frees the peer.
                peer->disconnectFromServer();
            });
        }
    });
    return true;
}

} // namespace velmo::host
