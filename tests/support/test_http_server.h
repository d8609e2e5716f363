#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

namespace velmo::test {

// What the server answers to one request.
struct TestResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length and Connection
    int delayMs = 0;                              // wait this long before answering
    int dripBytes = 0;                            // > 0: send the body in pieces of this size ...
    int dripIntervalMs = 0;                       // ... this far apart
    bool hold = false;                            // answer only when release() is called
    bool hangUp = false;                          // close the connection without any answer
    bool unannounced = false;                     // no Content-Length: the body ends when the connection does

    static TestResponse ok(QByteArray body, QByteArray contentType = "application/octet-stream");
    static TestResponse json(QByteArray body) { return ok(std::move(body), "application/json"); }
    static TestResponse withStatus(int code, QByteArray body = {});
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    QString path;      // decoded path
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case

    // A query value, form-decoded ("+" is a space).
    QString queryValue(const QString& key) const;
};

// A loopback HTTP/1.1 server for tests, on 127.0.0.1 and a free port. Routes
// match the path; anything unrouted gets 404. Every request is logged.
//
//     TestHttpServer server;
//     server.route("/api/tts", TestResponse::ok(QByteArray(300, 'x')));
//     qputenv("VELMO_SERVICE_BASE_URL", server.baseUrl().toUtf8());
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<TestResponse(const RecordedRequest&)>;

    explicit TestHttpServer(QObject* parent = nullptr); // starts listening
    ~TestHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void route(const QString& path, TestResponse response);
    void route(const QString& path, Handler handler);
    void clearRoutes();

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& path) const;
    int countTo(const QString& path) const { return int(requestsTo(path).size()); }
    void clearLog() { m_requests.clear(); }

    // Answers every request held so far.
    void release();
    int heldCount() const { return int(m_held.size()); }

    // Stops accepting connections (the port then refuses them).
    void close();

Q_SIGNALS:
    void requestReceived(const velmo::test::RecordedRequest& request);

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        TestResponse response;
    };
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const TestResponse& response);
    void send(QTcpSocket* socket, TestResponse response);

    QTcpServer m_server;
    QHash<QString, Handler> m_routes;
    QList<RecordedRequest> m_requests;
    QList<Held> m_held;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// A base URL on which nothing listens: a service that is down.
QString unreachableBaseUrl();

// A base URL no request leaves the process for: Qt knows no such scheme, so
// each request fails at once on the calling thread. Unlike a closed port, no
// network thread is started that could still be winding a request down when
// the test ends (the leak checker reports what such a thread holds).
QString offlineBaseUrl();

} // namespace velmo::test
