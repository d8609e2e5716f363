/*
 * Checks a small remote manifest and, when the saved version, the poem count or force calls for
 * it, downloads the whole corpus, parses it on a QtConcurrent worker, writes it to the cache and
 * saves the manifest's version in LocalPrefs. checkAndUpdate drives that path: manifest fetch,
 * readManifest, then one of three outcomes: already current, download, or adopting the built-in
 * corpus as the service's. Separate entry points read the cached corpus whole or only its opening
 * records, each on a worker. The two timeouts are state shared by the whole file: setTimeouts
 * overwrites them and every later fetch reads them.
 */
#include "app/core/services/corpus_ota_service.h"

#include "app/core/models/corpus_head.h"
#include "app/core/models/corpus_loader.h"
#include "app/core/models/record_limits.h"
#include "app/core/services/prefs_service.h"
#include "app/core/services/service_settings.h"
#include "app/core/utils/corpus_cache.h"
#include "app/core/utils/http_fetch.h"
#include "engine/future_wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace velmo {

namespace {

// Plain globals rather than constants so setTimeouts can change them; every checkAndUpdate started
// afterwards uses the new values.
std::chrono::milliseconds g_manifestTimeout{8000};
std::chrono::milliseconds g_corpusTimeout{30000};

const QString kBundled = QStringLiteral("bundled");

// Used for transport failures, an unusable manifest and a corpus that does not parse; the other
// early returns keep the saved version as their label instead.
CorpusOtaResult failed(QString error) {
    // An unexpected failure reports the built-in label, even when a version is saved.
    CorpusOtaResult r;
    r.version = kBundled;
    r.error = std::move(error);
    return r;
}

struct Manifest {
    QString version;
    qint64 count = 0;
    QString error; // set when the manifest is unusable
};

// A missing or null "version" leaves it empty with no error, while any other non-string is an
// error. If both fields are bad, the "count" message replaces the "version" one.
Manifest readManifest(const QByteArray& body, qint64 currentCount) {
    Manifest m;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        m.error = QStringLiteral("the manifest is not a JSON object");
        return m;
    }
    const QJsonObject obj = doc.object();
    const QJsonValue version = obj.value(QStringLiteral("version"));
    if (version.isString())
        m.version = version.toString();
    else if (!version.isNull() && !version.isUndefined())
        m.error = QStringLiteral("the manifest's \"version\" is not a string");
    const QJsonValue count = obj.value(QStringLiteral("count"));
    if (count.isDouble()) {
        const QVariant n = count.toVariant();
        // A JSON integer comes back from toVariant as LongLong and is taken exactly, without
        // passing through a double.
        if (n.typeId() == QMetaType::LongLong) {
            m.count = n.toLongLong();
        } else {
            // Any fraction is dropped; a count beyond 64 bits is no count we could match.
            const double d = std::trunc(count.toDouble());
            // The bound keeps the cast within qint64. For example, 12.9 becomes 12, 1e20 becomes
            // the qint64 maximum and -1e20 becomes -1.
            m.count = std::fabs(d) < 9.2e18 ? qint64(d) : (d < 0 ? -1 : std::numeric_limits<qint64>::max());
        }
    } else if (count.isNull() || count.isUndefined()) {
        // With no count given, the count always matches, so only the version and force can start a
        // download.
        m.count = currentCount;
    } else {
        m.error = QStringLiteral("the manifest's \"count\" is not a number");
    }
    return m;
}

QString savedOrBundled(const QString& saved) {
    return saved.isEmpty() ? kBundled : saved;
}

// Giving back the pages of a large text takes the kernel a frame's time or
// more, so the last reference to a corpus text is dropped on a worker.
CorpusParseResult parseOnWorker(QByteArray utf8) {
    // Clearing the parameter frees the received text here on the worker, before the result goes
    // back to the awaiting thread.
    CorpusParseResult result = parseReceivedCorpus(utf8);
    utf8 = QByteArray();
    return result;
}

// A record of the corpus is a few kilobytes at most, so this opening holds
// thousands of them.
constexpr qint64 kHeadReadBytes = 8 << 20;

// Runs on a worker. A cache smaller than kHeadFromBytes gives nothing, because the caller's full
// load of such a file is fast enough. At most kHeadReadBytes are read, and corpusHead cuts them to
// the first `records` records.
std::optional<QList<Poem>> readHead(const QString& path, qsizetype records) {
    const CorpusWorkScope working;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < CorpusOtaService::kHeadFromBytes)
        return std::nullopt;
    const std::optional<QByteArray> head = corpusHead(file.read(kHeadReadBytes), records);
    // A cancellation noticed after the read skips the parse entirely.
    if (!head || corpusWorkCancelled())
        return std::nullopt;
    CorpusParseResult parsed = parseReceivedCorpus(*head);
    if (!parsed.poems || parsed.poems->isEmpty())
        return std::nullopt;
    return std::move(parsed.poems);
}

// Buffers under 1 MiB are freed on the calling thread when the parameter goes out of scope; larger
// ones are moved into a task whose future is discarded.
void releaseTextOnWorker(QByteArray utf8) {
    if (utf8.size() >= (1 << 20))
        (void)QtConcurrent::run([text = std::move(utf8)]() mutable { text = QByteArray(); });
}

} // namespace

