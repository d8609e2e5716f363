/*
 * Keeps each synthesis as two files in one directory, named from a hashed key. prepare must
 * succeed first, because every other method does nothing while _ready is false. read returns an
 * entry only when both files are present and non-empty, and it refreshes the audio file's age.
 * write replaces each file through QSaveFile. trimIfNeeded totals the entries by audio file and
 * deletes the oldest under a mutex.
 */
#include "speech_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <vector>

namespace velmo::service {

namespace {

const QLatin1StringView kAudioSuffix(".mp3");
const QLatin1StringView kTimingsSuffix(".timings.json");

std::optional<QByteArray> readWhole(const QString& path, bool touch) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (touch) {
        // Refresh the age used by trimming, but not on every hit.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // This writes only when the stamp is over ten minutes old, so repeated hits don't write
        // metadata each time.
        if (file.fileTime(QFileDevice::FileModificationTime).secsTo(now) > 600)
            file.setFileTime(now, QFileDevice::FileModificationTime);
    }
    return bytes;
}

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // cancelWriting leaves any earlier file at the path untouched.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

SpeechCache::SpeechCache(QString directory, qint64 maxBytes)
    : _directory(std::move(directory)), _maxBytes(maxBytes) {}

bool SpeechCache::prepare(QString* error) {
    // mkpath also succeeds when the directory already exists, so the writability check is what
    // rejects a read-only one.
    _ready = QDir().mkpath(_directory) && QFileInfo(_directory).isWritable();
    if (!_ready && error)
        *error = QStringLiteral("speech cache directory %1 is not writable").arg(_directory);
    return _ready;
}

QString SpeechCache::keyFor(const QString& voice, const QString& text) {
    // Keys are the first 32 hex digits, which is 128 bits of the digest.
    const QByteArray material = QByteArrayLiteral("v1|") + voice.toUtf8() + '|' + text.toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex().left(32));
}

std::optional<SpeechEntry> SpeechCache::read(const QString& key) const {
    if (!_ready)
        return std::nullopt;
    const QDir dir(_directory);
    std::optional<QByteArray> mp3 = readWhole(dir.filePath(key + kAudioSuffix), true);
    // An empty file counts as a miss, the same as a missing one.
    if (!mp3 || mp3->isEmpty())
        return std::nullopt;
    std::optional<QByteArray> timings = readWhole(dir.filePath(key + kTimingsSuffix), false);
    if (!timings || timings->isEmpty())
        return std::nullopt;
    return SpeechEntry{std::move(*mp3), std::move(*timings)};
}

bool SpeechCache::write(const QString& key, const SpeechEntry& entry) {
    if (!_ready)
        return false;
    const QDir dir(_directory);
    // The && stops the audio write if the timings write fails.
    return writeAtomically(dir.filePath(key + kTimingsSuffix), entry.timingsJson) &&
           writeAtomically(dir.filePath(key + kAudioSuffix), entry.mp3);
}

void SpeechCache::trimIfNeeded() {
    if (!_ready)
        return;
    // Only trims are serialised; reads and writes may run alongside and change files while they
    // are listed.
    std::lock_guard lock(_trimMutex);
    struct Item {
        QString audioPath;
        QString timingsPath;
        qint64 bytes;
        QDateTime modified;
    };
    const QDir dir(_directory);
    std::vector<Item> items;
    qint64 total = 0;
    const QFileInfoList audio = dir.entryInfoList({QStringLiteral("*.mp3")}, QDir::Files);
    for (const QFileInfo& info : audio) {
        const QString key = info.fileName().chopped(kAudioSuffix.size());
        const QFileInfo timings(dir.filePath(key + kTimingsSuffix));
        // A missing timings file counts as zero bytes, and timings files without audio are never
        // counted or removed.
        const qint64 bytes = info.size() + (timings.exists() ? timings.size() : 0);
        total += bytes;
        items.push_back({info.filePath(), timings.filePath(), bytes, info.lastModified()});
    }
    if (total <= _maxBytes)
        return;
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.modified < b.modified; });
    // Divides before multiplying, so 268435456 bytes gives 26843545 * 8 = 214748360.
    const qint64 target = _maxBytes / 10 * 8;
    for (const Item& item : items) {
        if (total <= target)
            break;
        // Removal results are ignored; the total drops even if a delete failed.
        QFile::remove(item.audioPath);
        QFile::remove(item.timingsPath);
        total -= item.bytes;
    }
}

} // namespace velmo::service
