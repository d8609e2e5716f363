#pragma once

#include "engine/plugins.h"

#include <QMediaPlayer>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

class QAudioOutput;

namespace velmo {
template <typename T> class PendingResult;
}

namespace velmo::host {

// Plays a file or a stream through Qt Multimedia (GStreamer). GStreamer tells
// the position only about once a second, too coarse for a highlight that
// moves per character, so the position is polled every 40 ms while playing
// and every change is reported.
class DesktopAudioPlayer : public engine::AudioPlayer {
    Q_OBJECT
public:
    explicit DesktopAudioPlayer(QObject* parent = nullptr);
    ~DesktopAudioPlayer() override;

    QCoro::Task<bool> playFile(const QString& path) override;
    QCoro::Task<bool> playUrl(const QUrl& url) override;
    QCoro::Task<bool> pause() override;
    QCoro::Task<bool> resume() override;
    QCoro::Task<> stop() override;

    static constexpr int kPollIntervalMs = 40;

private:
    QCoro::Task<bool> play(QUrl source, qint64 knownDurationMs = 0);
    qint64 duration() const;
    void settleStart(bool started);
    void onStatus(QMediaPlayer::MediaStatus status);
    void onError();
    void poll();
    void reportEnd();

    // Made on the first play.
    QMediaPlayer* player();
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QTimer m_poll;
    std::shared_ptr<PendingResult<bool>> m_start; // the play request waiting to start
    bool m_started = false;                       // the current audio is under way
    qint64 m_lastPosition = -1;
    // A file played without its MP3 info frame, and the duration that frame told.
    std::unique_ptr<QTemporaryFile> m_stripped;
    qint64 m_knownDuration = 0;
};

} // namespace velmo::host
