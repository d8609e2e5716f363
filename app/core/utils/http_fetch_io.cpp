#include "app/core/utils/http_fetch_io.h"

#include "app/core/utils/reply_wait.h"
#include "engine/future_wait.h"
#include "engine/large_buffers.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace velmo {

namespace {

QNetworkAccessManager* network() {
    static QPointer<QNetworkAccessManager> nam;
    if (!nam)
        nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}

// Deletes the reply when the fetch ends, unless it went first (its manager
// is destroyed at exit with the replies still running).
struct ReplyOwner {
    QPointer<QNetworkReply> reply;
    ~ReplyOwner() {
        if (reply)
            reply->deleteLater();
    }
};

std::optional<int> statusOf(const QNetworkReply& reply) {
    const QVariant v = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

QString seconds(std::chrono::milliseconds ms) {
    return QString::number(double(ms.count()) / 1000.0, 'g', 6) + QStringLiteral(" s");
}

constexpr const char* kTooLarge = "velmoDownloadTooLarge";

// A body this large or larger is joined on a worker.
constexpr qint64 kJoinOnWorkerFrom = qint64(1) << 20;

QByteArray joinParts(QByteArrayList parts, qint64 total) {
    QByteArray all;
    all.reserve(qsizetype(total));
    engine::preferHugePages(all.data(), size_t(total));
    for (QByteArray& part : parts) {
        all += part;
        part = QByteArray();
    }
    return all;
}

// The pieces of a large body are joined on a worker, where the new buffer's
// page faults and the release of the pieces stall nothing.
QCoro::Task<QByteArray> joined(QByteArrayList parts, qint64 total) {
    if (parts.size() == 1)
        co_return parts.takeFirst();
    if (total < kJoinOnWorkerFrom)
        co_return joinParts(std::move(parts), total);
    co_return co_await engine::untilFinished(QtConcurrent::run(joinParts, std::move(parts), total));
}

} // namespace

void limitDownloadSize(QNetworkReply* reply, qint64 maxBytes) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             reply->setProperty(kTooLarge, true);
                             reply->abort();
                         }
                     });
}

bool downloadTooLarge(const QNetworkReply& reply) {
    return reply.property(kTooLarge).toBool();
}

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes) {
    // A leading byte order mark is text like any other: it stays in the result.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QCoro::Task<std::optional<QString>> fetchTextUrlImpl(QString url, FetchLimits limits, bool* answered) {
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("accept", "application/json");
    QPointer<QNetworkReply> reply = network()->get(request);
    const ReplyOwner owner{reply};
    limitDownloadSize(reply, limits.maxBytes);

    // One timer per stage: connecting and sending, then waiting for the
    // response to begin. The overall timer runs from the start to the last byte.
    QTimer stage;
    stage.setSingleShot(true);
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&stage, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(&overall, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::requestSent, &stage,
                     [&stage, limits] { stage.start(limits.firstByte); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &stage, [&stage, r = reply.data()] {
        stage.stop();
        // Not worth reading a body we would throw away. Queued: an answer with
        // an empty body may already be finishing inside this signal.
        if (statusOf(*r).value_or(0) != 200)
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    stage.start(limits.connect);
    overall.start(limits.overall);

    co_await replyFinished(reply);
    if (answered)
        *answered = reply && statusOf(*reply).has_value();
    // A small answer can finish before its size is ever reported.
    if (!reply || reply->error() != QNetworkReply::NoError || statusOf(*reply) != 200 ||
        downloadTooLarge(*reply) || reply->bytesAvailable() > limits.maxBytes)
        co_return std::nullopt;
    co_return decodeUtf8Strict(reply->readAll());
}

QCoro::Task<HttpGetResult> httpGetImpl(QString url, std::chrono::milliseconds limit, qint64 maxBytes) {
    QPointer<QNetworkReply> reply = network()->get(QNetworkRequest{QUrl(url)});
    const ReplyOwner owner{reply};
    limitDownloadSize(reply, maxBytes);
    // Without a bound the network thread hands over a fast download faster than
    // the UI thread takes it, and the backlog is then worked off in one long turn.
    reply->setReadBufferSize(1 << 20);

    // The body is taken as it arrives, each piece as Qt handed it over, and
    // joined at the end. Copying a large corpus into one buffer here, piece
    // by piece, stalls this thread on every piece: each page of a fresh
    // buffer costs a fault when first written.
    QByteArrayList parts;
    qint64 received = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&parts, &received, r = reply.data()] {
        // The size limit aborts at the next progress report; until then the
        // excess is not kept.
        if (downloadTooLarge(*r))
            return;
        // Asked for exactly what is buffered, Qt hands over the piece it holds
        // instead of copying it (when it holds one: the usual case here).
        parts.append(r->read(r->bytesAvailable()));
        received += parts.constLast().size();
    });
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, r = reply.data()] {
        timedOut = true;
        r->abort();
    });
    timer.start(limit);

    co_await replyFinished(reply);
    HttpGetResult result;
    if (!reply) {
        result.error = QStringLiteral("request dropped");
        co_return result;
    }
    if (timedOut) {
        result.error = QStringLiteral("timed out after ") + seconds(limit);
        co_return result;
    }
    parts.append(reply->read(reply->bytesAvailable()));
    received += parts.constLast().size();
    if (downloadTooLarge(*reply) || received > maxBytes) {
        result.error = QStringLiteral("answer larger than %1 bytes").arg(maxBytes);
        co_return result;
    }
    result.status = statusOf(*reply);
    if (!result.status) {
        result.error = reply->errorString();
        co_return result;
    }
    // Any status other than a success is the server's answer, whatever error
    // Qt files it under (400, 407, 418, a redirect it would not follow ...).
    // A success whose transfer broke off after the status line is no answer.
    const bool success = *result.status >= 200 && *result.status < 300;
    if (reply->error() != QNetworkReply::NoError && success) {
        result.status.reset();
        result.error = reply->errorString();
        co_return result;
    }
    result.body = co_await joined(std::move(parts), received);
    co_return result;
}

} // namespace velmo
