/*
 * Keeps speech audio and word-timing files in one cache directory, one set per chunk key. A
 * download first looks for a stored file, then joins any download already running for the same
 * key, and otherwise fetches through a shared network manager. The fetched body is written to a
 * temporary file and renamed onto the key's .mp3 path on a single-thread file pool, and a trim is
 * queued behind it. Timing files are read on the calling thread but written on the same pool, so
 * writes and trims run one after another in the order they were queued.
 */
#include "app/core/utils/tts_disk_cache_io.h"

#include "app/core/models/record_limits.h"
#include "app/core/utils/http_fetch.h"
#include "app/core/utils/pending_result.h"
#include "app/core/utils/reply_wait.h"
#include "engine/future_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace velmo {

namespace {

// Read when each download starts waiting for its reply; setTtsDownloadTimeout replaces it.
std::chrono::milliseconds g_downloadTimeout{25000};

// One thread for the cache's file work: writes and trims run in order and
// never race each other.
QThreadPool& ioPool() {
    // Created once and never deleted. An expiry timeout of -1 keeps the single thread alive
    // between tasks, so it does not exit when idle.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

QNetworkAccessManager* network() {
    // The QPointer becomes null if the application object destroys the manager; the next call then
    // makes a new one, parented to the application.
    static QPointer<QNetworkAccessManager> nam;
    if (!nam)
        nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}

QString audioPath(const QString& dir, const QString& key) {
    // For dir "/c" and key "ab" the result is "/c/ab.mp3".
    return dir + QLatin1Char('/') + key + QStringLiteral(".mp3");
}

// Writes bytes to tmpPath, flushed to the disk, then moves it onto finalPath in
// one step (replacing what was there).
bool writeThenRename(const QString& tmpPath, const QString& finalPath, const QByteArray& bytes) {
    // Any failing step returns false and leaves finalPath untouched. The fsync puts the data on
    // disk before the final name can point at it.
    if (!QDir().mkpath(QFileInfo(finalPath).absolutePath()))
        return false;
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (tmp.write(bytes) != bytes.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0)
        return false;
    tmp.close();
    std::error_code ec;
    // std::filesystem::rename replaces an existing target. Its error_code overload reports failure
    // through ec instead of throwing.
    std::filesystem::rename(QFile::encodeName(tmpPath).toStdString(),
                            QFile::encodeName(finalPath).toStdString(), ec);
    return !ec;
}

// The download itself: status 200 and more than 200 bytes within the limit.
QCoro::Task<std::optional<QString>> fetchAndStore(QString key, QString url) {
    QNetworkRequest request{QUrl(url)};
    QPointer<QNetworkReply> reply = network()->get(request);
    limitDownloadSize(reply, limits::kMaxSpeechBytes);
    // A false result means the timeout passed before the reply finished; that case is handled
    // after the null check.
    const bool finished = co_await replyFinished(reply, g_downloadTimeout);
    // If the reply object is gone after the wait, there is nothing to read or to delete.
    if (!reply)
        co_return std::nullopt;
    // From here on, every return path schedules the reply for deletion with deleteLater, including
    // the abort and the error returns.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply.data(), [](QNetworkReply* r) { r->deleteLater(); });
    if (!finished) {
        // A timed-out reply is aborted so that the transfer stops before the reply is released.
        reply->abort();
        co_return std::nullopt;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    const QByteArray body = reply->readAll();
    // kMinTtsAudioBytes is 201, so a body of 200 bytes or fewer is rejected; the cache lookup uses
    // the same bound.
    if (body.size() < kMinTtsAudioBytes)
        co_return std::nullopt;

    const QString dir = ttsCacheDir();
    const QString target = audioPath(dir, key);
    const QString tmp = dir + QLatin1Char('/') + key + QStringLiteral(".tmp.mp3");
    // untilFinished suspends this coroutine until the pool task returns, so the calling thread is
    // not blocked by the disk write.
    const bool stored =
        co_await engine::untilFinished(QtConcurrent::run(&ioPool(), writeThenRename, tmp, target, body));
    if (!stored)
        co_return std::nullopt;
    // Detached: the caller has its file now; the cache shrinks behind it.
    (void)QtConcurrent::run(&ioPool(), [dir] { trimTtsCacheDir(dir); });
    co_return target;
}

// Downloads in flight by key: a second request for the same chunk (the
// prefetch, then the chunk's own turn) waits for the first instead of writing
// the same temporary file at the same time.
using Flight = PendingResult<std::optional<QString>>;
QHash<QString, std::shared_ptr<Flight>>& flights() {
    static QHash<QString, std::shared_ptr<Flight>> map;
    return map;
}

} // namespace

QString ttsCacheDir() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/velmo_tts_cache");
}

// Only the file's size is checked; its contents are not examined.
std::optional<QString> getCachedTtsAudioPathImpl(const QString& key) {
    const QString path = audioPath(ttsCacheDir(), key);
    const QFileInfo info(path);
    if (info.isFile() && info.size() >= kMinTtsAudioBytes)
        return path;
    return std::nullopt;
}

// Key and url are taken by value, so they stay alive across the coroutine's suspensions.
QCoro::Task<std::optional<QString>> downloadAndCacheTtsAudioImpl(QString key, QString url) {
    if (auto cached = getCachedTtsAudioPathImpl(key))
        co_return cached;
    // A second caller copies the shared pointer, which keeps the Flight alive after the first
    // caller removes the entry. It then waits for the result the first caller sets.
    if (auto it = flights().constFind(key); it != flights().cend()) {
        std::shared_ptr<Flight> flight = it.value();
        co_return co_await *flight;
    }
    auto flight = std::make_shared<Flight>();
    // Inserted before the first suspension, so every request for this key made during the download
    // finds the entry.
    flights().insert(key, flight);
    const std::optional<QString> result = co_await fetchAndStore(key, url);
    // The entry is removed before the result is published. A later request therefore either finds
    // the stored file or, after a failure, starts a fresh download.
    flights().remove(key);
    flight->set(result);
    co_return result;
}

std::optional<QByteArray> readCachedTtsTimingsImpl(const QString& key) {
    QFile f(ttsCacheDir() + QLatin1Char('/') + key + QStringLiteral(".timings.json"));
    // QFile::size is 0 for a missing file, so a missing file fails before any open is attempted. A
    // 5-byte file counts as absent and a 6-byte one is returned.
    if (f.size() <= 5 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = f.readAll();
    // Checked again because the file may have changed between the size call and the read.
    if (text.size() <= 5)
        return std::nullopt;
    return text;
}

void writeCachedTtsTimingsImpl(const QString& key, const QByteArray& text) {
    const QString base = ttsCacheDir() + QLatin1Char('/') + key;
    (void)QtConcurrent::run(&ioPool(), [base, text] {
        writeThenRename(base + QStringLiteral(".timings.tmp"), base + QStringLiteral(".timings.json"), text);
    });
}

TtsTrimResult trimTtsCacheDir(const QString& dir, TtsCacheLimits limits) {
    struct Entry {
        QString name;
        qint64 size;
        QDateTime modified;
    };
    TtsTrimResult result;
    QList<Entry> files;
    // Hidden files are listed as well; timing files are skipped by the suffix check below and
    // never count toward the totals.
    const QFileInfoList infos = QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : infos) {
        // Left-over ".tmp.mp3" files count too, so they are removed in turn.
        if (!info.fileName().endsWith(QStringLiteral(".mp3")))
            continue;
        result.totalBefore += info.size();
        files.append(Entry{info.fileName(), info.size(), info.lastModified()});
    }
    qint64 total = result.totalBefore;
    // With the default limits, 310 MiB of audio is trimmed, oldest first, until at most 240 MiB
    // remains. At 290 MiB nothing is removed.
    if (total > limits.threshold) {
        // stable_sort keeps the directory listing order for files with equal modification times.
        std::stable_sort(files.begin(), files.end(),
                         [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
        QDir d(dir);
        for (const Entry& e : std::as_const(files)) {
            if (total <= limits.target)
                break;
            if (d.remove(e.name))
                result.deleted.append(e.name);
            // chopped(4) drops ".mp3", leaving the key whose timing file is removed along with the
            // audio.
            const QString key = e.name.chopped(4);
            d.remove(key + QStringLiteral(".timings.json"));
            // The size is subtracted whether or not the removal succeeded, so each file is visited
            // at most once and the loop ends.
            total -= e.size;
        }
    }
    result.totalAfter = total;
    return result;
}

void setTtsDownloadTimeout(std::chrono::milliseconds limit) {
    g_downloadTimeout = limit;
}

void waitForTtsCacheFileWork() {
    // Waits only for tasks queued on the file pool, not for network downloads.
    ioPool().waitForDone();
}

} // namespace velmo
