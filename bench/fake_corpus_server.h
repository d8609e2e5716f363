#pragma once
// A stand-in for the companion service's corpus routes, for benchmarks that
// time the UI thread: it answers on a thread of its own, so serving hundreds of
// megabytes costs the thread being measured nothing.
#include <QAtomicInteger>
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace velmo::bench {

// Serves the corpus on its own thread; the manifest only once asked to, so
// that the check at start-up changes nothing.
class FakeCorpusServer : public QThread {
public:
    explicit FakeCorpusServer(QByteArray corpus) : m_corpus(std::move(corpus)) {}
    quint16 port() const { return m_port.loadAcquire(); }
    void offerUpdate(qsizetype count) { m_count.storeRelease(int(count)); }

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, this] {
                    const QByteArray head = s->readAll();
                    const int count = m_count.loadAcquire();
                    QByteArray status = "200 OK";
                    QByteArray body;
                    if (head.contains("/api/corpus/manifest")) {
                        if (count < 0)
                            status = "404 Not Found";
                        else
                            body = "{\"version\": \"bench-" + QByteArray::number(count) +
                                   "\", \"count\": " + QByteArray::number(count) + "}";
                    } else if (head.contains("/api/corpus/poems.json")) {
                        body = m_corpus;
                    } else {
                        status = "404 Not Found"; // notes and speech: none here
                    }
                    s->write("HTTP/1.1 " + status +
                             "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n");
                    s->write(body);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        m_port.storeRelease(server.serverPort());
        exec();
    }

private:
    QByteArray m_corpus;
    QAtomicInteger<quint16> m_port{0};
    QAtomicInteger<int> m_count{-1};
};

} // namespace velmo::bench
