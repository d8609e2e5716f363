/*
 * Reads text aloud as a sequence of chunks whose audio comes from the companion service, with
 * karaoke highlighting and a loading progress figure. speak splits the text and starts
 * _playCurrentChunk; each chunk is played through the plugin audio player from the disk cache or
 * by streaming, and the player's completed signal calls _advanceChunk, which plays the next chunk
 * or ends in _finishSession. Every reading takes a new _readingToken, and each step after an await
 * checks isCurrent so that work from a stopped or replaced reading does nothing. Word timings are
 * fetched beside the audio and cached in memory and on disk; position updates turn them into the
 * highlighted range.
 */
#include "app/core/services/tts_service.h"

#include "app/core/models/record_limits.h"
#include "app/core/services/service_settings.h"
#include "app/core/services/tts_text.h"
#include "app/core/services/tts_timings.h"
#include "app/core/utils/http_fetch.h"
#include "app/core/utils/reply_wait.h"
#include "app/core/utils/tts_disk_cache.h"
#include "engine/plugins.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

// Text read in this scope is split into 600-character chunks; any other scope uses 140 for the
// first chunk and 220 after.
const QString kPoemScope = QStringLiteral("poem");
// While a chunk loads, progress climbs by kLoadingStep every kLoadingTickMs and never passes
// kLoadingCap; the first chunk starts at kFirstChunkLoadingStart.
constexpr int kLoadingTickMs = 220;
constexpr int kLoadingStep = 7;
constexpr int kLoadingCap = 92;
constexpr int kFirstChunkLoadingStart = 15;

// Shared by every instance; setTimingsTimeout changes it for fetches started afterwards.
std::chrono::milliseconds g_timingsTimeout{6000};

// Shifts chunk-relative spans to places in the whole text, e.g. span 0–3 in a chunk starting at
// 120 becomes 120–123.
QList<detail::WordSpan> placedAt(QList<detail::WordSpan> spans, int chunkStart) {
    for (detail::WordSpan& s : spans) {
        s.startChar += chunkStart;
        s.endChar += chunkStart;
    }
    return spans;
}

} // namespace

VelmoTtsService::VelmoTtsService(QObject* parent)
    : QObject(parent), _network(new QNetworkAccessManager(this)) {}

VelmoTtsService::~VelmoTtsService() = default;

// ---- pure building blocks ----------------------------------------------------

QList<detail::SpokenChunk> VelmoTtsService::_splitIntoChunks(const QString& text, int firstLimit,
                                                             int laterLimit) {
    return detail::splitIntoChunks(text, firstLimit, laterLimit);
}

const QRegularExpression& VelmoTtsService::_punctRe() {
    return detail::punctRe();
}

QString VelmoTtsService::_neuralTtsUrl(const QString& chunkText, const QString& lang) {
    return ServiceSettings::urlFor(QStringLiteral("/api/tts"),
                                   {{QStringLiteral("lang"), lang}, {QStringLiteral("text"), chunkText}});
}

QString VelmoTtsService::_neuralTimingsUrl(const QString& chunkText, const QString& lang) {
    return ServiceSettings::urlFor(QStringLiteral("/api/tts-timings"),
                                   {{QStringLiteral("lang"), lang}, {QStringLiteral("text"), chunkText}});
}

// The same key names a chunk's audio and its timings on disk. Four 32-bit hashes run over the
// UTF-8 bytes of "v2|lang|text", each with its own start value and byte transform, xor then
// multiply by the same prime; each is printed as 8 zero-padded hex digits, giving a 32-character
// key that is the same for the same language and text.
QString VelmoTtsService::_diskKeyFor(const QString& lang, const QString& chunkText) {
    const QByteArray bytes = (QStringLiteral("v2|") + lang + QLatin1Char('|') + chunkText).toUtf8();
    constexpr quint32 kPrime = 16777619u;
    quint32 h1 = 0x811C9DC5u, h2 = 0x9E3779B9u, h3 = 0x85EBCA6Bu, h4 = 0xC2B2AE35u;
    for (const char ch : bytes) {
        const quint32 b = static_cast<uchar>(ch);
        h1 = (h1 ^ b) * kPrime;
        h2 = (h2 ^ (b + 17u)) * kPrime;
        h3 = (h3 ^ (3u * b + 31u)) * kPrime;
        h4 = (h4 ^ (7u * b + 53u)) * kPrime;
    }
    QString key;
    for (const quint32 h : {h1, h2, h3, h4})
        key += QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
    return key;
}

