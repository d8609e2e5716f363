#pragma once

#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace velmo {

namespace detail {

// One poem's search keys lowercased, kept only for poems whose texts have
// case (see SearchIndex). Hong Kong lines are not searched.
struct PoemSearchEntry {
    QString titleScKey;
    QString titleTwKey;
    QString titleHkKey;
    QString authorScKey;
    QString authorTcKey;
    PoemLines linesScKey;
    PoemLines linesTwKey;
};

} // namespace detail

// What a query is matched against for one poem; the lines' key is their
// joined() text (lines joined with "，"). Keys equal to one before them share
// its text, and a shared key is tested only once.
struct SearchKeys {
    const QString& titleSc;
    const QString& titleTw;
    const QString& titleHk;
    const QString& authorSc;
    const QString& authorTc;
    const PoemLines& linesSc;
    const PoemLines& linesTw;
};

// A corpus's search keys, lowercased once so a keystroke costs only substring
// tests. Chinese text has no case, so nearly every poem's keys are its own
// texts: the index keeps the corpus it was built from (shared, never written)
// and a lowered copy only of the poems whose texts have case. Keys stand in
// the order of the poems.
class SearchIndex {
public:
    SearchIndex() = default;

    qsizetype size() const { return m_corpus.size(); }
    bool isEmpty() const { return m_corpus.isEmpty(); }
    // Valid while the index lives.
    SearchKeys keys(qsizetype i) const;

private:
    friend SearchIndex buildSearchIndex(const QList<Poem>& poems);

    QList<Poem> m_corpus;
    QList<qint32> m_lowered; // per poem: its entry in m_entries, or -1 for its own texts
    QList<detail::PoemSearchEntry> m_entries;
};
// The four filters a poem's tags set (era is a chip of its own).
enum class CategoryFilter { dynasty, author, theme, emotion };

// Everything besides the query that narrows the list.
struct PoemFilters {
    QString era = QStringLiteral("全部"); // "全部": every era
    std::optional<QString> dynasty;
    std::optional<QString> theme;
    std::optional<QString> emotion;
    std::optional<QString> author;
    QString scope = QStringLiteral("all"); // "all", "title" or "author"
};

// The era chips' values in their order; "全部" removes the era filter.
const QStringList& eraFilterValues();

// Ranking scores.
namespace score {
inline constexpr int exactTitle = 100;
inline constexpr int title = 85;
inline constexpr int author = 65;
inline constexpr int authorScope = 80;
inline constexpr int linesStart = 55;
inline constexpr int lines = 35;
// Queries in Latin letters: pinyin or English of the title, the author, the text.
inline constexpr int latinTitle = 30;
inline constexpr int latinAuthor = 25;
inline constexpr int latinText = 20;
} // namespace score

namespace latin {
struct Index;
}

// A list of poems kept as their positions in a corpus, so that a search of a
// large corpus copies no poem. It holds the corpus it points into (shared,
// never written), so it stays whole when the state takes another corpus and
// may be handed between threads.
class PoemSelection {
public:
    PoemSelection() = default;
    // Every poem of list, in its order.
    PoemSelection(QList<Poem> list) : m_corpus(std::move(list)), m_whole(true) {}
    // The poems of corpus at rows, in that order.
    PoemSelection(QList<Poem> corpus, QList<int> rows)
        : m_corpus(std::move(corpus)), m_rows(std::move(rows)) {}

    qsizetype size() const { return m_whole ? m_corpus.size() : m_rows.size(); }
    bool isEmpty() const { return size() == 0; }
    const Poem& at(qsizetype i) const { return m_corpus.at(corpusRow(i)); }
    // Where the i-th poem of the list stands in the corpus.
    qsizetype corpusRow(qsizetype i) const { return m_whole ? i : qsizetype(m_rows.at(i)); }
    // The list position of the poem with this id, or -1.
    qsizetype indexOfId(const QString& id) const;
    const QList<Poem>& corpus() const { return m_corpus; }
    // The poems themselves; the whole corpus is shared rather than copied.
    QList<Poem> toList() const;

private:
    QList<Poem> m_corpus;
    QList<int> m_rows;
    bool m_whole = false;
};

SearchIndex buildSearchIndex(const QList<Poem>& poems);

// The committed query as it is matched: trimmed and lowercased.
QString normalizedQuery(const QString& query);

bool passesFilters(const Poem& poem, const PoemFilters& filters);

// Score of the index's i-th poem for a normalized, non-empty query; 0 when it does not match.
int searchScore(const SearchIndex& index, qsizetype i, const QString& q, const QString& scope);

// True when an era, dynasty, theme, emotion or author filter is set.
bool hasCategoryFilter(const PoemFilters& filters);

// Corpus order without a query; by descending score with one, ties in corpus
// order. poems is the corpus the index was built from.
// With latin keys built for poems, a query in Latin letters also lists the
// poems only their pinyin or English matches, after all the others.
QList<Poem> filterPoems(const QList<Poem>& poems, const SearchIndex& index, const PoemFilters& filters,
                        const QString& q, const latin::Index* latinKeys = nullptr);
// The same list as positions in poems. A search that cancelled() ends early
// (checked every few thousand poems) and leaves nothing.
PoemSelection selectPoems(const QList<Poem>& poems, const SearchIndex& index, const PoemFilters& filters,
                          const QString& q, const latin::Index* latinKeys = nullptr,
                          const std::function<bool()>& cancelled = {});

// Differs whenever any input differs: each part is length-prefixed, so no
// filter text (not even one holding the separator) can pass for another.
QString filterSignature(qsizetype poemCount, const PoemFilters& filters, const QString& q);

// The first line (in the locale's lines, then the Simplified ones) containing
// the query, in its own case; nothing for an empty query or a title/author-only match.
std::optional<QString> matchedSnippet(const Poem& poem, const LocaleItem& locale, const QString& query);

} // namespace velmo
