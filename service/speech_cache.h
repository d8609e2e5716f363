#pragma once

#include <QByteArray>
#include <QString>
#include <mutex>
#include <optional>

namespace velmo::service {

// The audio of one synthesis and the word timings taken from it. They are
// stored and served together: espeak-ng is not bit-identical between runs,
// so timings from another run would not match the audio.
struct SpeechEntry {
    QByteArray mp3;
    QByteArray timingsJson;
};

// Disk cache: <key>.mp3 and <key>.timings.json per synthesis, each written
// under a temporary name and renamed into place. The oldest entries are
// removed once the directory outgrows its bound.
class SpeechCache {
public:
    SpeechCache(QString directory, qint64 maxBytes);

    // False when the directory cannot be created; the service then answers
    // from fresh syntheses only.
    bool prepare(QString* error);
    const QString& directory() const { return _directory; }

    // The key depends on the voice, not the requested code: codes that share
    // a voice share entries, and unknown codes cannot fill the disk with copies.
    static QString keyFor(const QString& voice, const QString& text);

    // Both files must be there; a hit counts as a use for trimming.
    std::optional<SpeechEntry> read(const QString& key) const;
    // Timings first, audio last: a key counts as cached only once its audio
    // exists, so a reader never sees audio without timings.
    bool write(const QString& key, const SpeechEntry& entry);
    // Removes least recently used entries until at most 80 % of the bound is used.
    void trimIfNeeded();

private:
    QString _directory;
    qint64 _maxBytes;
    bool _ready = false;
    std::mutex _trimMutex;
};

} // namespace velmo::service
