/*
 * Drives espeak-ng in synchronous mode. initialize() starts it once and registers collect() as its
 * callback. synthesize() sets the voice and rate, then espeak_Synth hands chunks of samples and
 * events to collect(), which appends them to the Synthesis passed as user data. Every call holds
 * the one process-wide mutex, which also guards the sample rate whose being above zero marks
 * espeak-ng as initialised.
 */
#include "speech_synth.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace velmo::service {

namespace {

std::mutex& espeakMutex() {
    static std::mutex mutex;
    return mutex;
}

int gSampleRate = 0; // guarded by espeakMutex()

int collect(short* wav, int count, espeak_EVENT* events) {
    if (!events)
        return 0;
    auto* out = static_cast<Synthesis*>(events->user_data);
    if (!out)
        return 0;
    if (wav && count > 0)
        out->pcm.insert(out->pcm.end(), wav, wav + count);
    // espeak-ng text positions start at 1, so 1 is subtracted for the 0-based code point index and
    // a position of 0 is skipped.
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD && e->text_position > 0)
            out->words.push_back({e->text_position - 1, qint64(e->sample)});
    }
    // Returning 0 lets espeak-ng go on synthesising.
    return 0;
}

} // namespace

bool SpeechSynth::initialize(QString* error) {
    std::lock_guard lock(espeakMutex());
    // After the first success, later calls return true without initialising again.
    if (gSampleRate > 0)
        return true;
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        if (error)
            *error = QStringLiteral("espeak-ng could not be initialised (is espeak-ng-data installed?)");
        return false;
    }
    espeak_SetSynthCallback(collect);
    gSampleRate = rate;
    return true;
}

std::optional<Synthesis> SpeechSynth::synthesize(const QString& voice, int wordsPerMinute,
                                                 const QString& text) {
    // The text and voice name are converted before locking, so the lock covers only espeak-ng
    // calls.
    const QByteArray utf8 = text.toUtf8();
    const QByteArray voiceName = voice.toLatin1();
    std::lock_guard lock(espeakMutex());
    if (gSampleRate <= 0)
        return std::nullopt;
    // By language tag: voice names are file names ("fr", not "fr-fr"). A voice
    // that reads romanized text ("yue-Latn-jyutping") shares its language tag
    // with the plain one, so it is chosen by its name.
    if (voice.contains(QLatin1String("-Latn-"))) {
        if (espeak_SetVoiceByName(voiceName.constData()) != EE_OK)
            return std::nullopt;
    } else {
        espeak_VOICE wanted{};
        wanted.languages = voiceName.constData();
        if (espeak_SetVoiceByProperties(&wanted) != EE_OK)
            return std::nullopt;
    }
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);

    Synthesis result;
    result.sampleRate = gSampleRate;
    // Room for four seconds of audio is reserved up front to limit reallocation while chunks
    // arrive.
    result.pcm.reserve(size_t(gSampleRate) * 4);
    // The size counts the terminating null; POS_CHARACTER makes the word events' positions count
    // characters, which collect() turns into code point indexes.
    const espeak_ERROR status = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &result);
    if (status != EE_OK || espeak_Synchronize() != EE_OK)
        return std::nullopt;
    // A synthesis that produced no samples is treated as a failure.
    if (result.pcm.empty())
        return std::nullopt;
    return result;
}

} // namespace velmo::service
