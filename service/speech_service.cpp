/*
 * Answers a speech request from the disk cache or by one new synthesis. The plan fixes the voice,
 * the text espeak-ng reads and the cache key; a hit returns at once. Otherwise a queue turn is
 * taken, the cache is checked again, and the synthesis is timed, labelled with the requested
 * words, encoded to MP3 and written back, trimming the cache after each successful write.
 */
#include "speech_service.h"

#include "mp3_encoder.h"
#include "speech_readings.h"
#include "speech_synth.h"
#include "voices.h"
#include "word_timings.h"

namespace velmo::service {

SpeechService::SpeechService(SpeechCache& cache, const SpeechReadings* readings)
    : _cache(cache), _readings(readings) {}

std::optional<SpeechService::Outcome> SpeechService::speak(const QString& lang, const QString& text) {
    const SpeechPlan plan = planSpeech(_readings, voiceForLang(lang), text);
    const QString& voice = plan.voice;
    const QString& key = plan.cacheKey;
    if (std::optional<SpeechEntry> cached = _cache.read(key))
        return Outcome{std::move(*cached), true};

    const SynthesisQueue::Turn turn(_synthesisQueue);
    // A refused turn is busy only when the queue was full; a closed queue reports stopping
    // instead, never both.
    if (!turn)
        return Outcome{{}, false, !turn.closed(), turn.closed()};
    // A request that waited behind an identical one finds that one's result here and costs no
    // second synthesis.
    if (std::optional<SpeechEntry> cached = _cache.read(key))
        return Outcome{std::move(*cached), true};

    const std::optional<Synthesis> synthesis =
        SpeechSynth::synthesize(voice, speechRateForVoice(voice), plan.spokenText);
    if (!synthesis)
        return std::nullopt;
    const qint64 samples = qint64(synthesis->pcm.size());
    std::vector<TimingEntry> timings =
        buildWordTimings(plan.spokenText, synthesis->words, synthesis->sampleRate, samples);
    labelTimings(plan, timings);
    std::optional<QByteArray> mp3 = encodeMp3(synthesis->pcm, synthesis->sampleRate);
    if (!mp3)
        return std::nullopt;

    Outcome outcome{SpeechEntry{std::move(*mp3), timingsToJson(timings)}, false};
    // The outcome is returned even when the write fails.
    if (_cache.write(key, outcome.entry))
        _cache.trimIfNeeded();
    return outcome;
}

} // namespace velmo::service
