#include "app/core/utils/corpus_cache_io.h"

#include "app/core/models/corpus_loader.h"
#include "engine/future_wait.h"
#include "engine/large_buffers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>

namespace velmo {

namespace {

// Corpus work checks for quit between slices this large.
constexpr qint64 kSlice = 4 << 20;

std::optional<QByteArray> readWhole(const QString& path) {
    const CorpusWorkScope working;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size >= (qint64(1) << 31))
        return std::nullopt;
    // Room past the end lets the parser read the text in place rather than
    // copy hundreds of megabytes first.
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + corpusParsePadding());
    bytes.resize(qsizetype(size));
    engine::preferHugePages(bytes.data(), size_t(size));
    // Straight into place, a slice at a time. The cache is replaced by a
    // rename, never rewritten in place: the open file keeps its size.
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (corpusWorkCancelled())
            return std::nullopt;
        const qint64 got = file.read(bytes.data() + done, std::min<qint64>(kSlice, bytes.size() - done));
        if (got <= 0)
            break;
        done += qsizetype(got);
    }
    bytes.resize(done);
    if (file.error() != QFileDevice::NoError || !holdsMoreThan100Characters(bytes))
        return std::nullopt;
    return bytes;
}

// Under a temporary name, flushed, then renamed over the cache in one step.
void writeWhole(const QString& path, const QByteArray& utf8) {
    const CorpusWorkScope working;
    const QString tmp = path + QStringLiteral(".tmp");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (qint64 at = 0; at < utf8.size(); at += kSlice) {
        const qint64 n = std::min<qint64>(kSlice, utf8.size() - at);
        // On quit the cache keeps what it had.
        if (corpusWorkCancelled() || file.write(utf8.constData() + at, n) != n) {
            file.close();
            QFile::remove(tmp);
            return;
        }
    }
    if (!file.flush()) {
        file.close();
        QFile::remove(tmp);
        return;
    }
    file.close();
    // rename(2) replaces the target in one step; QFile::rename would not overwrite.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(tmp);
}

} // namespace

bool holdsMoreThan100Characters(const QByteArray& utf8) {
    // Every code unit takes at most three bytes, so anything longer is surely
    // long enough; only short files need decoding.
    if (utf8.size() > 300)
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(utf8);
    return !decoder.hasError() && text.size() > 100;
}

// Hundreds of megabytes are read and written on a worker: the UI thread
// only waits for the result.
QCoro::Task<std::optional<QByteArray>> readCachedCorpusJsonImpl(QString path) {
    co_return co_await engine::untilFinished(QtConcurrent::run(readWhole, path));
}

QCoro::Task<> writeCachedCorpusJsonImpl(QString path, QByteArray utf8) {
    // The text is handed to the worker, not copied: were the UI thread left
    // holding the last reference, giving back hundreds of megabytes would
    // stall it for a frame or more. (No capturing lambda here: this compiler
    // destroys a temporary made in a co_await expression twice.)
    co_await engine::untilFinished(QtConcurrent::run(writeWhole, path, std::move(utf8)));
}

} // namespace velmo
