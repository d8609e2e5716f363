/*
 * Fixes where the corpus cache lives and forwards reads and writes to the desktop implementations,
 * which work on that file on a worker thread.
 */
#include "app/core/utils/corpus_cache.h"

#include "app/core/utils/corpus_cache_io.h"

#include <QStandardPaths>

namespace velmo {

// This is the same "velmo" folder that documentsDirectory builds, so the cache sits beside the
// saved posters.
QString corpusCachePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/velmo/velmo_poems_corpus_ota.json");
}

QCoro::Task<std::optional<QByteArray>> readCachedCorpusJson() {
    return readCachedCorpusJsonImpl(corpusCachePath());
}

QCoro::Task<> writeCachedCorpusJson(QByteArray utf8) {
    return writeCachedCorpusJsonImpl(corpusCachePath(), std::move(utf8));
}

} // namespace velmo
