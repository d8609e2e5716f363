/*
 * Public entry points for the TTS disk cache. Each one forwards its arguments unchanged to the
 * matching Impl function.
 */
#include "app/core/utils/tts_disk_cache.h"

#include "app/core/utils/tts_disk_cache_io.h"

namespace velmo {

std::optional<QString> getCachedTtsAudioPath(const QString& key) {
    return getCachedTtsAudioPathImpl(key);
}

// Only the download is asynchronous. The path lookup and both timing calls return at once.
QCoro::Task<std::optional<QString>> downloadAndCacheTtsAudio(QString key, QString url) {
    return downloadAndCacheTtsAudioImpl(std::move(key), std::move(url));
}

std::optional<QByteArray> readCachedTtsTimings(const QString& key) {
    return readCachedTtsTimingsImpl(key);
}

void writeCachedTtsTimings(const QString& key, const QByteArray& text) {
    writeCachedTtsTimingsImpl(key, text);
}

} // namespace velmo
