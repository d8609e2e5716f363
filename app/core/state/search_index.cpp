/*
 * Indexes a poem corpus for search and ranks its poems against a query and category filters.
 * buildSearchIndex lowercases each poem's titles, authors and lines across parallel ranges. It
 * keeps a lowered entry only where lowering changed some text, so keys() otherwise hands back the
 * poem's own strings. selectPoems filters each poem and scores it through scoreFor, falling back
 * to the Latin pinyin and English keys. It then collects rows into per-score buckets, so ties keep
 * corpus order. The result is a PoemSelection of rows into the shared corpus; filterSignature and
 * matchedSnippet serve callers that cache results or show the matching line.
 */
#include "app/core/state/search_index.h"

#include "app/core/models/corpus_loader.h"
#include "app/core/state/latin_search.h"
#include "app/core/utils/parallel_ranges.h"

#include <QMutex>
#include <array>
#include <utility>

namespace velmo {

namespace {
// The era value that means no era filter. It must equal the first of eraFilterValues and the
// default of PoemFilters::era.
const QString kAllEras = QStringLiteral("全部");

// An unset filter lets any value pass.
bool equalsIfSet(const std::optional<QString>& filter, const QString& value) {
    return !filter || *filter == value;
}

// An unset part writes "-" and a set one writes "length:text", each followed by "|". So "ab" gives
// "2:ab|", and an empty string gives "0:|", which differs from unset.
void appendPart(QString& sig, const std::optional<QString>& part) {
    if (!part) {
        sig += QLatin1Char('-');
    } else {
        sig += QString::number(part->size());
        sig += QLatin1Char(':');
        sig += *part;
    }
    sig += QLatin1Char('|');
}
} // namespace

namespace {
// Variants often equal the key before them; they then share its text, and a
// shared key is tested only once.
QString keyLike(const QString& text, const QString& sameAs, const QString& sameAsKey) {
    // When text equals sameAs, this returns the key already built for sameAs. Both then share one
    // buffer, and distinct() treats them as one key.
    return text == sameAs ? sameAsKey : text.toLower();
}

bool distinct(const QString& a, const QString& b) {
    // Compares data pointers, not contents. Equal strings held in separate buffers are both
    // searched; only keys that share a buffer are skipped.
    return a.constData() != b.constData();
}

// Substring test tuned for short needles in Chinese text: the first character
// is rare, so a vectorised search for it followed by a compare beats a
// general-purpose search over every position.
bool containsText(QStringView hay, const QString& q) {
    const qsizetype n = q.size();
    if (n == 0)
        return true;
    if (n == 1)
        return hay.contains(q.front());
    const QChar first = q.front();
    const QStringView rest = QStringView(q).sliced(1);
    // last is the final start at which q still fits. For a haystack of 10 and a needle of 3, last
    // is 7, so a first-character hit past 7 ends the search.
    for (qsizetype from = 0, last = hay.size() - n; from <= last;) {
        const qsizetype pos = hay.indexOf(first, from);
        if (pos < 0 || pos > last)
            return false;
        // Only the rest of the needle is compared, since the first character already matched at
        // pos.
        if (hay.sliced(pos + 1, n - 1) == rest)
            return true;
        from = pos + 1;
    }
    return false;
}

bool containsAny(const QString& q, const QString& a, const QString& b) {
    // b is tested only when it holds a buffer of its own, so a key copied from a by keyLike is
    // searched once.
    return containsText(a, q) || (distinct(a, b) && containsText(b, q));
}

bool containsAny(const QString& q, const PoemLines& a, const PoemLines& b) {
    return containsText(a.joined(), q) || (!a.sharesTextWith(b) && containsText(b.joined(), q));
}

bool containsAny(const QString& q, const QString& a, const QString& b, const QString& c) {
    // c is skipped when it shares a buffer with a or with b, as the Hong Kong title may share the
    // Taiwan key or the Simplified key.
    return containsAny(q, a, b) || (distinct(c, a) && distinct(c, b) && containsText(c, q));
}
} // namespace

namespace {
// The key is the poem's own text.
bool own(const QString& key, const QString& text) {
    // The pointer test catches the common shared case before any character comparison.
    return key.constData() == text.constData() || key == text;
}

bool own(const PoemLines& key, const PoemLines& lines) {
    return key.sharesTextWith(lines) || key == lines;
}
} // namespace

SearchIndex buildSearchIndex(const QList<Poem>& poems) {
    const CorpusWorkScope working;
    SearchIndex index;
    index.m_corpus = poems;
    // Every poem starts at -1, which means its own texts serve as its keys.
    index.m_lowered = QList<qint32>(poems.size(), -1);
    qint32* lowered = index.m_lowered.data();
    QMutex lock;
    QList<detail::PoemSearchEntry>& entries = index.m_entries;
    const auto indexRange = [&poems, lowered, &lock, &entries](qsizetype begin, qsizetype end) {
        // Each range collects its entries locally and takes the lock once at the end. Entry rows
        // therefore follow the order in which ranges finish, and lowered maps each poem to its
        // row.
        QList<std::pair<qsizetype, detail::PoemSearchEntry>> mine;
        for (qsizetype i = begin; i < end; ++i) {
            // On quit the half-built index is thrown away unseen.
            if ((i & 1023) == 0 && corpusWorkCancelled())
                return;
            const Poem& p = poems[i];
            detail::PoemSearchEntry e;
            e.titleScKey = p.titleSc.toLower();
            e.titleTwKey = keyLike(p.titleTw, p.titleSc, e.titleScKey);
            e.titleHkKey =
                p.titleHk == p.titleTw ? e.titleTwKey : keyLike(p.titleHk, p.titleSc, e.titleScKey);
            e.authorScKey = p.authorSc.toLower();
            e.authorTcKey = keyLike(p.authorTc, p.authorSc, e.authorScKey);
            e.linesScKey = p.linesSc.toLower();
            // Taiwan lines are compared only with the Simplified lines, and reuse their key when
            // equal.
            e.linesTwKey = p.linesTw == p.linesSc ? e.linesScKey : p.linesTw.toLower();
            // An entry is kept only when some key is not the poem's own text, that is, when
            // lowercasing changed something. Poems without cased letters stay at -1 and add no
            // entry.
            if (!own(e.titleScKey, p.titleSc) || !own(e.titleTwKey, p.titleTw) ||
                !own(e.titleHkKey, p.titleHk) || !own(e.authorScKey, p.authorSc) ||
                !own(e.authorTcKey, p.authorTc) || !own(e.linesScKey, p.linesSc) ||
                !own(e.linesTwKey, p.linesTw))
                mine.append({i, std::move(e)});
        }
        const QMutexLocker locked(&lock);
        for (auto& [i, e] : mine) {
            lowered[i] = qint32(entries.size());
            entries.append(std::move(e));
        }
    };
    forEachRange(poems.size(), indexRange, 20'000, RangeWork::background);
    // Poems the build did not reach would pass unlowered for finished ones.
    if (corpusWorkCancelled())
        return {};
    // With no entries at all, lowered is emptied too. keys() checks that before indexing it, and
    // every lookup goes straight to the corpus.
    if (index.m_entries.isEmpty())
        index.m_lowered.clear();
    return index;
}

SearchKeys SearchIndex::keys(qsizetype i) const {
    if (!m_lowered.isEmpty()) {
        // A row of -1 falls through to the poem's own texts.
        if (const qint32 row = m_lowered.at(i); row >= 0) {
            const detail::PoemSearchEntry& e = m_entries.at(row);
            return {e.titleScKey,  e.titleTwKey, e.titleHkKey, e.authorScKey,
                    e.authorTcKey, e.linesScKey, e.linesTwKey};
        }
    }
    const Poem& p = m_corpus.at(i);
    // The returned references point into m_corpus, which is why keys stay valid only while the
    // index lives.
    return {p.titleSc, p.titleTw, p.titleHk, p.authorSc, p.authorTc, p.linesSc, p.linesTw};
}

QString normalizedQuery(const QString& query) {
    return query.trimmed().toLower();
}

bool passesFilters(const Poem& poem, const PoemFilters& f) {
    // The era chip and the dynasty filter are both compared with dynastySc, and each must pass on
    // its own.
    return (f.era == kAllEras || poem.dynastySc == f.era) && equalsIfSet(f.dynasty, poem.dynastySc) &&
           equalsIfSet(f.theme, poem.theme) && equalsIfSet(f.emotion, poem.emotion) &&
           equalsIfSet(f.author, poem.authorSc);
}

namespace {
enum class Scope { all, title, author };

Scope scopeOf(const QString& scope) {
    if (scope == QLatin1String("title"))
        return Scope::title;
    if (scope == QLatin1String("author"))
        return Scope::author;
    return Scope::all;
}

int scoreFor(const SearchKeys& k, const QString& q, Scope scope) {
    const bool exactTitle = k.titleSc == q || k.titleTw == q || k.titleHk == q;
    const auto titleHit = [&] { return exactTitle || containsAny(q, k.titleSc, k.titleTw, k.titleHk); };
    const auto authorHit = [&] { return containsAny(q, k.authorSc, k.authorTc); };

    if (scope == Scope::title)
        return exactTitle ? score::exactTitle : titleHit() ? score::title : 0;
    if (scope == Scope::author)
        return authorHit() ? score::authorScope : 0;
    if (exactTitle)
        return score::exactTitle;
    if (titleHit())
        return score::title;
    if (authorHit())
        return score::author;
    // Line start looks at the joined text, so only the poem's opening matches. The Taiwan lines
    // are tried only when they do not share the Simplified text.
    if (k.linesSc.joined().startsWith(q) ||
        (!k.linesSc.sharesTextWith(k.linesTw) && k.linesTw.joined().startsWith(q)))
        return score::linesStart;
    if (containsAny(q, k.linesSc, k.linesTw))
        return score::lines;
    return 0;
}
} // namespace

int searchScore(const SearchIndex& index, qsizetype i, const QString& q, const QString& scope) {
    return scoreFor(index.keys(i), q, scopeOf(scope));
}

bool hasCategoryFilter(const PoemFilters& f) {
    return f.era != kAllEras || f.dynasty || f.theme || f.emotion || f.author;
}

namespace {
// Runs only after the Chinese keys gave 0. A title matches on its pinyin, on the pinyin as read,
// or on words of the English title.
int latinScoreFor(const latin::Keys& k, const latin::Query& q, Scope scope) {
    const auto title = [&] {
        return latin::pinyinMatch(k.titlePinyin, k.titleStarts, q.compact) ||
               latin::pinyinMatch(k.titlePinyinAsRead, k.titleStartsAsRead, q.compact) ||
               latin::wordMatch(k.englishTitle, q.words);
    };
    const auto author = [&] {
        return latin::pinyinMatch(k.authorPinyin, k.authorStarts, q.compact) ||
               latin::wordMatch(k.englishAuthor, q.words);
    };
    if (scope != Scope::author && title())
        return score::latinTitle;
    if (scope != Scope::title && author())
        return score::latinAuthor;
    // The English text of the poem is searched only in all scope.
    if (scope == Scope::all && latin::wordMatch(k.englishText, q.words))
        return score::latinText;
    return 0;
}
} // namespace

QList<Poem> filterPoems(const QList<Poem>& poems, const SearchIndex& index, const PoemFilters& filters,
                        const QString& q, const latin::Index* latinKeys) {
    return selectPoems(poems, index, filters, q, latinKeys).toList();
}

PoemSelection selectPoems(const QList<Poem>& poems, const SearchIndex& index, const PoemFilters& filters,
                          const QString& q, const latin::Index* latinKeys,
                          const std::function<bool()>& cancelled) {
    const bool filtered = hasCategoryFilter(filters);
    // Nothing narrows the list: the corpus itself.
    if (q.isEmpty() && !filtered)
        return PoemSelection(poems);
    // Cancellation is checked every 4096 poems, and an empty function never cancels. Returning {}
    // yields a default selection, which is empty.
    const auto stop = [&cancelled](qsizetype i) { return (i & 4095) == 0 && cancelled && cancelled(); };
    QList<int> rows;
    // Filters alone keep corpus order, with no scoring.
    if (q.isEmpty()) {
        for (qsizetype i = 0; i < poems.size(); ++i) {
            if (stop(i))
                return {};
            if (passesFilters(poems[i], filters))
                rows.append(int(i));
        }
        return PoemSelection(poems, std::move(rows));
    }
    // One bucket per score, filled in corpus order: concatenating them from
    // the highest score down is a stable sort by descending score.
    constexpr std::array<int, 9> kScores = {score::exactTitle, score::title,       score::authorScope,
                                            score::author,     score::linesStart,  score::lines,
                                            score::latinTitle, score::latinAuthor, score::latinText};
    // Bucket b collects the score kScores[b], and kScores runs in descending order. Concatenating
    // the buckets therefore ranks by score. A score that is missing from kScores would drop its
    // poem.
    std::array<QList<int>, kScores.size()> buckets;
    const Scope scope = scopeOf(filters.scope);
    const latin::Query latinQuery = latinKeys ? latin::parseQuery(q) : latin::Query{};
    // Latin keys are used only when they were built for this same corpus and match the index in
    // size.
    const bool useLatin =
        latinQuery.latin && latinKeys->builtFor(poems) && latinKeys->keys.size() == index.size();
    // An index built for another corpus matches nothing beyond the poems both share.
    const qsizetype count = std::min(index.size(), poems.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (stop(i))
            return {};
        if (filtered && !passesFilters(poems[i], filters))
            continue;
        // Latin matching is tried only when the Chinese keys scored nothing, so Latin scores
        // always rank below them.
        int s = scoreFor(index.keys(i), q, scope);
        if (s <= 0 && useLatin)
            s = latinScoreFor(latinKeys->keys[i], latinQuery, scope);
        if (s <= 0)
            continue;
        for (size_t b = 0; b < kScores.size(); ++b) {
            if (kScores[b] == s) {
                buckets[b].append(int(i));
                break;
            }
        }
    }
    qsizetype total = 0;
    for (const auto& bucket : buckets)
        total += bucket.size();
    rows.reserve(total);
    for (const auto& bucket : buckets)
        rows.append(bucket);
    return PoemSelection(poems, std::move(rows));
}

qsizetype PoemSelection::indexOfId(const QString& id) const {
    // A linear scan that returns the first poem with the id.
    for (qsizetype i = 0; i < size(); ++i)
        if (at(i).id == id)
            return i;
    return -1;
}

QList<Poem> PoemSelection::toList() const {
    // A whole selection returns its corpus list as it is, with no per-poem copy.
    if (m_whole)
        return m_corpus;
    QList<Poem> out;
    out.reserve(m_rows.size());
    for (const int row : m_rows)
        out.append(m_corpus.at(row));
    return out;
}

QString filterSignature(qsizetype poemCount, const PoemFilters& f, const QString& q) {
    // The poem count comes first, so corpora of different sizes never share a signature.
    QString sig = QString::number(poemCount) + QLatin1Char('|');
    for (const std::optional<QString>& part :
         {std::optional<QString>(f.era), f.dynasty, f.theme, f.emotion, f.author,
          std::optional<QString>(f.scope), std::optional<QString>(q)})
        appendPart(sig, part);
    return sig;
}

std::optional<QString> matchedSnippet(const Poem& poem, const LocaleItem& locale, const QString& query) {
    const QString q = normalizedQuery(query);
    if (q.isEmpty())
        return std::nullopt;
    // The line is returned in its original case, while both sides are compared lowercased. Locale
    // lines are tried before the Simplified ones.
    for (const QString& line : poem.linesFor(locale))
        if (line.toLower().contains(q))
            return line;
    for (const QString& line : poem.linesSc)
        if (line.toLower().contains(q))
            return line;
    return std::nullopt;
}

const QStringList& eraFilterValues() {
    // The order is the order of the chips. The first value must equal kAllEras.
    static const QStringList eras = {QStringLiteral("全部"),   QStringLiteral("夏商周"),
                                     QStringLiteral("秦汉"),   QStringLiteral("魏晋南北朝"),
                                     QStringLiteral("唐五代"), QStringLiteral("宋金"),
                                     QStringLiteral("元"),     QStringLiteral("明"),
                                     QStringLiteral("清"),     QStringLiteral("近现代")};
    return eras;
}

} // namespace velmo
