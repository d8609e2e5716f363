#pragma once

#include "speech_cache.h"
#include "synthesis_queue.h"

#include <QString>
#include <mutex>
#include <optional>

namespace velmo::service {

class SpeechReadings;

// Audio and timings of a text in a language: from the disk cache, or from one
// new synthesis that fills the cache with both.
class SpeechService {
public:
    // `readings` (may be null) turns Chinese text into the readings to speak.
    explicit SpeechService(SpeechCache& cache, const SpeechReadings* readings = nullptr);

    struct Outcome {
        SpeechEntry entry;
        bool fromCache = false;
        bool busy = false;     // too many syntheses queued: nothing spoken, ask again shortly
        bool stopping = false; // the service is shutting down: nothing spoken
    };
    // Empty when synthesis or encoding failed.
    std::optional<Outcome> speak(const QString& lang, const QString& text);

    // For shutting down: syntheses that have not started never will (their
    // requests get `stopping`); the cache still answers.
    void stop() { _synthesisQueue.close(); }

private:
    SpeechCache& _cache;
    const SpeechReadings* _readings;
    // A turn is held from the second cache look-up to the cache write, so the
    // audio and timings requests the app sends together cost one synthesis.
    SynthesisQueue _synthesisQueue;
};

} // namespace velmo::service
