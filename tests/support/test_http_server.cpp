/*
 * Each accepted socket buffers bytes until the blank line that ends the headers. The request line
 * and headers are then parsed into a RecordedRequest, which is logged and signalled, and the route
 * for the exact path builds the response, with 404 for unrouted paths. answer() either parks the
 * response until release(), delays it on a timer, or sends it at once. send() writes the status
 * line, headers and body and then closes the connection; it can instead abort, or drip the body
 * out in timed pieces.
 */
#include "tests/support/test_http_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace velmo::test {

namespace {

// Supplies the reason phrase of the status line; codes not listed get "Status".
QByteArray reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Status stays at its default of 200; the content type becomes an extra header.
TestResponse TestResponse::ok(QByteArray body, QByteArray contentType) {
    TestResponse r;
    r.body = std::move(body);
    r.headers.append({"Content-Type", std::move(contentType)});
    return r;
}

TestResponse TestResponse::withStatus(int code, QByteArray body) {
    TestResponse r;
    r.status = code;
    r.body = std::move(body);
    return r;
}

QString RecordedRequest::queryValue(const QString& key) const {
    // QUrlQuery leaves "+" alone; in a form-encoded value it is a space.
    QString raw = query.queryItemValue(key, QUrl::FullyEncoded);
    raw.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(raw.toLatin1());
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
    // Port 0 lets the system pick a free port; port() and baseUrl() read back the one chosen.
    m_server.listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer() = default;

QString TestHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void TestHttpServer::route(const QString& path, TestResponse response) {
    // The response is captured by value, so every request to this path gets the same copy.
    m_routes.insert(path, [response](const RecordedRequest&) { return response; });
}

void TestHttpServer::route(const QString& path, Handler handler) {
    // Inserting replaces any earlier route for the same path.
    m_routes.insert(path, std::move(handler));
}

void TestHttpServer::clearRoutes() {
    m_routes.clear();
}

QList<RecordedRequest> TestHttpServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void TestHttpServer::release() {
    // Sockets that closed while their answer was held are skipped through the QPointer in Held.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& h : held) {
        if (h.socket)
            send(h.socket, h.response);
    }
}

void TestHttpServer::close() {
    m_server.close();
}

void TestHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting ties each socket's life to the server. A disconnect deletes the socket, and
        // its destruction drops its buffer entry.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }
}

void TestHttpServer::onReadable(QTcpSocket* socket) {
    // operator[] creates an empty buffer on the first read; bytes accumulate across reads until
    // the header terminator arrives.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Lines are split on '\n' alone; the trimmed() calls below strip the '\r'.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    buffer.clear();
    // One request per connection: the answer always closes it.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    RecordedRequest request;
    // For "GET /api/tts?x=1 HTTP/1.1" this gives method "GET" and target "/api/tts?x=1"; missing
    // parts come back empty from value().
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no name before its colon is skipped. A repeated header keeps its last value,
        // because QHash::insert replaces.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const QUrl url = QUrl::fromEncoded(request.target);
    request.path = url.path();
    request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    m_requests.append(request);
    Q_EMIT requestReceived(request);

    // Routes match the decoded path only; the query plays no part.
    const auto it = m_routes.constFind(request.path);
    const TestResponse response = it == m_routes.cend() ? TestResponse::withStatus(404) : it.value()(request);
    answer(socket, response);
}

void TestHttpServer::answer(QTcpSocket* socket, const TestResponse& response) {
    if (response.hold) {
        m_held.append(Held{socket, response});
        return;
    }
    if (response.delayMs > 0) {
        // The guard skips a socket that is gone before the timer fires. The timer's context is the
        // server, so it is dropped if the server goes first.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [this, guard, response] {
            if (guard)
                send(guard, response);
        });
        return;
    }
    send(socket, response);
}

void TestHttpServer::send(QTcpSocket* socket, TestResponse response) {
    if (response.hangUp) {
        // The connection is dropped without a single byte of response.
        socket->abort();
        return;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonFor(response.status) + "\r\n";
    // Without Content-Length, the client can only find the end of the body when the connection
    // closes.
    if (!response.unannounced)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : std::as_const(response.headers))
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    // disconnectFromHost closes only after the buffered head and body have been written.
    if (response.dripBytes <= 0 || response.body.isEmpty()) {
        socket->write(response.body);
        socket->disconnectFromHost();
        return;
    }
    // Drip: one piece now, the rest on a timer, then close.
    auto rest = std::make_shared<QByteArray>(response.body);
    // The timer is a child of the socket and step uses the socket as its context, so neither
    // outlives it; rest keeps the unsent bytes across ticks.
    auto timer = new QTimer(socket);
    timer->setInterval(response.dripIntervalMs);
    const int piece = response.dripBytes;
    // Example: a 10-byte body with pieces of 4 sends 4 bytes now, then 4 and 2 on ticks, then
    // stops the timer and closes.
    auto step = [socket, rest, piece, timer] {
        socket->write(rest->left(piece));
        rest->remove(0, piece);
        if (rest->isEmpty()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    };
    connect(timer, &QTimer::timeout, socket, step);
    step();
    // The timer starts only if the first piece did not already send the whole body.
    if (!rest->isEmpty())
        timer->start();
}

QString unreachableBaseUrl() {
    // Take a free port and give it back: nothing listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QString offlineBaseUrl() {
    return QStringLiteral("velmo-offline://nowhere");
}

} // namespace velmo::test
