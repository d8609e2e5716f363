#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// Desktop implementation of the speech cache: files under
// $XDG_CACHE_HOME/velmo/velmo_tts_cache, downloads through Qt Network. File
// writes and trims run in order on one background thread; the UI thread only
// looks files up and reads the small timing files.

QString ttsCacheDir();

std::optional<QString> getCachedTtsAudioPathImpl(const QString& key);
QCoro::Task<std::optional<QString>> downloadAndCacheTtsAudioImpl(QString key, QString url);
std::optional<QByteArray> readCachedTtsTimingsImpl(const QString& key);
void writeCachedTtsTimingsImpl(const QString& key, const QByteArray& text);

// Audio of this many bytes or fewer is an error page or a truncated answer, never speech.
inline constexpr qint64 kMinTtsAudioBytes = 201;

struct TtsCacheLimits {
    qint64 threshold = 314572800; // 300 MiB: trimming starts above this
    qint64 target = 251658240;    // 240 MiB: trimming stops at or below this
};

struct TtsTrimResult {
    qint64 totalBefore = 0;
    qint64 totalAfter = 0;
    QStringList deleted; // file names of the audio removed, oldest first
};

// Removes the oldest audio (and the timing file of the same key) until the
// ".mp3" files of dir fit the limits. Synchronous; errors end it quietly.
TtsTrimResult trimTtsCacheDir(const QString& dir, TtsCacheLimits limits = {});

// The longest a speech download may take, 25 s; tests shorten it.
void setTtsDownloadTimeout(std::chrono::milliseconds limit);
// Blocks until every file write and trim started so far has finished.
void waitForTtsCacheFileWork();

} // namespace velmo
