#pragma once

#include "speech_synth.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmo::service {

// One timed word: start and duration in milliseconds from the start of the
// audio, the word as it appears in the text and, for a Han character read out
// through a romanization, the reading spoken ("" for none).
struct TimingEntry {
    qint64 t = 0;
    qint64 d = 0;
    QString s;
    QString r;
};

// Han ideographs (all CJK blocks, compatibility forms and 〇): each one is
// timed on its own so the karaoke highlight moves character by character.
bool isHanCodePoint(char32_t c);

// Turns espeak-ng's word events into one entry per Han character and one per
// run of other letters or digits; punctuation, spaces and symbols get none.
// espeak may report several characters as one word, or skip one: the time up
// to the next event is then shared evenly by the characters in between. Each
// entry lasts until the next one starts, the last one to the end of the audio,
// so the timings cover exactly the audio they belong to.
std::vector<TimingEntry> buildWordTimings(const QString& text, const std::vector<WordEvent>& events,
                                          int sampleRate, qint64 totalSamples);

// The words of `text` that buildWordTimings times, in order.
QStringList timedWords(const QString& text);

// {"timings":[{"t":…,"d":…,"s":"…"}, …]}, with "r" on the entries that have a reading.
QByteArray timingsToJson(const std::vector<TimingEntry>& timings);

} // namespace velmo::service
