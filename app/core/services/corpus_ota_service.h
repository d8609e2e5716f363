#pragma once

#include "app/core/models/corpus_ota_result.h"
#include "app/core/models/poem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// New poems without a new release: a small manifest decides whether the whole
// corpus is downloaded; a download is parsed on a worker thread, cached as
// received and its version saved. Nothing here throws; every failure is a
// result with updated = false.
class CorpusOtaService {
public:
    // Asks the service for its manifest and downloads the corpus when it is
    // newer, when a version was saved before, or when force is set.
    static QCoro::Task<CorpusOtaResult> checkAndUpdate(qsizetype currentCount, bool force);

    // The cached corpus, parsed on a worker thread (possibly empty); nothing
    // without a usable cache.
    static QCoro::Task<std::optional<QList<Poem>>> loadCachedPoems();

    // The first `records` poems of a cache of at least kHeadFromBytes, read
    // and parsed without the rest of the file, so that a large corpus shows
    // its first poems while loadCachedPoems reads the whole. Nothing for a
    // smaller cache, a missing one, or one whose opening does not parse.
    static QCoro::Task<std::optional<QList<Poem>>> loadCachedHead(qsizetype records);
    // About 20,000 poems: below this the whole cache is parsed in the time of a head.
    static constexpr qint64 kHeadFromBytes = 24 << 20;

    // The version of the cached corpus, or "bundled".
    static QString getSavedVersion();

    // Lets go of a corpus on a worker thread: freeing a large one takes the
    // UI thread many frames. Call it with the last reference, e.g. a replaced corpus.
    static void releaseOnWorker(QList<Poem> poems);

    // The longest the manifest (8 s) and the corpus (30 s) may take; tests shorten them.
    static void setTimeouts(std::chrono::milliseconds manifest, std::chrono::milliseconds corpus);

    // Bodies shorter than this are error pages or truncated, never a corpus.
    static constexpr qsizetype kMinCorpusBytes = 1000;
};

} // namespace velmo
