#include "app/core/state/search_index.h"

#include <array>

namespace velmo {

namespace {
const QString kAllEras = QStringLiteral("全部");
const QString kLineJoin = QStringLiteral("，");

bool equalsIfSet(const std::optional<QString>& filter, const QString& value) {
    return !filter || *filter == value;
}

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

SearchIndex buildSearchIndex(const QList<Poem>& poems) {
    SearchIndex index;
    index.reserve(poems.size());
    for (const Poem& p : poems) {
        index.append({p, p.titleSc.toLower(), p.titleTw.toLower(), p.titleHk.toLower(), p.authorSc.toLower(),
                      p.authorTc.toLower(), p.linesSc.join(kLineJoin).toLower(),
                      p.linesTw.join(kLineJoin).toLower()});
    }
    return index;
}

QString normalizedQuery(const QString& query) { return query.trimmed().toLower(); }

bool passesFilters(const Poem& poem, const PoemFilters& f) {
    return (f.era == kAllEras || poem.dynastySc == f.era) && equalsIfSet(f.dynasty, poem.dynastySc) &&
           equalsIfSet(f.theme, poem.theme) && equalsIfSet(f.emotion, poem.emotion) &&
           equalsIfSet(f.author, poem.authorSc);
}

int searchScore(const detail::PoemSearchEntry& e, const QString& q, const QString& scope) {
    const bool exactTitle = e.titleScKey == q || e.titleTwKey == q || e.titleHkKey == q;
    const auto titleHit = [&] {
        return exactTitle || e.titleScKey.contains(q) || e.titleTwKey.contains(q) || e.titleHkKey.contains(q);
    };
    const auto authorHit = [&] { return e.authorScKey.contains(q) || e.authorTcKey.contains(q); };

    if (scope == QLatin1String("title"))
        return exactTitle ? score::exactTitle : titleHit() ? score::title : 0;
    if (scope == QLatin1String("author"))
        return authorHit() ? score::authorScope : 0;
    if (exactTitle)
        return score::exactTitle;
    if (titleHit())
        return score::title;
    if (authorHit())
        return score::author;
    if (e.linesScKey.startsWith(q) || e.linesTwKey.startsWith(q))
        return score::linesStart;
    if (e.linesScKey.contains(q) || e.linesTwKey.contains(q))
        return score::lines;
    return 0;
}

QList<Poem> filterPoems(const SearchIndex& index, const PoemFilters& filters, const QString& q) {
    QList<Poem> out;
    if (q.isEmpty()) {
        for (const detail::PoemSearchEntry& e : index)
            if (passesFilters(e.poem, filters))
                out.append(e.poem);
        return out;
    }
    // One bucket per score, filled in corpus order: concatenating them from
    // the highest score down is a stable sort by descending score.
    constexpr std::array<int, 6> kScores = {score::exactTitle, score::title,      score::authorScope,
                                            score::author,     score::linesStart, score::lines};
    std::array<QList<const Poem*>, kScores.size()> buckets;
    for (const detail::PoemSearchEntry& e : index) {
        if (!passesFilters(e.poem, filters))
            continue;
        const int s = searchScore(e, q, filters.scope);
        if (s <= 0)
            continue;
        for (size_t b = 0; b < kScores.size(); ++b) {
            if (kScores[b] == s) {
                buckets[b].append(&e.poem);
                break;
            }
        }
    }
    qsizetype total = 0;
    for (const auto& bucket : buckets)
        total += bucket.size();
    out.reserve(total);
    for (const auto& bucket : buckets)
        for (const Poem* p : bucket)
            out.append(*p);
    return out;
}

QString filterSignature(qsizetype poemCount, const PoemFilters& f, const QString& q) {
    QString sig = QString::number(poemCount) + QLatin1Char('|');
    for (const std::optional<QString>& part :
         {std::optional<QString>(f.era), f.dynasty, f.theme, f.emotion, f.author, std::optional<QString>(f.scope),
          std::optional<QString>(q)})
        appendPart(sig, part);
    return sig;
}

std::optional<QString> matchedSnippet(const Poem& poem, const LocaleItem& locale, const QString& query) {
    const QString q = normalizedQuery(query);
    if (q.isEmpty())
        return std::nullopt;
    for (const QString& line : poem.linesFor(locale))
        if (line.toLower().contains(q))
            return line;
    for (const QString& line : poem.linesSc)
        if (line.toLower().contains(q))
            return line;
    return std::nullopt;
}

} // namespace velmo
