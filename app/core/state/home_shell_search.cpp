// Search and filter operations of the main-screen state.

#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/latin_search.h"

#include <QTimer>

namespace velmo {

namespace {
// Keystrokes closer together than this are one search.
constexpr int kSearchDebounceMs = 140;

using NotesByKey = QHash<QString, PoemNotesResult>;

// English from the corpus's translations and from the notes cached so far.
latin::Index buildLatinKeys(const QList<Poem>& poems, const CharLexicon& lexicon, const NotesByKey& notes) {
    const QString en = QStringLiteral("en");
    return latin::buildIndex(poems, lexicon, [&notes, &en](const Poem& p) {
        latin::EnglishTexts texts{{}, {}, p.translations.value(en)};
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
} // namespace

PoemFilters HomeShellState::currentFilters() const {
    return {_eraFilter, _dynastyFilter, _themeFilter, _emotionFilter, _authorFilter, _searchScope};
}

QList<Poem> HomeShellState::_filteredPoems() const {
    const QString q = normalizedQuery(_searchQuery);
    const PoemFilters filters = currentFilters();
    const QString key = filterSignature(_poems.size(), filters, q);
    // Every render and several views ask; only a changed input costs a scan.
    if (_filteredCache && _filteredCacheKey == key)
        return *_filteredCache;
    const latin::Index* latinKeys = nullptr;
    if (latin::parseQuery(q).latin) {
        const qsizetype notes = notesService().cachedCount();
        if (!_latinKeys || !_latinKeys->builtFor(_poems) || _latinKeysNotes != notes) {
            _latinKeys = std::make_shared<const latin::Index>(buildLatinKeys(
                _poems, _lexicon, notes == 0 ? NotesByKey() : notesService().cachedSnapshot()));
            _latinKeysNotes = notes;
        }
        latinKeys = _latinKeys.get();
    }
    _filteredCache = filterPoems(_poems, _searchIndex, filters, q, latinKeys);
    _filteredCacheKey = key;
    return *_filteredCache;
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
    _searchQuery = query;
    _selectedIndex = 0;
    _filteredCache.reset();
    Q_EMIT changed();
}

void HomeShellState::_onSearchChanged(const QString& text) {
    _searchText = text;
    cancelSearchDebounce();
    if (text.isEmpty()) {
        commitSearchQuery(QString());
        return;
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kSearchDebounceMs);
    connect(timer, &QTimer::timeout, this, [this, timer, text] {
        if (_searchDebounce == timer)
            _searchDebounce = nullptr;
        timer->deleteLater();
        if (!m_disposed)
            commitSearchQuery(text);
    });
    _searchDebounce = timer;
    timer->start();
}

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
    filterField(*this, filter) = tagOf(poem, filter);
    _selectedIndex = 0;
    if (narrowLayout)
        _mobileTab = 1; // the library, where the filtered list is
    Q_EMIT changed();
}

void HomeShellState::_removeCategoryFilter(CategoryFilter filter, bool resetSelection) {
    filterField(*this, filter).reset();
    if (resetSelection)
        _selectedIndex = 0;
    Q_EMIT changed();
}

} // namespace velmo
