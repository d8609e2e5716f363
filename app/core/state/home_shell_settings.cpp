// What the settings page changes beyond skin, appearance and language.
#include "app/core/services/i18n_extra.h"
#include "app/core/services/service_settings.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/tts_disk_cache.h"

#include <QPointer>

namespace velmo {

void HomeShellState::setTtsDialect(const QString& code) {
    _ttsDialect = code;
    Q_EMIT changed();
    LocalPrefs::saveTtsDialect(code);
}

QCoro::Task<> HomeShellState::previewVoice(QString code) {
    const VoiceInfo voice = I18nExtra::voiceInfoFor(code);
    if (_voicePreviewError) {
        _voicePreviewError.reset();
        Q_EMIT changed();
    }
    QPointer<HomeShellState> self(this);
    // The task runs up to its first wait right here, so the reading it
    // started is the controller's current one.
    QCoro::Task<> reading = _tts.speak(voice.sample, QStringLiteral("char"), code);
    const quint64 token = _tts.readingToken();
    co_await std::move(reading);
    if (!self || m_disposed || _tts.readingToken() != token)
        co_return; // stopped or replaced: nothing to report
    if (_tts.state() != PoemPlaybackState::idle)
        co_return; // it is being heard
    const bool zh = _activeLocale.code.startsWith(QLatin1String("zh"));
    const QList<detail::SpokenChunk> chunks = VelmoTtsService::_splitIntoChunks(voice.sample, 140, 220);
    const bool downloaded =
        !chunks.isEmpty() &&
        getCachedTtsAudioPath(VelmoTtsService::_diskKeyFor(code, chunks.first().text)).has_value();
    if (downloaded) {
        _voicePreviewError = zh ? QStringLiteral("无法播放音频，未能试听")
                                : QStringLiteral("The audio could not be played — nothing was heard");
    } else {
        const QString where = ServiceSettings::baseUrl();
        _voicePreviewError =
            zh ? QStringLiteral("朗读服务无法连接（%1），未能试听").arg(where)
               : QStringLiteral("Speech service unreachable (%1) — preview not played").arg(where);
    }
    Q_EMIT changed();
}

} // namespace velmo
