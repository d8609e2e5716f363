#pragma once

#include "engine/plugins.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace velmo {
template <typename T> class PendingResult;
}

namespace velmo::test {

// An audio player a test drives by hand. It logs every request ("stop",
// "pause", "resume", "file <path>", "url <url>"), answers play requests at
// once or when the test releases them, and reports duration, position and
// completion only when the test says so.
class ScriptedAudioPlayer : public engine::AudioPlayer {
    Q_OBJECT
public:
    // ---- script ----
    // Decides whether a play request (its source, as logged) starts; all do by default.
    std::function<bool(const QString& source)> playSucceeds;
    // Play requests wait for releaseStarts() instead of starting at once.
    bool holdStarts = false;
    // Reported when a play request starts; 0 reports none.
    qint64 durationOnStart = 1000;

    // ---- log and status ----
    QStringList calls;
    QString source;       // what is loaded ("" after stop)
    bool playing = false; // audio is running (not paused, not stopped)
    bool paused = false;
    int pendingStarts() const { return int(m_pending.size()); }
    QStringList plays() const; // the play requests only, in order

    // ---- driving ----
    void releaseStarts();
    void reportDuration(qint64 ms) { Q_EMIT durationChanged(ms); }
    void reportPosition(qint64 ms) { Q_EMIT positionChanged(ms); }
    void finish(); // the current audio played to its end
    // A completion report whatever is loaded, as a late report of replaced audio would arrive.
    void reportCompletion() { Q_EMIT completed(); }

    // ---- engine::AudioPlayer ----
    QCoro::Task<bool> playFile(const QString& path) override;
    QCoro::Task<bool> playUrl(const QUrl& url) override;
    QCoro::Task<bool> pause() override;
    QCoro::Task<bool> resume() override;
    QCoro::Task<> stop() override;

private:
    QCoro::Task<bool> play(QString source);
    void cancelPending();

    struct Pending {
        QString source;
        std::shared_ptr<PendingResult<bool>> result;
    };
    QList<Pending> m_pending;
};

} // namespace velmo::test
