/*
 * Every public request appends a line to calls. Both play requests go through one coroutine that
 * resets the status. If starts are held, it waits on a shared PendingResult until releaseStarts
 * answers true or cancelPending answers false, and only then does it consult playSucceeds. A new
 * play request and stop both cancel what is pending, so the caller of a replaced request gets
 * false.
 */
#include "tests/support/scripted_audio_player.h"

#include "app/core/utils/pending_result.h"

#include <QPointer>

namespace velmo::test {

// Keeps only the entries that playFile and playUrl prefix with "file " or "url ", dropping pause,
// resume and stop.
QStringList ScriptedAudioPlayer::plays() const {
    QStringList out;
    for (const QString& c : calls) {
        if (c.startsWith(QLatin1String("file ")) || c.startsWith(QLatin1String("url ")))
            out.append(c);
    }
    return out;
}

QCoro::Task<bool> ScriptedAudioPlayer::playFile(const QString& path) {
    return play(QStringLiteral("file ") + path);
}

QCoro::Task<bool> ScriptedAudioPlayer::playUrl(const QUrl& url) {
    return play(QStringLiteral("url ") + url.toString(QUrl::FullyEncoded));
}

// The request is taken by value because the coroutine outlives the call: playFile and playUrl pass
// a temporary that would be gone by the time a held start resumes.
QCoro::Task<bool> ScriptedAudioPlayer::play(QString request) {
    calls.append(request);
    // A new request replaces one still waiting to start.
    cancelPending();
    playing = false;
    paused = false;
    source.clear();
    bool ok = true;
    if (holdStarts) {
        auto result = std::make_shared<PendingResult<bool>>();
        m_pending.append(Pending{request, result});
        // The player may be destroyed while the start is held; the guard is checked before any
        // member is touched after the wait.
        QPointer<ScriptedAudioPlayer> self(this);
        ok = co_await *result;
        if (!self || !ok)
            co_return false;
    }
    // An empty playSucceeds lets every request start.
    if (playSucceeds && !playSucceeds(request))
        co_return false;
    source = request;
    playing = true;
    if (durationOnStart > 0)
        Q_EMIT durationChanged(durationOnStart);
    co_return true;
}

void ScriptedAudioPlayer::releaseStarts() {
    // The list is swapped out before any result is set, so entries added while results are
    // delivered wait for a later release instead of being touched by this loop.
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending& p : pending)
        p.result->set(true);
}

void ScriptedAudioPlayer::cancelPending() {
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending& p : pending)
        p.result->set(false);
}

void ScriptedAudioPlayer::finish() {
    // Unlike reportCompletion, this reports nothing when nothing is loaded, as after stop or a
    // failed play.
    if (source.isEmpty())
        return;
    playing = false;
    Q_EMIT completed();
}

QCoro::Task<bool> ScriptedAudioPlayer::pause() {
    calls.append(QStringLiteral("pause"));
    if (playing) {
        playing = false;
        paused = true;
    }
    co_return true;
}

QCoro::Task<bool> ScriptedAudioPlayer::resume() {
    calls.append(QStringLiteral("resume"));
    // Resume succeeds only after a pause that caught the audio while it was running.
    if (!paused)
        co_return false;
    paused = false;
    playing = true;
    co_return true;
}

QCoro::Task<> ScriptedAudioPlayer::stop() {
    calls.append(QStringLiteral("stop"));
    cancelPending();
    playing = false;
    paused = false;
    source.clear();
    co_return;
}

} // namespace velmo::test
