#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// The speech cache: one chunk's audio and word timings under its disk key.
// Every operation absorbs its own failures and answers "nothing".

// The stored audio of key, when a file of more than 200 bytes is there.
std::optional<QString> getCachedTtsAudioPath(const QString& key);
// The cached audio, else the audio downloaded from url and stored under key.
QCoro::Task<std::optional<QString>> downloadAndCacheTtsAudio(QString key, QString url);
// The stored timing response of key, when one longer than 5 bytes is there.
std::optional<QByteArray> readCachedTtsTimings(const QString& key);
// Stores a timing response; returns at once, the write happens behind the call.
void writeCachedTtsTimings(const QString& key, const QByteArray& text);

} // namespace velmo
