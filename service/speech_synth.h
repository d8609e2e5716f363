#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmo::service {

// Where espeak-ng started a word: the word's first character as a 0-based
// index into the text's code points, and the first sample of its audio.
struct WordEvent {
    int codePointIndex = 0;
    qint64 sample = 0;
};

struct Synthesis {
    std::vector<int16_t> pcm; // mono
    int sampleRate = 0;
    std::vector<WordEvent> words; // in speaking order
};

// espeak-ng keeps all its state in globals and is not thread-safe: every
// call goes through one process-wide mutex.
class SpeechSynth {
public:
    // Initialises espeak-ng once; false when its data cannot be found.
    static bool initialize(QString* error);
    // Speaks `text` with `voice` (an espeak-ng language tag such as
    // "cmn-latn-pinyin"). Empty on failure, an unknown voice included.
    static std::optional<Synthesis> synthesize(const QString& voice, int wordsPerMinute, const QString& text);
};

} // namespace velmo::service
