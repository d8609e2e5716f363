#include "app/core/utils/corpus_cache_io.h"

#include "app/core/models/corpus_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <chrono>
#include <cstdio>
#include <qcoro/qcorotimer.h>

namespace velmo {

namespace {

// About a millisecond of disk work per slice on a desktop machine.
constexpr qint64 kSlice = 1 << 20;

QCoro::Task<> yieldToEventLoop() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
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

QCoro::Task<std::optional<QByteArray>> readCachedCorpusJsonImpl(QString path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QByteArray bytes;
    const qint64 size = file.size();
    // Room past the end lets the parser read the text in place rather than
    // copy hundreds of megabytes first.
    if (size > 0 && size < (qint64(1) << 31))
        bytes.reserve(qsizetype(size) + corpusParsePadding());
    for (;;) {
        const QByteArray slice = file.read(kSlice);
        if (slice.isEmpty())
            break;
        bytes += slice;
        co_await yieldToEventLoop();
    }
    if (file.error() != QFileDevice::NoError || !holdsMoreThan100Characters(bytes))
        co_return std::nullopt;
    co_return bytes;
}

QCoro::Task<> writeCachedCorpusJsonImpl(QString path, QByteArray utf8) {
    const QString tmp = path + QStringLiteral(".tmp");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return;
    for (qint64 at = 0; at < utf8.size(); at += kSlice) {
        const qint64 n = std::min<qint64>(kSlice, utf8.size() - at);
        if (file.write(utf8.constData() + at, n) != n) {
            file.close();
            QFile::remove(tmp);
            co_return;
        }
        co_await yieldToEventLoop();
    }
    if (!file.flush()) {
        file.close();
        QFile::remove(tmp);
        co_return;
    }
    file.close();
    // rename(2) replaces the target in one step; QFile::rename would not overwrite.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(tmp);
}

} // namespace velmo
