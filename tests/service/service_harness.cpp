/*
 * Runs the service binary as a child process on a port it picks itself, with a private temporary
 * cache directory, and learns its address by scanning stderr for the "listening on" line.
 * ServiceProcess keeps every byte of stderr in one buffer that start, stop and log all append to,
 * so log() returns the whole output so far. baseUrl() is only meaningful after start() returns
 * true, and the destructor stops the process. HttpClient runs each request to completion in a
 * local event loop and copies the reply into an HttpReply. serviceUrl encodes query pairs with
 * formValue, its own form encoder.
 */
#include "service_harness.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

ServiceProcess::ServiceProcess() = default;

ServiceProcess::~ServiceProcess() {
    stop();
}

bool ServiceProcess::start(const QString& corpus, const QString& dataDir, const QStringList& extra) {
    // Port 0 leaves the choice of port to the service, so the real address is known only from its
    // log line.
    QStringList args{QStringLiteral("--port"),  QStringLiteral("0"),
                     QStringLiteral("--cache"), _cache.path(),
                     QStringLiteral("--data"),  dataDir};
    if (!corpus.isEmpty())
        args << QStringLiteral("--corpus") << corpus;
    args << extra;
    _process.setProgram(QStringLiteral(VELMO_SERVICE_BIN));
    _process.setArguments(args);
    _process.start();
    if (!_process.waitForStarted(10000))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    const QDeadlineTimer deadline(20000);
    // Polls in 200 ms slices for up to 20 s, matching the whole buffer each time because the line
    // may arrive split across reads; if the process exits first, start returns false.
    while (!deadline.hasExpired() && _process.state() == QProcess::Running) {
        _process.waitForReadyRead(200);
        _stderr += _process.readAllStandardError();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(_stderr));
        if (match.hasMatch()) {
            _baseUrl = match.captured(1);
            return true;
        }
    }
    return false;
}

bool ServiceProcess::stop(int waitMs) {
    if (_process.state() == QProcess::NotRunning)
        return false;
    _process.terminate();
    bool clean = _process.waitForFinished(waitMs);
    // If terminate is not honoured in time the process is killed, and the result is then false.
    if (!clean) {
        _process.kill();
        _process.waitForFinished(5000);
    }
    // Shutdown messages are collected too, so log() after stop includes them.
    _stderr += _process.readAllStandardError();
    return clean && _process.exitStatus() == QProcess::NormalExit && _process.exitCode() == 0;
}

QString ServiceProcess::log() {
    // waitForReadyRead waits on the current read channel, so stderr must be selected first.
    _process.setReadChannel(QProcess::StandardError);
    _process.waitForReadyRead(100);
    _stderr += _process.readAllStandardError();
    return QString::fromUtf8(_stderr);
}

HttpReply HttpClient::get(const QUrl& url, const QHash<QByteArray, QByteArray>& headers) {
    return run(url, headers, false);
}

HttpReply HttpClient::head(const QUrl& url) {
    return run(url, {}, true);
}

HttpReply HttpClient::run(const QUrl& url, const QHash<QByteArray, QByteArray>& headers, bool head) {
    QNetworkRequest request(url);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.setRawHeader(it.key(), it.value());
    request.setTransferTimeout(60000);
    QNetworkReply* reply = head ? _manager.head(request) : _manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks until the reply finishes; the 60 s transfer timeout keeps a stalled transfer from
    // hanging the test forever.
    loop.exec();

    HttpReply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        result.headers.insert(pair.first.toLower(), pair.second);
    // A status of 0 means no HTTP status arrived, as with a refused connection or a timeout.
    result.networkError = result.status == 0;
    reply->deleteLater();
    return result;
}

QByteArray formValue(const QString& value) {
    QByteArray out;
    for (const char ch : value.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        // Unreserved characters stay literal, a space becomes "+", and every other UTF-8 byte is
        // escaped, so "é" (C3 A9) becomes "%C3%A9".
        if (QByteArrayView("-_.!~*'()").contains(char(b)) || (b >= '0' && b <= '9') ||
            (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
            out += char(b);
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            // number(10, 16) gives "a", which becomes "A" and then "0A" after padding.
            out += QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        }
    }
    return out;
}

QUrl serviceUrl(const QString& base, const QString& path, const QList<QPair<QString, QString>>& query) {
    // Base and path are used as given; only query keys and values are encoded.
    QByteArray url = base.toUtf8() + path.toUtf8();
    for (qsizetype i = 0; i < query.size(); ++i) {
        url += i == 0 ? '?' : '&';
        url += formValue(query[i].first) + '=' + formValue(query[i].second);
    }
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}
