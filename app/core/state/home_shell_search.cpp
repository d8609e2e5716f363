// Search and filter operations of the main-screen state.

#include "app/core/models/corpus_loader.h"
#include "app/core/services/corpus_ota_service.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/latin_search.h"
#include "engine/future_wait.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>
#include <qcoro/qcorotimer.h>

namespace velmo {

// Latin keys a worker built, kept for the next search of the same corpus.
struct LatinKeySlot {
    // A worker holds this lock while it builds the keys, so a second worker that needs them waits
    // here instead of building its own copy.
    std::mutex mutex;
    std::shared_ptr<const latin::Index> keys;
    // The cached-notes count the stored keys were built with. At -1 it matches no count, so a new
    // slot never counts as fitting.
    qsizetype notes = -1;
};

namespace {
// Keystrokes closer together than this are one search.
constexpr int kSearchDebounceMs = 140;

using NotesByKey = QHash<QString, PoemNotesResult>;

latin::Index buildLatinKeys(const QList<Poem>& poems, const CharLexicon& lexicon, const NotesByKey& notes) {
    return HomeShellState::_buildLatinKeys(poems, lexicon, notes);
}

// Everything a search on a worker reads, copied on the UI thread. The lists
// share their data with the state's and are only read here, so the state
// may take another corpus meanwhile without the worker noticing.
struct SearchJob {
    QList<Poem> poems;
    SearchIndex index;
    PoemFilters filters;
    QString q; // normalized
    // For a query in Latin letters: the state's keys when they fit, else
    // what building them takes.
    std::shared_ptr<const latin::Index> latinKeys;
    // Filled only when latinKeys is empty and the worker must build the keys. Otherwise they stay
    // empty.
    CharLexicon lexicon;
    NotesByKey notes;
    // The cached-notes count when the job started. It is compared with the slot's count to decide
    // whether the stored keys still fit.
    qsizetype notesCount = 0;
    std::shared_ptr<LatinKeySlot> slot;
    // Shared with the state, which bumps the counter to cancel. The job is stale once the counter
    // no longer equals mine.
    std::shared_ptr<std::atomic<quint64>> generation;
    quint64 mine = 0;
};

struct SearchOutcome {
    std::optional<PoemSelection> list; // nothing once the search went stale
    // The keys the worker used or built, handed back so that the state can keep them for later
    // searches.
    std::shared_ptr<const latin::Index> latinKeys;
    qsizetype latinNotes = -1;
};

// Runs on a pool thread. It gets the Latin keys when the query needs them, then selects the poems,
// and drops the list if a newer search began in the meantime.
SearchOutcome runSearchJob(const SearchJob& job) {
    SearchOutcome out;
    // Checked before any work, passed to selectPoems, and checked again afterwards, so a
    // superseded search stops early.
    const auto stale = [&job] { return job.generation->load(std::memory_order_relaxed) != job.mine; };
    if (stale())
        return out;
    // A slot is only set for Latin queries. Other queries skip the keys and pass a null index to
    // selectPoems.
    if (job.slot) {
        out.latinKeys = job.latinKeys;
        out.latinNotes = job.notesCount;
        if (!out.latinKeys) {
            // A search started while another builds the keys waits for them
            // rather than building its own.
            const std::lock_guard<std::mutex> lock(job.slot->mutex);
            // The slot's keys are reused only if they were built for this very corpus with the
            // same notes count. Otherwise they are rebuilt while the lock is held.
            if (job.slot->keys && job.slot->keys->builtFor(job.poems) && job.slot->notes == job.notesCount) {
                out.latinKeys = job.slot->keys;
            } else {
                out.latinKeys =
                    std::make_shared<const latin::Index>(buildLatinKeys(job.poems, job.lexicon, job.notes));
                // Keys built while quitting are not stored, and the empty outcome carries no list.
                if (corpusWorkCancelled())
                    return {}; // cut short by quitting
                job.slot->keys = out.latinKeys;
                job.slot->notes = job.notesCount;
            }
        }
    }
    PoemSelection list = selectPoems(job.poems, job.index, job.filters, job.q, out.latinKeys.get(), stale);
    if (!stale())
        out.list = std::move(list);
    return out;
}
} // namespace

// Each poem's English text is its English translation. When notes are cached for the poem in
// English, they supply the title and author, and their translation is appended after a space.
latin::Index HomeShellState::_buildLatinKeys(const QList<Poem>& poems, const CharLexicon& lexicon,
                                             const QHash<QString, PoemNotesResult>& notes) {
    const QString en = QStringLiteral("en");
    return latin::buildIndex(poems, lexicon, [&notes, &en](const Poem& p) {
        latin::EnglishTexts texts{{}, {}, p.translations.value(en)};
        // With no notes cached at all, the title and author stay empty.
        if (notes.isEmpty())
            return texts;
        const auto it = notes.constFind(PoemNotesService::requestKey(p.slug, en));
        if (it != notes.cend()) {
            texts.title = it->title;
            texts.author = it->author;
            texts.text += QLatin1Char(' ') + it->translation;
        }
        return texts;
    });
}

PoemFilters HomeShellState::currentFilters() const {
    return {_eraFilter, _dynastyFilter, _themeFilter, _emotionFilter, _authorFilter, _searchScope};
}

PoemSelection HomeShellState::_filteredSelection() const {
    const QString q = normalizedQuery(_searchQuery);
    const PoemFilters filters = currentFilters();
    // The key includes the corpus size, so a corpus of a different size misses the cache. A new
    // corpus of the same size relies on adoptCorpus clearing the cache.
    const QString key = filterSignature(_poems.size(), filters, q);
    // Every render and several views ask; only a changed input costs a scan.
    if (_filteredCache && _filteredCacheKey == key)
        return *_filteredCache;
    const latin::Index* latinKeys = nullptr;
    // When a Latin query finds the keys missing, built for another corpus, or built with a
    // different notes count, they are rebuilt here on the calling thread before selection.
    if (latin::parseQuery(q).latin) {
        const qsizetype notes = notesService().cachedCount();
        if (!_latinKeys || !_latinKeys->builtFor(_poems) || _latinKeysNotes != notes) {
            _latinKeys = std::make_shared<const latin::Index>(buildLatinKeys(
                _poems, _lexicon, notes == 0 ? NotesByKey() : notesService().cachedSnapshot()));
            _latinKeysNotes = notes;
        }
        latinKeys = _latinKeys.get();
    }
    _filteredCache = selectPoems(_poems, _searchIndex, filters, q, latinKeys);
    _filteredCacheKey = key;
    return *_filteredCache;
}

QList<Poem> HomeShellState::_filteredPoems() const {
    return _filteredSelection().toList();
}

std::optional<QString> HomeShellState::_matchedSnippet(const Poem& poem, const LocaleItem& locale) const {
    return matchedSnippet(poem, locale, _searchQuery);
}

void HomeShellState::cancelSearchDebounce() {
    if (!_searchDebounce)
        return;
    _searchDebounce->stop();
    _searchDebounce->deleteLater();
    _searchDebounce = nullptr;
}

void HomeShellState::commitSearchQuery(const QString& query) {
    // Any search still in flight is invalidated first, so its late result cannot overwrite this
    // query.
    dropRunningSearches();
    // An empty query lists the corpus as it stands: nothing to search.
    if (_poems.size() < _searchOnWorkerFrom || normalizedQuery(query).isEmpty()) {
        applySearchQuery(query);
        return;
    }
    searchOnWorker(query);
}

// Clearing the cache makes the next _filteredSelection scan again, and the selection returns to
// the top row.
void HomeShellState::applySearchQuery(const QString& query) {
    _searchQuery = query;
    _selectedIndex = 0;
    _filteredCache.reset();
    Q_EMIT changed();
}

void HomeShellState::dropRunningSearches() {
    // Bumping the counter makes every running job stale. Clearing the pending query means
    // adoptCorpus will not restart it.
    m_searchGeneration->fetch_add(1);
    m_pendingQuery.reset();
}

// The query becomes _searchQuery only when the worker's list arrives and is still current. Until
// then the screen keeps the old list, and m_pendingQuery holds the query.
QCoro::Task<> HomeShellState::searchOnWorker(QString query) {
    SearchJob job;
    job.poems = _poems;
    job.index = _searchIndex;
    job.filters = currentFilters();
    job.q = normalizedQuery(query);
    job.generation = m_searchGeneration;
    job.mine = m_searchGeneration->load();
    if (latin::parseQuery(job.q).latin) {
        const qsizetype notes = notesService().cachedCount();
        job.notesCount = notes;
        // Keys already held are handed to the worker. Otherwise it gets the lexicon and notes it
        // needs to build them.
        if (_latinKeys && _latinKeys->builtFor(_poems) && _latinKeysNotes == notes) {
            job.latinKeys = _latinKeys;
        } else {
            job.lexicon = _lexicon;
            if (notes != 0)
                job.notes = notesService().cachedSnapshot();
        }
        // The slot lives until adoptCorpus resets it, so consecutive searches over one corpus
        // share the keys built once.
        if (!m_latinSlot)
            m_latinSlot = std::make_shared<LatinKeySlot>();
        job.slot = m_latinSlot;
    }
    // These values are copied before job is moved into the worker.
    const quint64 mine = job.mine;
    m_pendingQuery = query;
    const PoemFilters filters = job.filters;
    const QString q = job.q;
    QPointer<HomeShellState> self(this);
    ++m_searchesInFlight;
    QFuture<SearchOutcome> running = QtConcurrent::run(runSearchJob, std::move(job));
    // The list changes on a later turn of the event loop, never inside the
    // call that asked for it, however fast the worker was: a newer keystroke
    // handled meanwhile then drops this result.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    SearchOutcome out = co_await engine::untilFinished(std::move(running));
    if (!self)
        co_return;
    --m_searchesInFlight;
    // Keys a worker built are kept even when its list is stale, as long as they were built for the
    // corpus held now.
    if (out.latinKeys && out.latinKeys->builtFor(_poems)) {
        _latinKeys = std::move(out.latinKeys);
        _latinKeysNotes = out.latinNotes;
    }
    // A result is applied only if it was not dropped as stale, the state is live, no newer search
    // began, and it was computed over the exact corpus list now held: the same data pointer and
    // the same size.
    const bool current = out.list && !m_disposed && m_searchGeneration->load() == mine &&
                         out.list->corpus().constData() == _poems.constData() &&
                         out.list->corpus().size() == _poems.size();
    if (!current) {
        // A result for a corpus replaced meanwhile may hold its last reference.
        if (out.list && out.list->corpus().constData() != _poems.constData()) {
            // Moved out and reset so that, if this is the last reference, the poems are released
            // by CorpusOtaService on a worker rather than here.
            QList<Poem> replaced = out.list->corpus();
            out.list.reset();
            CorpusOtaService::releaseOnWorker(std::move(replaced));
        }
        co_return;
    }
    m_pendingQuery.reset();
    _searchQuery = query;
    _selectedIndex = 0;
    _filteredCache = std::move(*out.list);
    // The key is rebuilt from the filters captured at the start, so the list stays cached only
    // while those filters and the query still hold.
    _filteredCacheKey = filterSignature(_poems.size(), filters, q);
    Q_EMIT changed();
}

void HomeShellState::_searchNow(const QString& text) {
    // Commits at once and cancels any pending debounce.
    _searchText = text;
    cancelSearchDebounce();
    commitSearchQuery(text);
}

void HomeShellState::_onSearchChanged(const QString& text) {
    _searchText = text;
    cancelSearchDebounce();
    if (text.isEmpty()) {
        commitSearchQuery(QString());
        return;
    }
    // Each keystroke replaces the pending timer, so only the text standing 140 ms after the last
    // keystroke is committed. A cleared field was committed above without waiting.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kSearchDebounceMs);
    connect(timer, &QTimer::timeout, this, [this, timer, text] {
        // The member is cleared only if it still points at this timer; a newer keystroke may
        // already have replaced it.
        if (_searchDebounce == timer)
            _searchDebounce = nullptr;
        timer->deleteLater();
        // A timer that fires after dispose commits nothing.
        if (!m_disposed)
            commitSearchQuery(text);
    });
    _searchDebounce = timer;
    timer->start();
}

// The era filter, search scope and query are left as they are.
void HomeShellState::_clearCategoryFilters() {
    _dynastyFilter.reset();
    _themeFilter.reset();
    _emotionFilter.reset();
    _authorFilter.reset();
    _selectedIndex = 0;
    Q_EMIT changed();
}

void HomeShellState::_setEraFilter(const QString& era) {
    _eraFilter = era;
    _selectedIndex = 0;
    Q_EMIT changed();
}

void HomeShellState::_setSearchScope(const QString& scope) {
    _searchScope = scope;
    _selectedIndex = 0;
    Q_EMIT changed();
}

namespace {
// Emotion is reached both by its own case and by falling out of the switch, so any value not
// listed also maps to the emotion filter.
std::optional<QString>& filterField(HomeShellState& s, CategoryFilter which) {
    switch (which) {
    case CategoryFilter::dynasty:
        return s._dynastyFilter;
    case CategoryFilter::author:
        return s._authorFilter;
    case CategoryFilter::theme:
        return s._themeFilter;
    case CategoryFilter::emotion:
        break;
    }
    return s._emotionFilter;
}

// Mirrors filterField: any value not listed reads the poem's emotion.
const QString& tagOf(const Poem& poem, CategoryFilter which) {
    switch (which) {
    case CategoryFilter::dynasty:
        return poem.dynastySc;
    case CategoryFilter::author:
        return poem.authorSc;
    case CategoryFilter::theme:
        return poem.theme;
    case CategoryFilter::emotion:
        break;
    }
    return poem.emotion;
}
} // namespace

void HomeShellState::_filterByPoemTag(CategoryFilter filter, const Poem& poem, bool narrowLayout) {
    // The filter takes the poem's value for that category. For example, filtering by author sets
    // _authorFilter to poem.authorSc.
    filterField(*this, filter) = tagOf(poem, filter);
    _selectedIndex = 0;
    if (narrowLayout)
        _mobileTab = 1; // the library, where the filtered list is
    Q_EMIT changed();
}

void HomeShellState::_removeCategoryFilter(CategoryFilter filter, bool resetSelection) {
    filterField(*this, filter).reset();
    // Callers that keep the selection leave _selectedIndex on the same row number, which now
    // indexes the widened list.
    if (resetSelection)
        _selectedIndex = 0;
    Q_EMIT changed();
}

} // namespace velmo
