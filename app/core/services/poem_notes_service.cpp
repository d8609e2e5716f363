/*
 * Loads the translation and appreciation notes for one poem in one language. It looks first in a
 * memory cache, then in notes kept in the local preferences, then asks the notes service. Callers
 * go through fetchNotes, which lets every caller asking for the same slug and language share one
 * pending fetch; runFetch drives _doFetch and hands its result to all waiters. Notes from the
 * service go into both caches, and storeAndTrim caps the stored ones using a recency list that
 * markUsed keeps in memory. The single instance also supplies per-language section titles, falling
 * back to English.
 */
#include "app/core/services/poem_notes_service.h"

#include "app/core/models/record_limits.h"
#include "app/core/services/prefs_service.h"
#include "app/core/services/service_settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <utility>

namespace velmo {

namespace {

// Holds plain C strings so the rows below can be constexpr. The conversion to QString happens
// once, when the hash is built.
struct SectionTitles {
    const char* notes;
    const char* appreciation;
};

const QHash<QString, std::pair<QString, QString>>& titleTable() {
    static const QHash<QString, std::pair<QString, QString>> table = [] {
        static constexpr std::pair<const char*, SectionTitles> rows[] = {
            {"zh-CN", {"字词注释", "深度赏析"}},
            {"zh-TW", {"字詞注釋", "深度賞析"}},
            {"zh-HK", {"字詞註釋", "深度賞析"}},
            {"en", {"Annotations & Notes", "Literary Appreciation"}},
            {"de", {"Anmerkungen", "Literarische Würdigung"}},
            {"fr", {"Notes et glossaire", "Appréciation littéraire"}},
            {"es", {"Notas y glosario", "Apreciación literaria"}},
            {"ar", {"الحواشي والشروح", "التذوق الأدبي"}},
            {"ms", {"Nota & Glosari", "Penghayatan Sastera"}},
            {"my", {"မှတ်စုများ", "စာပေဝေဖန်သုံးသပ်ချက်"}},
            {"vi", {"Chú thích", "Phân tích & Cảm thụ"}},
            {"id", {"Catatan & Glosarium", "Apresiasi Sastra"}},
            {"ja", {"語釈・注釈", "鑑賞・解説"}},
            {"ko", {"주석 및 어휘", "작품 감상 및 해설"}},
            {"ru", {"Примечания", "Литературный анализ"}},
            {"pt", {"Notas e glossário", "Apreciação Literária"}},
            {"it", {"Note e glossario", "Analisi letteraria"}},
            {"nl", {"Aantekeningen", "Literaire waardering"}},
            {"pl", {"Przypisy", "Analiza literacka"}},
            {"tr", {"Notlar ve Sözlük", "Edebi İnceleme"}},
            {"th", {"หมายเหตุและคำศัพท์", "บทวิเคราะห์และสุนทรียภาพ"}},
            {"hi", {"टिप्पणियाँ", "साहित्यिक विवेचन"}},
            {"bn", {"টীকা ও ব্যাখ্যা", "সাহিত্যিক বিশ্লেষণ"}},
            {"ur", {"حواشی و تشریح", "ادبی تجزیہ"}},
            {"fa", {"یادداشتها", "نقد و تحلیل ادبی"}},
            {"sv", {"Anteckningar", "Litterär tolkning"}},
            {"da", {"Noter", "Litterær analyse"}},
            {"fi", {"Huomautukset", "Kirjallinen tulkinta"}},
            {"no", {"Notater", "Litterær tolkning"}},
            {"el", {"Σημειώσεις", "Λογοτεχνική ανάλυση"}},
            {"uk", {"Примітки та словник", "Літературний аналіз"}},
            {"he", {"הערות וביאורים", "הערכה ספרותית"}},
            {"tl", {"Mga Tala at Talasalitaan", "Pagsusuring Pampanitikan"}},
            {"cs", {"Poznámky a slovníček", "Literární rozbor"}},
        };
        QHash<QString, std::pair<QString, QString>> out;
        for (const auto& [code, titles] : rows)
            out.insert(QString::fromUtf8(code),
                       {QString::fromUtf8(titles.notes), QString::fromUtf8(titles.appreciation)});
        return out;
    }();
    return table;
}

const std::pair<QString, QString>& titlesFor(const QString& code) {
    const auto& table = titleTable();
    const auto it = table.constFind(code);
    // Unknown codes get the English pair; for example, "xx" gives "Annotations & Notes". The "en"
    // row must stay in the table, because the fallback dereferences its lookup without checking
    // it.
    return it != table.cend() ? *it : *table.constFind(QStringLiteral("en"));
}

} // namespace

PoemNotesService::PoemNotesService(QObject* parent) : QObject(parent) {}

// The QPointer clears itself if the application object deletes the service, so a later call makes
// a fresh instance instead of returning a dangling reference.
PoemNotesService& PoemNotesService::instance() {
    static QPointer<PoemNotesService> shared;
    if (!shared)
        shared = new PoemNotesService(QCoreApplication::instance());
    return *shared;
}

QString PoemNotesService::notesTitleFor(const QString& code) {
    return titlesFor(code).first;
}

QString PoemNotesService::appreciationTitleFor(const QString& code) {
    return titlesFor(code).second;
}

// One string names a request everywhere: in the memory cache, the in-flight table, the stored
// preference key suffix and the recency list. For example, slug "jing-ye-si" with code "en" gives
// "jing-ye-si|en".
QString PoemNotesService::requestKey(const QString& slug, const QString& code) {
    return slug + QLatin1Char('|') + code;
}

QString PoemNotesService::notesUrl(const QString& slug, const QString& code) {
    return ServiceSettings::urlFor(QStringLiteral("/api/poem-notes"),
                                   {{QStringLiteral("slug"), slug}, {QStringLiteral("lang"), code}});
}

// Looks only at the memory cache. It neither reads stored notes nor updates recency, so a miss
// here does not mean the notes are unavailable.
std::optional<PoemNotesResult> PoemNotesService::getCachedSync(const QString& slug,
                                                               const QString& code) const {
    const auto it = _memCache.constFind(requestKey(slug, code));
    if (it == _memCache.cend())
        return std::nullopt;
    return *it;
}

// The parameters are taken by value because the coroutine may suspend, and references could dangle
// by the time it resumes. A memory hit returns at once and counts as a use.
QCoro::Task<std::optional<PoemNotesResult>> PoemNotesService::fetchNotes(QString slug, QString code) {
    const QString key = requestKey(slug, code);
    if (const auto it = _memCache.constFind(key); it != _memCache.cend()) {
        markUsed(key);
        co_return *it;
    }
    // A second caller for the same key finds the first caller's Pending and waits on it, so one
    // network request serves both.
    std::shared_ptr<Pending> pending = _inflight.value(key);
    if (!pending) {
        pending = std::make_shared<Pending>();
        _inflight.insert(key, pending);
        runFetch(key, std::move(slug), std::move(code), pending);
    }
    // The shared_ptr keeps the result alive for every waiter, even if this
    // service goes away meanwhile.
    co_return co_await *pending;
}

QCoro::Task<> PoemNotesService::runFetch(QString key, QString slug, QString code,
                                         std::shared_ptr<Pending> pending) {
    QPointer<PoemNotesService> self(this);
    std::optional<PoemNotesResult> result = co_await _doFetch(key, std::move(slug), std::move(code));
    // Out of the in-flight table first, so a waiter that asks again at once
    // finds the memory cache or starts afresh, never this finished fetch.
    if (self && self->_inflight.value(key) == pending)
        self->_inflight.remove(key);
    // Every waiter receives this same result, nullopt included. It is published even if the
    // service was deleted in the meantime.
    pending->set(std::move(result));
}

QCoro::Task<std::optional<PoemNotesResult>> PoemNotesService::_doFetch(QString key, QString slug,
                                                                       QString code) {
    const QString storeKey = prefkeys::notesPrefix + key;

    // 1. Notes kept from an earlier run.
    // An oversized entry (kept by an older version) is fetched again and replaced.
    if (const std::optional<QString> stored = LocalPrefs::getString(storeKey);
        stored && !stored->isEmpty() && stored->size() <= limits::kMaxStoredNotesLength) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &err);
        // A stored entry that does not parse, is not an object, or fails withinLimits falls
        // through to the service, and a successful fetch then overwrites it.
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            PoemNotesResult result = PoemNotesResult::fromJson(doc.object());
            if (result.withinLimits()) {
                _memCache.insert(key, result);
                markUsed(key);
                co_return result;
            }
        }
    }

    // 2. The service.
    QPointer<PoemNotesService> self(this);
    bool answered = false;
    const std::optional<QString> text = co_await fetchTextUrl(notesUrl(slug, code), m_limits, &answered);
    // The service may be gone after the await. In that case nothing is cached and the caller gets
    // nullopt.
    if (!self)
        co_return std::nullopt;
    // Records whether the service gave no answer, for the latest fetch only. Each fetch that
    // reaches this step overwrites it.
    m_unanswered = !answered;
    // Missing or empty text is not cached, so the next call asks the service again.
    if (!text || text->isEmpty())
        co_return std::nullopt;

    // 3. Only notes with a translation or an appreciation count.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        co_return std::nullopt;
    PoemNotesResult result = PoemNotesResult::fromJson(doc.object());
    if (result.translation.isEmpty() && result.appreciation.isEmpty())
        co_return std::nullopt;
    const QByteArray stored = result.toJsonText();
    // This check counts UTF-8 bytes, while step 1 counts UTF-16 units of the same text. Bytes are
    // never fewer than units, so anything stored here passes step 1 on the next run. For example,
    // a 1,000-character Chinese text is 3,000 bytes here but 1,000 units there.
    if (!result.withinLimits() || stored.size() > limits::kMaxStoredNotesLength)
        co_return std::nullopt;

    // 4. Kept for the run and across runs.
    _memCache.insert(key, result);
    storeAndTrim(key, QString::fromUtf8(stored));
    co_return result;
}