std::optional<QList<detail::WordSpan>> VelmoTtsService::_parseTimingsJson(const QByteArray& json,
                                                                          const detail::SpokenChunk& chunk) {
    return detail::parseTimingsJson(json, chunk);
}

QList<double> VelmoTtsService::_buildWeightedCdf(const QString& chunkText) {
    return detail::buildWeightedCdf(chunkText);
}

void VelmoTtsService::setTimingsTimeout(std::chrono::milliseconds limit) {
    g_timingsTimeout = limit;
}

// ---- observables -------------------------------------------------------------

void VelmoTtsService::setState(PoemPlaybackState s) {
    // Each setter below emits only when the value changes.
    if (s == m_state)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

void VelmoTtsService::setScope(const QString& s) {
    if (s == m_scope)
        return;
    m_scope = s;
    Q_EMIT scopeChanged(s);
}

void VelmoTtsService::setProgress(int p) {
    if (p == m_progress)
        return;
    m_progress = p;
    Q_EMIT progressChanged(p);
}

void VelmoTtsService::setHighlight(std::optional<KaraokeHighlight> h) {
    // Two empty values are skipped, but any present value emits even if equal, so
    // _updateHighlightForPosition compares ranges itself.
    if (!h && !m_highlight)
        return;
    m_highlight = std::move(h);
    Q_EMIT highlightChanged();
}

void VelmoTtsService::setServiceUnreachable(bool unreachable) {
    if (unreachable == m_serviceUnreachable)
        return;
    m_serviceUnreachable = unreachable;
    Q_EMIT serviceUnreachableChanged(unreachable);
}

// Leaves the unreachable flag as it is; only _finishSession and the fetch paths change it.
void VelmoTtsService::showIdle() {
    setState(PoemPlaybackState::idle);
    setScope(QString());
    setProgress(0);
    setHighlight(std::nullopt);
}

// ---- operations --------------------------------------------------------------

QCoro::Task<> VelmoTtsService::speak(QString text, QString scope, QString lang) {
    // Blank text does nothing and leaves a current reading playing. Raising the token makes every
    // pending step of the previous reading stale before its state is replaced.
    if (detail::trimSpoken(text).isEmpty())
        co_return;
    const quint64 token = ++_readingToken;
    _stopLoadingTicker();
    _heldChunk.reset();
    _chunks = scope == kPoemScope ? _splitIntoChunks(text, 600, 600) : _splitIntoChunks(text, 140, 220);
    _chunkIndex = 0;
    _lang = lang;
    m_sessionPlayed = false;
    m_sessionServiceFailed = false;
    setScope(scope);
    setHighlight(std::nullopt);
    co_await _playCurrentChunk(token);
}

QCoro::Task<> VelmoTtsService::playPoem(QString lang, QString spokenText) {
    co_await speak(std::move(spokenText), kPoemScope, std::move(lang));
}

QCoro::Task<> VelmoTtsService::stop() {
    // The token rises first so the running chunk's awaits end early; the player is then stopped,
    // and the idle state is shown only if no newer reading began during that wait.
    QPointer<VelmoTtsService> self(this);
    const quint64 token = ++_readingToken;
    _stopLoadingTicker();
    _heldChunk.reset();
    _chunks.clear();
    _chunkIndex = 0;
    _neuralActive = false;
    _audioStarted = false;
    if (QPointer<engine::AudioPlayer> player = _player) {
        co_await player->stop();
        // A reading started while the player stopped is not ended by this stop.
        if (!self || !isCurrent(token))
            co_return;
    }
    showIdle();
}

QCoro::Task<> VelmoTtsService::pause() {
    // Pause keeps the token, so a chunk still loading goes on and _playCurrentChunk holds it
    // instead of playing; the player is paused only when service audio is active.
    if (m_state != PoemPlaybackState::playing && m_state != PoemPlaybackState::loading)
        co_return;
    QPointer<VelmoTtsService> self(this);
    const quint64 token = _readingToken;
    _stopLoadingTicker();
    if (QPointer<engine::AudioPlayer> player = _player; _neuralActive && player) {
        co_await player->pause(); // its answer does not matter: the reading counts as paused
        if (!self || !isCurrent(token))
            co_return;
    }
    setState(PoemPlaybackState::paused);
}

QCoro::Task<> VelmoTtsService::resume() {
    // Two cases: a chunk held by a pause during loading, which starts over from its audio, or a
    // paused player; a held chunk that fails to start moves on to the next.
    if (m_state == PoemPlaybackState::paused && _heldChunk && isCurrent(_heldChunk->token)) {
        // Paused while loading: the chunk starts now, from its beginning.
        const HeldChunk held = *std::exchange(_heldChunk, std::nullopt);
        QPointer<VelmoTtsService> self(this);
        setState(PoemPlaybackState::loading);
        if (co_await _startChunkAudio(held.token, held.path, held.url) == ChunkStart::failed && self)
            _advanceChunk(held.token);
        co_return;
    }
    QPointer<engine::AudioPlayer> player = _player;
    if (m_state != PoemPlaybackState::paused || !_neuralActive || !player)
        co_return;
    QPointer<VelmoTtsService> self(this);
    const quint64 token = _readingToken;
    const bool resumed = co_await player->resume();
    if (!self || !isCurrent(token))
        co_return;
    // Only a resume the player confirms, with the state still paused, shows playing.
    if (resumed && m_state == PoemPlaybackState::paused)
        setState(PoemPlaybackState::playing);
}

// ---- the reading -------------------------------------------------------------

engine::AudioPlayer* VelmoTtsService::_ensurePlayer() {
    // Fetched from the plugins once; the signal connections are made only on that first fetch.
    // Position 1500 ms of 6000 ms gives fraction 0.25.
    if (_player)
        return _player;
    _player = engine::plugins().audioPlayer();
    if (!_player)
        return nullptr;
    connect(_player, &engine::AudioPlayer::durationChanged, this,
            [this](qint64 ms) { _lastDurationMs = ms; });
    connect(_player, &engine::AudioPlayer::positionChanged, this, [this](qint64 ms) {
        if (!_neuralActive || !_audioStarted || _lastDurationMs <= 0)
            return;
        const double fraction = std::clamp(double(ms) / double(_lastDurationMs), 0.0, 1.0);
        _updateHighlightForPosition(_readingToken, ms, fraction);
    });
    // A completion counts only for audio this service started, and moves the current reading to
    // its next chunk.
    connect(_player, &engine::AudioPlayer::completed, this, [this] {
        if (!_neuralActive || !_audioStarted)
            return;
        _audioStarted = false;
        _advanceChunk(_readingToken);
    });
    return _player;
}

QCoro::Task<> VelmoTtsService::_playCurrentChunk(quint64 token) {
    // A stale token or a finished list ends the session; _finishSession ignores a stale token
    // itself.
    if (!isCurrent(token) || _chunkIndex >= _chunks.size()) {
        _finishSession(token);
        co_return;
    }
    QPointer<VelmoTtsService> self(this);
    const int index = _chunkIndex;
    const int count = int(_chunks.size());
    const detail::SpokenChunk chunk = _chunks.at(index);
    const QString lang = _lang;
    const QString url = _neuralTtsUrl(chunk.text, lang);
    // Example: chunk index 1 of 4 gives lround(2 * 100 / 4) = 50, kept within 1–100.
    const int pct = std::clamp(int(std::lround((index + 1) * 100.0 / count)), 1, 100);

    _wordSpans.clear();
    _cdf = _buildWeightedCdf(chunk.text);
    // Not awaited: timings load while the audio is prepared and are applied only if this chunk is
    // still current.
    _fetchChunkTimings(token, index, chunk, lang);

    // Every way this chunk can fail ends in the same place: the next chunk.
    bool started = false;
    // The loop runs once; each failure breaks out to the single _advanceChunk below.
    do {
        QPointer<engine::AudioPlayer> player = _ensurePlayer();
        if (!player)
            break;
        // Cleared before stopping so a completion from the old audio does not advance this
        // reading.
        _audioStarted = false;
        co_await player->stop();
        if (!self || !isCurrent(token))
            co_return;

        _lastDurationMs = 0;
        _neuralActive = true;
        setState(PoemPlaybackState::loading);
        _startLoadingTicker(token, index == 0 ? kFirstChunkLoadingStart : pct);

        const QString key = _diskKeyFor(lang, chunk.text);
        // The disk cache first, then a download; a path that still comes back empty makes
        // _startChunkAudio stream from the URL.
        std::optional<QString> path = getCachedTtsAudioPath(key);
        if (!path) {
            path = co_await downloadAndCacheTtsAudio(key, url);
            if (!self)
                co_return;
            if (path)
                setServiceUnreachable(false); // the service answered with audio
        }
        if (!isCurrent(token))
            co_return;

        // Starts fetching the next chunk's audio without waiting for it.
        if (index + 1 < count) {
            const QString next = _chunks.at(index + 1).text;
            downloadAndCacheTtsAudio(_diskKeyFor(lang, next), _neuralTtsUrl(next, lang)); // prefetch
        }

        // A pause while loading keeps the chunk, with its token, path and URL, for resume to
        // start.
        if (m_state == PoemPlaybackState::paused) {
            // Paused while loading: nothing plays until resume.
            _stopLoadingTicker();
            _heldChunk = HeldChunk{token, path, url};
            co_return;
        }
        const ChunkStart outcome = co_await _startChunkAudio(token, path, url);
        // A newer reading has taken over, so this one must not advance.
        if (outcome == ChunkStart::superseded)
            co_return;
        started = outcome == ChunkStart::started;
    } while (false);

    if (!started)
        _advanceChunk(token);
}

// Plays the cached file when there is one, else streams the URL. Streaming success clears the
// unreachable flag; streaming failure marks the session, which _finishSession turns into
// unreachable only when nothing played in the whole reading.
QCoro::Task<VelmoTtsService::ChunkStart>
VelmoTtsService::_startChunkAudio(quint64 token, std::optional<QString> path, QString url) {
    QPointer<VelmoTtsService> self(this);
    QPointer<engine::AudioPlayer> player = _ensurePlayer();
    if (!player)
        co_return ChunkStart::failed;
    const bool playing = path ? co_await player->playFile(*path) : co_await player->playUrl(QUrl(url));
    if (!self || !isCurrent(token))
        co_return ChunkStart::superseded;
    // Streaming from the service is the last way to reach it: its answer tells whether it is there.
    if (!path && playing)
        setServiceUnreachable(false);
    else if (!path)
        m_sessionServiceFailed = true;
    if (!playing)
        co_return ChunkStart::failed;
    m_sessionPlayed = true;

    const int index = _chunkIndex;
    const detail::SpokenChunk chunk = _chunks.at(index);
    // The same percent as in _playCurrentChunk, shown once the audio has started.
    const int pct = std::clamp(int(std::lround((index + 1) * 100.0 / double(_chunks.size()))), 1, 100);
    _audioStarted = true;
    _stopLoadingTicker();
    if (m_state == PoemPlaybackState::paused) {
        // Paused while the player was starting: hold the audio where it begins.
        if (player)
            co_await player->pause();
        if (!self || !isCurrent(token))
            co_return ChunkStart::superseded;
    } else {
        setState(PoemPlaybackState::playing);
    }
    setProgress(pct);
    // Asks again for timings when none were applied to this chunk, e.g. after the first request
    // failed.
    if (_wordSpans.isEmpty())
        _fetchChunkTimings(token, index, chunk, _lang);
    // Shows the first range at position 0 without waiting for a position signal.
    _updateHighlightForPosition(token, 0, 0.0);
    co_return ChunkStart::started;
}

void VelmoTtsService::_advanceChunk(quint64 token) {
    // A stale token is ignored, so a late completion cannot move a newer reading.
    if (!isCurrent(token))
        return;
    ++_chunkIndex;
    if (_chunkIndex < _chunks.size())
        _playCurrentChunk(token);
    else
        _finishSession(token);
}

void VelmoTtsService::_finishSession(quint64 token) {
    if (!isCurrent(token))
        return;
    // Unreachable is set only when the service failed and nothing at all played in this reading.
    if (!m_sessionPlayed && m_sessionServiceFailed)
        setServiceUnreachable(true);
    _stopLoadingTicker();
    _neuralActive = false;
    _audioStarted = false;
    showIdle();
}

// Example: the first chunk starts at 15, then 22, 29 … up to 92. The timer stops itself once the
// reading is stale or no longer loading, but only while it is still the current timer, so it
// cannot end a newer ticker.
void VelmoTtsService::_startLoadingTicker(quint64 token, int startValue) {
    _stopLoadingTicker();
    setProgress(std::clamp(startValue, 5, kLoadingCap));
    _loadingTimer = new QTimer(this);
    _loadingTimer->setInterval(kLoadingTickMs);
    QTimer* timer = _loadingTimer;
    connect(timer, &QTimer::timeout, this, [this, token, timer] {
        if (isCurrent(token) && m_state == PoemPlaybackState::loading) {
            setProgress(std::min(m_progress + kLoadingStep, kLoadingCap));
        } else if (timer == _loadingTimer) {
            _stopLoadingTicker();
        }
    });
    timer->start();
}

void VelmoTtsService::_stopLoadingTicker() {
    if (!_loadingTimer)
        return;
    _loadingTimer->stop();
    // deleteLater because this can run inside the timer's own timeout slot.
    _loadingTimer->deleteLater();
    _loadingTimer = nullptr;
}

// ---- timings and highlight ---------------------------------------------------

QCoro::Task<> VelmoTtsService::_fetchChunkTimings(quint64 token, int chunkIndex, detail::SpokenChunk chunk,
                                                  QString lang) {
    QPointer<VelmoTtsService> self(this);
    // Applies only while the same reading is on the same chunk, shifting spans to places in the
    // whole text.
    auto apply = [this, token, chunkIndex, &chunk](const QList<detail::WordSpan>& spans) {
        if (isCurrent(token) && _chunkIndex == chunkIndex)
            _wordSpans = placedAt(spans, chunk.start);
    };
    // Cached spans are relative to the chunk so that the same words read at
    // another place reuse them.
    const detail::SpokenChunk relative{chunk.text, 0, chunk.end - chunk.start};
    // Looked up in memory, then on disk, then on the service; memory is keyed by language and
    // text, disk by the hashed key.
    const QString memKey = lang + QLatin1Char('|') + chunk.text;

    if (auto it = _timingsMemCache.constFind(memKey); it != _timingsMemCache.cend()) {
        apply(*it);
        co_return;
    }

    const QString key = _diskKeyFor(lang, chunk.text);
    // Stored timings that do not parse, or give no spans, fall through to the network.
    if (const std::optional<QByteArray> stored = readCachedTtsTimings(key); stored && !stored->isEmpty()) {
        if (auto spans = _parseTimingsJson(*stored, relative); spans && !spans->isEmpty()) {
            _timingsMemCache.insert(memKey, *spans);
            apply(*spans);
            co_return;
        }
    }

    QPointer<QNetworkReply> reply = _network->get(QNetworkRequest(QUrl(_neuralTimingsUrl(chunk.text, lang))));
    limitDownloadSize(reply, limits::kMaxTimingsBytes);
    // A reply gone during the wait ends here; one still open after the time limit is aborted, and
    // every later exit deletes the reply through owner.
    const bool finished = co_await replyFinished(reply, g_timingsTimeout);
    if (!reply)
        co_return;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply.data(), [](QNetworkReply* r) { r->deleteLater(); });
    if (!finished) {
        reply->abort();
        co_return;
    }
    if (!self)
        co_return;
    // Only a status 200 without error is used, and only a non-empty parse is cached: spans in
    // memory, the raw body on disk.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        co_return;
    const QByteArray body = reply->readAll();
    const auto spans = _parseTimingsJson(body, relative);
    if (!spans || spans->isEmpty())
        co_return;
    _timingsMemCache.insert(memKey, *spans);
    writeCachedTtsTimings(key, body);
    apply(*spans);
}

void VelmoTtsService::_updateHighlightForPosition(quint64 token, qint64 positionMs, double fraction) {
    // The range comes from the word spans, the weighted CDF, whether the language reads as East
    // Asian, and the position; an unchanged range in the same scope emits nothing.
    if (!isCurrent(token) || _chunkIndex >= _chunks.size())
        return;
    const detail::SpokenChunk& chunk = _chunks.at(_chunkIndex);
    const detail::HighlightRange range = detail::highlightRangeFor(
        chunk, _wordSpans, _cdf, detail::isEastAsianReading(_lang), positionMs, fraction);
    if (m_highlight && m_highlight->scope == m_scope && m_highlight->start == range.start &&
        m_highlight->end == range.end)
        return;
    setHighlight(KaraokeHighlight{m_scope, chunk.start, chunk.end, range.start, range.end});
}

} // namespace velmo
