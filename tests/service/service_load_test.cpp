// The real program under hostile and heavy clients: slow or idle connections,
// clients that read their replies slowly and cold syntheses must not keep
// ordinary requests waiting.

#include "service_harness.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kCorpus = QStringLiteral(VELMO_SERVICE_FIXTURES) + QStringLiteral("/poems_corpus.json");
// Megabytes: far more than the socket buffers between a client and the service hold.
const QString kFullCorpus = QStringLiteral(VELMO_SERVICE_FULL_CORPUS);
const QString kData = QStringLiteral(VELMO_SERVICE_DATA);

// One GET on its own connection, read to the end of its reply.
class RawRequest {
public:
    RawRequest(const QUrl& base, const QByteArray& target) {
        QObject::connect(&_socket, &QTcpSocket::readyRead, [this] { _reply += _socket.readAll(); });
        QObject::connect(&_socket, &QTcpSocket::disconnected, [this] {
            _reply += _socket.readAll();
            _closed = true;
        });
        _socket.connectToHost(base.host(), quint16(base.port()));
        _socket.write("GET " + target + " HTTP/1.1\r\nHost: " + base.host().toLatin1() +
                      "\r\nConnection: close\r\n\r\n");
    }
    // The status once the whole reply is in, else 0.
    int status() const {
        const qsizetype headEnd = _reply.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return 0;
        const QByteArray head = _reply.left(headEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        if (at < 0)
            return 0;
        const qsizetype lineEnd = head.indexOf("\r\n", at);
        const qsizetype length =
            head.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toLongLong();
        if (_reply.size() - headEnd - 4 < length)
            return 0;
        return _reply.mid(9, 3).toInt();
    }
    // The service closed the connection (after its reply or instead of one).
    bool closed() const { return _closed; }
    bool finished() const { return status() != 0 || _closed; }

private:
    QTcpSocket _socket;
    QByteArray _reply;
    bool _closed = false;
};

// A client with a small receive buffer that asks for a big reply and then
// takes it a little at a time: some progress now and then, never enough.
// A plain socket: Qt's reads everything the kernel has as soon as it can.
class TricklingReader {
public:
    TricklingReader(const QUrl& base, const QByteArray& target, int receiveBuffer) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Before connecting: it bounds the window the service may fill, and
        // ordinary segments (loopback's are 64 KiB) let that window reopen
        // as soon as a little was read, so the service sees steady progress.
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        const int segment = 1400;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof(segment));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(base.port()));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: slow.example\r\n\r\n";
        _connected = _connected && ::send(_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) ==
                                       ssize_t(request.size());
    }
    ~TricklingReader() {
        if (_fd >= 0)
            ::close(_fd);
    }
    bool connected() const { return _connected; }

    // Takes at most `bytes` of what has arrived; notes when the service hung up.
    void take(int bytes) {
        if (_ended)
            return;
        char buffer[16 * 1024];
        const ssize_t n = ::recv(_fd, buffer, size_t(std::min<int>(bytes, sizeof(buffer))), MSG_DONTWAIT);
        if (n > 0)
            _received += n;
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            _ended = true;
    }
    qint64 received() const { return _received; }
    bool ended() const { return _ended; }

private:
    int _fd = -1;
    bool _connected = false;
    bool _ended = false;
    qint64 _received = 0;
};

// A client that holds a connection open in one of the ways that used to
// take a worker thread each.
enum class Holding { TricklesItsHead, SaysNothing, IdlesAfterARequest };

class HoldingClient {
public:
    HoldingClient(const QUrl& base, Holding how) : _how(how) {
        QObject::connect(&_socket, &QTcpSocket::readyRead, [this] { _received += _socket.readAll(); });
        QObject::connect(&_socket, &QTcpSocket::disconnected, [this] { _closedByService = true; });
        _socket.connectToHost(base.host(), quint16(base.port()));
        if (how == Holding::IdlesAfterARequest)
            _socket.write("GET /api/corpus/manifest HTTP/1.1\r\nHost: x\r\n\r\n");
        else if (how == Holding::TricklesItsHead)
            trickle();
    }
    // One more byte of a head that would take minutes to arrive.
    void trickle() {
        static const QByteArray kHead("GET /api/corpus/manifest HTTP/1.1\r\nHost: slow.example\r\n\r\n");
        if (_how == Holding::TricklesItsHead && !_closedByService && _sent < kHead.size() - 1)
            _socket.write(kHead.mid(_sent++, 1));
    }
    bool closedByService() const { return _closedByService; }

private:
    Holding _how;
    QTcpSocket _socket;
    QByteArray _received;
    int _sent = 0;
    bool _closedByService = false;
};