// Every stored note is a whole essay and the preferences file is rewritten
// on each change, so only the most recently used ones are kept. A use only
// reorders the list in memory; the order reaches the file with the next
// note stored, the one moment an entry can be dropped.
void PoemNotesService::markUsed(const QString& key) {
    // The list is read from the preferences once, on first use, and kept in memory after that.
    if (!m_recency)
        m_recency = LocalPrefs::getStringList(prefkeys::notesRecency).value_or(QStringList());
    // Moves the key to the end, so the newest is last: marking a in [a, b, c] gives [b, c, a].
    m_recency->removeAll(key);
    m_recency->append(key);
}

void PoemNotesService::storeAndTrim(const QString& key, const QString& json) {
    LocalPrefs::setString(prefkeys::notesPrefix + key, json);
    markUsed(key);

    // Entries the list does not know (stored before it existed) count as the oldest.
    QStringList stored;
    // Gathers every stored note key with the prefix stripped, so the entry just written above is
    // among them.
    for (const QString& k : LocalPrefs::keys())
        if (k.startsWith(prefkeys::notesPrefix))
            stored.append(k.mid(prefkeys::notesPrefix.size()));
    stored.sort(); // a stable order among the entries of unknown age
    const QSet<QString> known(m_recency->cbegin(), m_recency->cend());
    QStringList order;
    for (const QString& k : std::as_const(stored))
        if (!known.contains(k))
            order.append(k);
    // Known keys follow in recency order. Keys whose note is no longer stored drop out of the list
    // here.
    const QSet<QString> present(stored.cbegin(), stored.cend());
    for (const QString& k : std::as_const(*m_recency))
        if (present.contains(k))
            order.append(k);

    // Entries are dropped from the front, oldest first. With an unknown entry x and recency [b, c,
    // a], order is [x, b, c, a]; if kMaxStoredNotes were 3, excess would be 1 and only x would be
    // removed. A zero or negative excess removes nothing, and the note just stored is last, so it
    // is kept.
    const qsizetype excess = order.size() - kMaxStoredNotes;
    for (qsizetype i = 0; i < excess; ++i)
        LocalPrefs::remove(prefkeys::notesPrefix + order.at(i));
    if (excess > 0)
        order.remove(0, excess);
    *m_recency = order;
    // The trimmed list replaces both the in-memory copy and the stored one, so the two agree after
    // every store.
    LocalPrefs::setStringList(prefkeys::notesRecency, order);
}

} // namespace velmo
