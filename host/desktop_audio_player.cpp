#include "host/desktop_audio_player.h"

#include "app/core/utils/pending_result.h"
#include "host/mp3_info_frame.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QPointer>

namespace velmo::host {

DesktopAudioPlayer::DesktopAudioPlayer(QObject* parent) : engine::AudioPlayer(parent) {
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &DesktopAudioPlayer::poll);
}

QMediaPlayer* DesktopAudioPlayer::player() {
    if (m_player)
        return m_player;
    // Starting GStreamer and the audio server costs a good part of start-up,
    // so it waits for the first audio.
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &DesktopAudioPlayer::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &DesktopAudioPlayer::onError);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if ((m_started || m_start) && ms > 0 && m_knownDuration <= 0)
            Q_EMIT durationChanged(ms);
    });
    return m_player;
}

DesktopAudioPlayer::~DesktopAudioPlayer() {
    // Let a caller still waiting for a start go on instead of waiting forever.
    settleStart(false);
}

QCoro::Task<bool> DesktopAudioPlayer::playFile(const QString& path) {
    // The speech files open with a LAME info frame, which GStreamer's decoder
    // turns into an empty buffer (and a GStreamer-CRITICAL). It is played
    // without that frame; the exact duration the frame held is reported instead.
    QFile file(path);
    if (file.size() <= 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (const auto info = findMp3InfoFrame(bytes); info && info->durationMs > 0) {
            auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                         QStringLiteral("/velmo-audio-XXXXXX.mp3"));
            const QByteArray audio = withoutInfoFrame(bytes, *info);
            if (copy->open() && copy->write(audio) == audio.size() && copy->flush()) {
                const QString copyPath = copy->fileName();
                copy->close();
                auto task = play(QUrl::fromLocalFile(copyPath), info->durationMs);
                m_stripped = std::move(copy); // kept until the next file replaces it
                return task;
            }
        }
    }
    return play(QUrl::fromLocalFile(path));
}

QCoro::Task<bool> DesktopAudioPlayer::playUrl(const QUrl& url) {
    return play(url);
}

qint64 DesktopAudioPlayer::duration() const {
    return m_knownDuration > 0 ? m_knownDuration : m_player ? m_player->duration() : 0;
}

QCoro::Task<bool> DesktopAudioPlayer::play(QUrl source, qint64 knownDurationMs) {
    // A new request replaces the one before, whether it started or not.
    settleStart(false);
    m_started = false;
    m_knownDuration = knownDurationMs;
    m_poll.stop();
    m_lastPosition = -1;
    QMediaPlayer* const media = player();
    media->stop();
    // Clearing first makes the same file load afresh (and report its duration again).
    media->setSource(QUrl());
    auto start = std::make_shared<PendingResult<bool>>();
    m_start = start;
    media->setSource(source);
    media->play();
    QPointer<DesktopAudioPlayer> self(this);
    const bool started = co_await *start;
    co_return self&& started;
}

void DesktopAudioPlayer::settleStart(bool started) {
    if (!m_start)
        return;
    // Taken out first: the waiter resumes right here and may issue the next request.
    std::shared_ptr<PendingResult<bool>> start = std::exchange(m_start, nullptr);
    start->set(started);
}

void DesktopAudioPlayer::onStatus(QMediaPlayer::MediaStatus status) {
    switch (status) {
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        if (m_start && !m_started) {
            m_started = true;
            if (duration() > 0)
                Q_EMIT durationChanged(duration());
            if (m_player->playbackState() == QMediaPlayer::PlayingState)
                m_poll.start();
            settleStart(true);
        }
        break;
    case QMediaPlayer::EndOfMedia:
        if (m_start) {
            // Audio so short that it ended before it was seen buffering.
            m_started = true;
            settleStart(true);
        }
        reportEnd();
        break;
    case QMediaPlayer::InvalidMedia:
        onError();
        break;
    default:
        break;
    }
}

void DesktopAudioPlayer::onError() {
    if (m_start) {
        m_player->stop();
        settleStart(false);
        return;
    }
    // A stream that breaks off after it started ends the audio: the caller moves on.
    if (m_started) {
        m_player->stop();
        reportEnd();
    }
}

void DesktopAudioPlayer::reportEnd() {
    if (!m_started)
        return;
    m_started = false;
    m_poll.stop();
    const qint64 end = duration();
    if (end > 0 && end != m_lastPosition) {
        m_lastPosition = end;
        Q_EMIT positionChanged(end);
    }
    Q_EMIT completed();
}

void DesktopAudioPlayer::poll() {
    if (!m_started || !m_player || m_player->playbackState() != QMediaPlayer::PlayingState)
        return;
    qint64 pos = m_player->position();
    if (m_knownDuration > 0)
        pos = std::min(pos, m_knownDuration);
    if (pos != m_lastPosition) {
        m_lastPosition = pos;
        Q_EMIT positionChanged(pos);
    }
}

QCoro::Task<bool> DesktopAudioPlayer::pause() {
    if (m_player && m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_player->pause();
        m_poll.stop();
    }
    co_return true;
}

QCoro::Task<bool> DesktopAudioPlayer::resume() {
    // Only paused audio resumes: a stopped player would start its last source over.
    if (!m_player || m_player->playbackState() != QMediaPlayer::PausedState)
        co_return false;
    m_player->play();
    if (m_started)
        m_poll.start();
    co_return true;
}

QCoro::Task<> DesktopAudioPlayer::stop() {
    settleStart(false);
    m_started = false;
    m_poll.stop();
    if (m_player)
        m_player->stop();
    co_return;
}

} // namespace velmo::host