// A text no other request speaks, long enough that its synthesis takes a
// fair part of a second.
QByteArray coldSpeech(int i) {
    return "/api/tts?lang=zh-CN&text=" +
           QUrl::toPercentEncoding(QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。第%1遍。"
                                                  "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。")
                                       .arg(i));
}

} // namespace

Q_DECLARE_METATYPE(Holding)

class ServiceLoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slowAndIdleClientsCannotHoldTheWorkers_data() {
        QTest::addColumn<Holding>("how");
        QTest::newRow("a header byte every 3 s") << Holding::TricklesItsHead;
        QTest::newRow("connected, silent") << Holding::SaysNothing;
        QTest::newRow("kept alive, idle") << Holding::IdlesAfterARequest;
    }

    void slowAndIdleClientsCannotHoldTheWorkers() {
        QFETCH(Holding, how);
        ServiceProcess service;
        QVERIFY2(service.start(kCorpus, kData), qPrintable(service.log()));
        const QUrl base(service.baseUrl());

        std::vector<std::unique_ptr<HoldingClient>> holders;
        for (int i = 0; i < 200; ++i)
            holders.push_back(std::make_unique<HoldingClient>(base, how));
        // The holders' script: ten rounds, 3 s apart, of one more byte each
        // for those that trickle.
        int rounds = 0;
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            ++rounds;
            for (const auto& holder : holders)
                holder->trickle();
        });
        trickle.start(3000);
        QTest::qWait(300); // every holder connected and, where it does, talking

        // An ordinary request must be answered while all of them are still
        // there, not once they give up.
        RawRequest normal(base, "/api/corpus/manifest");
        QTRY_VERIFY_WITH_TIMEOUT(normal.status() != 0 || rounds >= 10, 60000);
        QCOMPARE(normal.status(), 200);

        // And the service lets go of every one of them, each after its own
        // request or idle time, not once it finally stops trickling.
        const auto allClosed = [&] {
            for (const auto& holder : holders)
                if (!holder->closedByService())
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allClosed() || rounds >= 10, 60000);
        QVERIFY(allClosed());
    }

    void slowReadersCannotHoldAWorker_data() {
        QTest::addColumn<int>("receiveBuffer");
        QTest::addColumn<int>("bytesPerTick");
        QTest::newRow("reads a few bytes, then nothing") << 4096 << 0;
        // Never still for long, so it never stalls outright, at a rate that
        // would take seven minutes for the corpus.
        QTest::newRow("reads 8 KiB every 500 ms") << 64 * 1024 << 8 * 1024;
    }

    // A client that takes a big reply too slowly is dropped, and the only
    // worker answers others again.
    void slowReadersCannotHoldAWorker() {
        QFETCH(int, receiveBuffer);
        QFETCH(int, bytesPerTick);
        ServiceProcess service;
        QVERIFY2(service.start(kFullCorpus, kData, {QStringLiteral("--threads"), QStringLiteral("1")}),
                 qPrintable(service.log()));
        const QUrl base(service.baseUrl());
        const qint64 wholeReply = QFileInfo(kFullCorpus).size();

        TricklingReader slow(base, "/api/corpus/poems.json", receiveBuffer);
        QVERIFY(slow.connected());
        QTRY_VERIFY_WITH_TIMEOUT((slow.take(64), slow.received() > 0 || slow.ended()), 60000);
        QVERIFY(!slow.ended());
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            if (bytesPerTick > 0)
                slow.take(bytesPerTick);
        });
        trickle.start(500);

        // The reply is under way on the only worker; another client is
        // answered once the slow one is let go, not once it finishes.
        RawRequest normal(base, "/api/corpus/manifest");
        QTRY_VERIFY_WITH_TIMEOUT(normal.finished(), 120000);
        QCOMPARE(normal.status(), 200);

        // The slow client was hung up on part way: what the kernel already
        // held still arrives, then the end.
        trickle.stop();
        for (int round = 0; round < 100000 && !slow.ended(); ++round) {
            slow.take(16 * 1024);
            if (!slow.ended())
                QTest::qWait(1);
        }
        QVERIFY(slow.ended());
        QVERIFY2(slow.received() < wholeReply,
                 qPrintable(QStringLiteral("%1 of %2 bytes").arg(slow.received()).arg(wholeReply)));

        // A client that reads as it should gets the whole of it, though it
        // is far more than the socket takes in one go.
        HttpClient client;
        const HttpReply corpus =
            client.get(serviceUrl(service.baseUrl(), QStringLiteral("/api/corpus/poems.json")));
        QCOMPARE(corpus.status, 200);
        QCOMPARE(corpus.body.size(), wholeReply);
    }

    // Requests sent back to back on one connection, before any answer, are
    // each answered once, in order.
    void answersPipelinedRequestsInOrder() {
        ServiceProcess service;
        QVERIFY2(service.start(kCorpus, kData), qPrintable(service.log()));
        const QUrl base(service.baseUrl());
        QTcpSocket socket;
        QByteArray received;
        bool closed = false;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
        socket.connectToHost(base.host(), quint16(base.port()));
        socket.write("GET /api/corpus/manifest HTTP/1.1\r\nHost: a\r\n\r\n"
                     "GET /api/poem-notes?slug=jingyesi&lang=en HTTP/1.1\r\nHost: a\r\n\r\n"
                     "GET /api/nothing-here HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(closed, 20000);
        QList<int> statuses;
        for (qsizetype at = received.indexOf("HTTP/1.1 "); at >= 0;
             at = received.indexOf("HTTP/1.1 ", at + 1))
            statuses << received.mid(at + 9, 3).toInt();
        QCOMPARE(statuses, (QList<int>{200, 200, 404}));
        QVERIFY(received.contains("Quiet Night Thoughts"));
    }

    void warmRequestsAreAnsweredWhileColdSynthesesQueue() {
        ServiceProcess service;
        // Two workers: before cold syntheses waited aside, two of them were
        // enough to stop everything else.
        QVERIFY2(service.start(kCorpus, kData, {QStringLiteral("--threads"), QStringLiteral("2")}),
                 qPrintable(service.log()));
        const QUrl base(service.baseUrl());

        std::vector<std::unique_ptr<RawRequest>> cold;
        for (int i = 0; i < 8; ++i)
            cold.push_back(std::make_unique<RawRequest>(base, coldSpeech(i)));
        const auto pendingCold = [&] {
            int pending = 0;
            for (const auto& request : cold)
                pending += request->status() == 0 ? 1 : 0;
            return pending;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pendingCold() < 8, 60000);

        // The one finished is warm now; the others are queued or synthesising.
        // Each takes a fair part of a second; answers from memory or the
        // cache take milliseconds, so they must all come back while most of
        // the cold ones still wait.
        int done = -1;
        for (int i = 0; i < 8; ++i)
            if (cold[size_t(i)]->status() != 0)
                done = i;
        const QByteArray warmTargets[] = {"/api/corpus/manifest", "/api/poem-notes?slug=jingyesi&lang=en",
                                          "/zh-cn/poems/jingyesi/", coldSpeech(done)};
        std::vector<std::unique_ptr<RawRequest>> warm;
        for (const QByteArray& target : warmTargets)
            warm.push_back(std::make_unique<RawRequest>(base, target));
        const auto warmDone = [&] {
            for (const auto& request : warm)
                if (request->status() == 0)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(warmDone(), 120000);
        QVERIFY2(pendingCold() >= 4, qPrintable(QStringLiteral("only %1 cold left").arg(pendingCold())));
        for (const auto& request : warm)
            QCOMPARE(request->status(), 200);

        QTRY_COMPARE_WITH_TIMEOUT(pendingCold(), 0, 120000);
        for (const auto& request : cold)
            QCOMPARE(request->status(), 200);
    }

    // Stopping does not work through the syntheses still queued: their
    // clients are told the service is stopping (or hung up on) and the
    // service exits. The one synthesising when the signal came may finish.
    void stoppingDropsQueuedSyntheses() {
        ServiceProcess service;
        QVERIFY2(service.start(kCorpus, kData, {QStringLiteral("--threads"), QStringLiteral("2")}),
                 qPrintable(service.log()));
        const QUrl base(service.baseUrl());
        std::vector<std::unique_ptr<RawRequest>> cold;
        for (int i = 0; i < 8; ++i)
            cold.push_back(std::make_unique<RawRequest>(base, coldSpeech(100 + i)));
        const auto unanswered = [&] {
            QList<int> left;
            for (int i = 0; i < 8; ++i)
                if (!cold[size_t(i)]->finished())
                    left << i;
            return left;
        };
        // One answered: the others have all arrived and wait their turns.
        QTRY_VERIFY_WITH_TIMEOUT(unanswered().size() < 8, 120000);
        const QList<int> queued = unanswered();

        QVERIFY2(service.stop(120000), qPrintable(service.log()));
        QTRY_VERIFY_WITH_TIMEOUT(unanswered().isEmpty(), 30000);
        int spoken = 0;
        for (int i : queued) {
            const int status = cold[size_t(i)]->status();
            QVERIFY2(status == 200 || status == 503 || (status == 0 && cold[size_t(i)]->closed()),
                     qPrintable(QString::number(status)));
            spoken += status == 200 ? 1 : 0;
        }
        // The one synthesising at the signal, and one that may have
        // started between the count and the signal.
        QVERIFY2(spoken <= 2,
                 qPrintable(QStringLiteral("%1 of %2 queued were spoken").arg(spoken).arg(queued.size())));
    }
};

QTEST_GUILESS_MAIN(ServiceLoadTest)
#include "service_load_test.moc"