// Lists under 1000 poems are freed on the caller when the parameter goes out of scope.
void CorpusOtaService::releaseOnWorker(QList<Poem> poems) {
    if (poems.size() >= 1000)
        (void)QtConcurrent::run([list = std::move(poems)]() mutable { list = QList<Poem>(); });
}

// A stored empty string counts as nothing saved.
QString CorpusOtaService::getSavedVersion() {
    const std::optional<QString> saved = LocalPrefs::getString(prefkeys::corpusOtaVersion);
    return saved && !saved->isEmpty() ? *saved : kBundled;
}

void CorpusOtaService::setTimeouts(std::chrono::milliseconds manifest, std::chrono::milliseconds corpus) {
    g_manifestTimeout = manifest;
    g_corpusTimeout = corpus;
}

QCoro::Task<std::optional<QList<Poem>>> CorpusOtaService::loadCachedPoems() {
    std::optional<QByteArray> text = co_await readCachedCorpusJson();
    if (!text)
        co_return std::nullopt;
    // The cached text is moved into the worker, so the last reference to it is dropped there.
    CorpusParseResult parsed =
        co_await engine::untilFinished(QtConcurrent::run(parseOnWorker, std::move(*text)));
    co_return std::move(parsed.poems);
}

QCoro::Task<std::optional<QList<Poem>>> CorpusOtaService::loadCachedHead(qsizetype records) {
    // The cache path is computed on the calling thread; only the read and the parse run on the
    // worker.
    co_return co_await engine::untilFinished(QtConcurrent::run(readHead, corpusCachePath(), records));
}

QCoro::Task<CorpusOtaResult> CorpusOtaService::checkAndUpdate(qsizetype currentCount, bool force) {
    // An empty string means nothing was saved, and the download decision below depends on it.
    const QString saved = LocalPrefs::getString(prefkeys::corpusOtaVersion).value_or(QString());

    const HttpGetResult manifestReply =
        co_await httpGet(ServiceSettings::urlFor(QStringLiteral("/api/corpus/manifest")), g_manifestTimeout,
                         limits::kMaxManifestBytes);
    if (!manifestReply.status)
        co_return failed(manifestReply.error);
    // A non-success status keeps the saved version as the label, so the caller can still tell
    // which corpus is in use.
    if (*manifestReply.status != 200) {
        CorpusOtaResult r;
        r.version = savedOrBundled(saved);
        r.error = QStringLiteral("HTTP %1").arg(*manifestReply.status);
        co_return r;
    }
    const Manifest manifest = readManifest(manifestReply.body, currentCount);
    if (!manifest.error.isEmpty())
        co_return failed(manifest.error);
    const QString& version = manifest.version;
    // For example, a manifest count of 20000 against 19998 loaded poems starts a download even
    // without force.
    const bool sameCount = manifest.count == qint64(currentCount);

    // Already current: the result has no error and no poems. An empty manifest version never
    // counts as current.
    if (!force && !version.isEmpty() && version == saved && sameCount) {
        CorpusOtaResult r;
        r.version = version;
        co_return r;
    }

    // The download happens when force is set, when any version was saved before (it differs here
    // or the check above would have returned), or when the counts differ.
    if (force || !saved.isEmpty() || !sameCount) {
        HttpGetResult corpusReply =
            co_await httpGet(ServiceSettings::urlFor(QStringLiteral("/api/corpus/poems.json")),
                             g_corpusTimeout, limits::kMaxCorpusBytes);
        if (!corpusReply.status)
            co_return failed(corpusReply.error);
        // A short body is rejected even with status 200: a 500-byte reply yields "Download HTTP
        // 200".
        if (*corpusReply.status != 200 || corpusReply.body.size() < kMinCorpusBytes) {
            CorpusOtaResult r;
            r.version = savedOrBundled(saved);
            r.error = QStringLiteral("Download HTTP %1").arg(*corpusReply.status);
            co_return r;
        }
        QByteArray body = std::move(corpusReply.body);
        // body stays in this frame after the parse, because it is written to the cache below.
        CorpusParseResult parsed =
            co_await engine::untilFinished(QtConcurrent::run(parseReceivedCorpus, body));
        if (!parsed.poems)
            co_return failed(parsed.error);
        // A corpus that parses to no poems is neither cached nor saved, and no error is reported.
        if (parsed.poems->isEmpty()) {
            CorpusOtaResult r;
            r.version = savedOrBundled(saved);
            co_return r;
        }
        // The cache is written before the version is stored, and the text is released only after
        // the write has finished.
        co_await writeCachedCorpusJson(body);
        releaseTextOnWorker(std::move(body));
        if (!version.isEmpty())
            LocalPrefs::setString(prefkeys::corpusOtaVersion, version);
        CorpusOtaResult r;
        r.updated = true;
        // Without a manifest version the label is "ota", and the stored version is left as it was.
        r.version = version.isEmpty() ? QStringLiteral("ota") : version;
        r.poems = std::move(parsed.poems);
        co_return r;
    }

    // Nothing saved and the counts agree: the service's corpus is the built-in one.
    if (!version.isEmpty())
        LocalPrefs::setString(prefkeys::corpusOtaVersion, version);
    CorpusOtaResult r;
    // Reached only when not forced, nothing saved and the counts match; no download happens.
    r.version = version.isEmpty() ? kBundled : version;
    co_return r;
}

} // namespace velmo
