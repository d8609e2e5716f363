#pragma once

#include "app/core/services/tts_types.h"
#include "engine/plugins.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QTimer;

namespace velmo {

// Reads one text aloud at a time: cuts it into chunks, takes each chunk's
// audio from the disk cache or the speech service (prefetching the next),
// plays it through the registered audio player and publishes what it is doing
// and which characters are being spoken. One instance, owned by the main
// screen's state; screens only call it and listen to its four observables.
class VelmoTtsService : public QObject {
    Q_OBJECT
public:
    explicit VelmoTtsService(QObject* parent = nullptr);
    ~VelmoTtsService() override;

    // ---- observables ----
    PoemPlaybackState state() const { return m_state; }
    QString scope() const { return m_scope; }
    int progress() const { return m_progress; }
    std::optional<KaraokeHighlight> highlight() const { return m_highlight; }

    // ---- operations ----
    // Starts reading text; finishes when its first chunk plays or was given up.
    // A text that is empty after trimming changes nothing.
    QCoro::Task<> speak(QString text, QString scope, QString lang);
    QCoro::Task<> playPoem(QString lang, QString spokenText);
    QCoro::Task<> pause();
    QCoro::Task<> resume();
    QCoro::Task<> stop();

    // The last reading played nothing because the speech service could not be
    // reached; cleared by the next audio the service delivers.
    bool serviceUnreachable() const { return m_serviceUnreachable; }

    // ---- the reading, for views and tests ----
    quint64 readingToken() const { return _readingToken; }
    const QList<detail::SpokenChunk>& chunks() const { return _chunks; }
    int chunkIndex() const { return _chunkIndex; }
    const QList<detail::WordSpan>& wordSpans() const { return _wordSpans; }

    // ---- pure building blocks ----
    static QList<detail::SpokenChunk> _splitIntoChunks(const QString& text, int firstLimit, int laterLimit);
    static const QRegularExpression& _punctRe();
    static QString _neuralTtsUrl(const QString& chunkText, const QString& lang);
    static QString _neuralTimingsUrl(const QString& chunkText, const QString& lang);
    static QString _diskKeyFor(const QString& lang, const QString& chunkText);
    static std::optional<QList<detail::WordSpan>> _parseTimingsJson(const QByteArray& json,
                                                                    const detail::SpokenChunk& chunk);
    static QList<double> _buildWeightedCdf(const QString& chunkText);

    // The longest a timing request may take, 6 s; tests shorten it.
    static void setTimingsTimeout(std::chrono::milliseconds limit);

Q_SIGNALS:
    void stateChanged(velmo::PoemPlaybackState state);
    void scopeChanged(const QString& scope);
    void progressChanged(int progress);
    // Every new highlight notifies, also one equal to the last.
    void highlightChanged();
    void serviceUnreachableChanged(bool unreachable);

private:
    // How an attempt to start a chunk's audio ended.
    enum class ChunkStart { started, failed, superseded };
    // A chunk whose audio was ready while the reading was paused: it starts on resume.
    struct HeldChunk {
        quint64 token = 0;
        std::optional<QString> path; // the cached file, else the service URL is streamed
        QString url;
    };

    QCoro::Task<> _playCurrentChunk(quint64 token);
    QCoro::Task<ChunkStart> _startChunkAudio(quint64 token, std::optional<QString> path, QString url);
    void _advanceChunk(quint64 token);
    void _finishSession(quint64 token);
    void _startLoadingTicker(quint64 token, int startValue);
    void _stopLoadingTicker();
    QCoro::Task<> _fetchChunkTimings(quint64 token, int chunkIndex, detail::SpokenChunk chunk, QString lang);
    void _updateHighlightForPosition(quint64 token, qint64 positionMs, double fraction);
    engine::AudioPlayer* _ensurePlayer();

    void setState(PoemPlaybackState s);
    void setScope(const QString& s);
    void setProgress(int p);
    void setHighlight(std::optional<KaraokeHighlight> h);
    // Idle, no scope, no progress, no highlight: how every reading ends.
    void showIdle();
    void setServiceUnreachable(bool unreachable);
    bool isCurrent(quint64 token) const { return token == _readingToken; }

    QPointer<engine::AudioPlayer> _player;
    bool _neuralActive = false;
    // The player is playing audio this controller started for the current
    // chunk; reports arriving at any other time belong to audio already
    // replaced and are dropped.
    bool _audioStarted = false;
    qint64 _lastDurationMs = 0;
    quint64 _readingToken = 0;
    QList<detail::SpokenChunk> _chunks;
    int _chunkIndex = 0;
    std::optional<HeldChunk> _heldChunk;
    QString _lang = QStringLiteral("zh-CN");
    QTimer* _loadingTimer = nullptr;
    QList<detail::WordSpan> _wordSpans;
    QList<double> _cdf;
    QHash<QString, QList<detail::WordSpan>> _timingsMemCache;
    QNetworkAccessManager* _network = nullptr;

    PoemPlaybackState m_state = PoemPlaybackState::idle;
    QString m_scope;
    int m_progress = 0;
    std::optional<KaraokeHighlight> m_highlight;
    // Per reading: whether any chunk played, whether the service failed one.
    bool m_sessionPlayed = false;
    bool m_sessionServiceFailed = false;
    bool m_serviceUnreachable = false;
};

} // namespace velmo
