#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// A velmo-service process on a free loopback port with its own cache
// directory, for tests that talk to it over HTTP.
class ServiceProcess {
public:
    ServiceProcess();
    ~ServiceProcess();

    // Starts the binary with --port 0 and the given corpus and data; waits
    // until it reports its address. Extra arguments go last.
    bool start(const QString& corpus, const QString& dataDir, const QStringList& extra = {});
    // Sends SIGTERM and waits up to `waitMs` before killing it; true when it
    // exited on its own with status 0.
    bool stop(int waitMs = 10000);

    QString baseUrl() const { return _baseUrl; }
    QString cacheDir() const { return _cache.path(); }
    // Everything the process wrote to stderr so far.
    QString log();

private:
    QProcess _process;
    QTemporaryDir _cache;
    QString _baseUrl;
    QByteArray _stderr;
};

struct HttpReply {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    bool networkError = false;

    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
};

// Blocking requests through QNetworkAccessManager, the client the app uses.
class HttpClient {
public:
    HttpReply get(const QUrl& url, const QHash<QByteArray, QByteArray>& headers = {});
    HttpReply head(const QUrl& url);
    // Closes idle keep-alive connections, so a service being stopped need
    // not wait for them to time out.
    void dropConnections() { _manager.clearConnectionCache(); }

private:
    HttpReply run(const QUrl& url, const QHash<QByteArray, QByteArray>& headers, bool head);
    QNetworkAccessManager _manager;
};

// application/x-www-form-urlencoded value, written out independently of the
// service's own encoder: UTF-8, upper-case hex, space as "+".
QByteArray formValue(const QString& value);
// base + path + "?" + key=value pairs, already encoded.
QUrl serviceUrl(const QString& base, const QString& path, const QList<QPair<QString, QString>>& query = {});
