#include "corpus_store.h"

#include "app/core/models/corpus_loader.h"
#include "background_priority.h"
#include "sha256.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace velmo::service {

namespace {

// First key of the chain that is present and not null; a value of the wrong
// type reads as empty rather than failing the page.
QJsonValue firstPresent(const QJsonObject& object, std::initializer_list<QLatin1StringView> keys) {
    for (const QLatin1StringView key : keys) {
        const QJsonValue value = object.value(key);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return {};
}

QString readString(const QJsonObject& object, std::initializer_list<QLatin1StringView> keys) {
    return firstPresent(object, keys).toString();
}

QStringList readLines(const QJsonObject& object, std::initializer_list<QLatin1StringView> keys) {
    QStringList lines;
    const QJsonArray array = firstPresent(object, keys).toArray();
    for (const QJsonValue& line : array)
        lines << line.toString();
    return lines;
}

QMap<QString, QString> readTexts(const QJsonObject& object, QLatin1StringView key) {
    QMap<QString, QString> texts;
    const QJsonObject map = object.value(key).toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

} // namespace

velmo::Poem pagePoemFromJson(const QJsonObject& o) {
    using L = QLatin1StringView;
    velmo::Poem p;
    p.id = readString(o, {L("id")});
    p.slug = readString(o, {L("slug"), L("id")});
    p.titleSc = readString(o, {L("titleSc")});
    p.titleTw = readString(o, {L("titleTw"), L("titleTc"), L("titleSc")});
    p.titleHk = readString(o, {L("titleHk"), L("titleTc"), L("titleSc")});
    p.authorSc = readString(o, {L("authorSc")});
    p.authorTc = readString(o, {L("authorTc"), L("authorSc")});
    p.dynastySc = readString(o, {L("dynastySc")});
    p.dynastyTc = readString(o, {L("dynastyTc"), L("dynastySc")});
    p.linesSc = readLines(o, {L("linesSc"), L("lines")});
    p.linesTw = readLines(o, {L("linesTw"), L("linesSc")});
    p.linesHk = readLines(o, {L("linesHk"), L("linesTw")});
    p.translations = readTexts(o, L("translations"));
    p.appreciation = readTexts(o, L("appreciation"));
    p.readings = velmo::PoemReadings::fromJson(o);
    return p;
}

QString titleForCode(const velmo::Poem& poem, const QString& code) {
    if (code == u"zh-HK")
        return poem.titleHk;
    if (code == u"zh-TW")
        return poem.titleTw;
    return poem.titleSc;
}

QStringList linesForCode(const velmo::Poem& poem, const QString& code) {
    if (code == u"zh-HK")
        return poem.linesHk.toList();
    if (code == u"zh-TW")
        return poem.linesTw.toList();
    return poem.linesSc.toList();
}

QString authorForScript(const velmo::Poem& poem, bool traditional) {
    return traditional ? poem.authorTc : poem.authorSc;
}

QString dynastyForScript(const velmo::Poem& poem, bool traditional) {
    return traditional ? poem.dynastyTc : poem.dynastySc;
}

QString textForCode(const QMap<QString, QString>& texts, const QString& code) {
    for (const QString& key : {code, QStringLiteral("en"), QStringLiteral("zh-CN")}) {
        const auto it = texts.constFind(key);
        if (it != texts.constEnd())
            return it.value();
    }
    return {};
}

namespace {

// Reads the whole file into a buffer with the spare bytes past its end that
// the parser reads ahead into, so it parses the buffer in place instead of
// copying hundreds of megabytes first. A large file is read in parts on
// several threads into huge pages: filling hundreds of megabytes of fresh
// memory page by page is most of the time a plain read takes.
std::optional<QByteArray> readPadded(QFile& file) {
    const int fd = file.handle();
    if (file.isSequential() || fd < 0)
        return file.readAll();
    const qint64 size = file.size();
    QByteArray bytes;
    bytes.reserve(size + velmo::corpusParsePadding());
    bytes.resize(size);
    constexpr quintptr kHugePage = 2 << 20;
    const quintptr first = (quintptr(bytes.data()) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr last = (quintptr(bytes.data()) + quintptr(size)) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // only a hint

    // Each part reads up to where its range ends, or to where the file turned
    // out to end if it was cut short meanwhile (-1: a read failed).
    constexpr qint64 kPart = 8 << 20;
    const int parts =
        int(std::clamp<qint64>(size / kPart, 1, std::clamp(int(std::thread::hardware_concurrency()), 1, 8)));
    std::vector<qint64> readTo(size_t(parts), 0);
    auto readPart = [&](int part) {
        qint64 at = size * part / parts;
        const qint64 end = size * (part + 1) / parts;
        while (at < end) {
            const ssize_t got = ::pread(fd, bytes.data() + at, size_t(end - at), off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                readTo[size_t(part)] = got < 0 ? -1 : at;
                return;
            }
            at += got;
        }
        readTo[size_t(part)] = end;
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part)
        workers.emplace_back(readPart, part);
    readPart(0);
    for (std::thread& worker : workers)
        worker.join();

    qint64 have = 0; // the bytes read without a gap from the start
    for (int part = 0; part < parts; ++part) {
        if (readTo[size_t(part)] < 0)
            return std::nullopt;
        have = readTo[size_t(part)];
        if (have < size * (part + 1) / parts)
            break; // cut short while being read: what was there is what it holds
    }
    bytes.resize(have);
    // Grown while being read: the rest comes as it would have without the size.
    if (have == size && file.seek(size))
        bytes += file.readAll();
    return bytes;
}

} // namespace

// Lower-case slugs and ids → poems, in ranges of poems built on several
// threads. A look-up asks the ranges in file order, so the first poem with a
// key wins, as in the app's lookup.
struct CorpusStore::Links {
    struct Range {
        QHash<QString, int> bySlug;
        QHash<QString, int> byId;
    };

    // `poems` must stay where they are until this is destroyed.
    void startBuilding(const Poem* poems, qsizetype count) {
        builder = std::thread([this, poems, count] {
            lowerThisThreadsPriority();
            std::vector<Range> built = buildRanges(poems, count);
            {
                const std::lock_guard lock(mutex);
                ranges = std::move(built);
                ready = true;
            }
            done.notify_all();
        });
    }

    const std::vector<Range>& wait() {
        if (!ready.load(std::memory_order_acquire)) {
            std::unique_lock lock(mutex);
            done.wait(lock, [this] { return ready.load(std::memory_order_acquire); });
        }
        return ranges;
    }

    ~Links() {
        if (builder.joinable())
            builder.join();
    }

    static std::vector<Range> buildRanges(const Poem* poems, qsizetype count) {
        const qsizetype threads = std::clamp<qsizetype>(
            count / 4096, 1,
            std::clamp(qsizetype(std::thread::hardware_concurrency()), qsizetype(1), qsizetype(8)));
        std::vector<Range> out(static_cast<size_t>(threads));
        auto build = [&out, poems, count, threads](qsizetype r) {
            Range& range = out[size_t(r)];
            const qsizetype begin = count * r / threads, end = count * (r + 1) / threads;
            range.bySlug.reserve(end - begin);
            range.byId.reserve(end - begin);
            for (qsizetype i = begin; i < end; ++i) {
                for (auto [key, map] :
                     {std::pair{&poems[i].slug, &range.bySlug}, std::pair{&poems[i].id, &range.byId}}) {
                    if (key->isEmpty())
                        continue;
                    // Links are nearly always lower case already: no copy then.
                    const QString lower = key->isLower() ? *key : key->toLower();
                    if (!map->contains(lower))
                        map->insert(lower, int(i));
                }
            }
        };
        std::vector<std::thread> workers;
        for (qsizetype r = 1; r < threads; ++r)
            workers.emplace_back(build, r);
        build(0);
        for (std::thread& worker : workers)
            worker.join();
        return out;
    }

    std::mutex mutex;
    std::condition_variable done;
    std::atomic<bool> ready{false};
    std::vector<Range> ranges;
    std::thread builder;
};

CorpusStore::CorpusStore() : _links(std::make_unique<Links>()) {}
CorpusStore::CorpusStore(CorpusStore&&) noexcept = default;
CorpusStore& CorpusStore::operator=(CorpusStore&&) noexcept = default;
CorpusStore::~CorpusStore() = default;

std::optional<CorpusStore> CorpusStore::fromBytes(const QByteArray& bytes, QString* error) {
    // The version is the content hash of every byte: it is worked out while
    // the records are parsed, and the bytes it covers are the ones served.
    QByteArray digest;
    std::thread hasher([&bytes, &digest] { digest = Sha256::hash(bytes); });

    // The app's own parser: a corpus it would refuse (bad JSON, a record
    // that is not an object or has a value of the wrong type) is refused
    // here too, since serving it would only make every client fall back to
    // its built-in copy.
    CorpusParseResult parsed = parseCorpus(bytes);
    hasher.join();
    if (!parsed.poems) {
        if (error)
            *error = QStringLiteral("corpus is not one the app can read: ") + parsed.error;
        return std::nullopt;
    }

    CorpusStore store;
    store._poems = std::move(*parsed.poems);
    // Only poem pages look poems up by their links: the look-up is built
    // while the store is already serving.
    store._links->startBuilding(store._poems.constData(), store._poems.size());
    store._bytes = bytes;
    store._version = digest.toHex().left(16).toStdString();
    return store;
}

std::optional<CorpusStore> CorpusStore::load(const QString& path, QString* error) {
    QFile file(path);
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = readPadded(file);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("cannot read corpus %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return fromBytes(*bytes, error);
}

const Poem* CorpusStore::find(const QString& key) const {
    const QString lower = key.toLower();
    const std::vector<Links::Range>& ranges = _links->wait();
    for (QHash<QString, int> Links::Range::*keys : {&Links::Range::bySlug, &Links::Range::byId}) {
        for (const Links::Range& range : ranges) {
            if (const auto it = (range.*keys).constFind(lower); it != (range.*keys).constEnd())
                return &_poems[it.value()];
        }
    }
    return nullptr;
}

} // namespace velmo::service
