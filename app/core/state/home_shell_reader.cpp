// The operations of the library and the desktop reading screen: every tap of
// those views lands here as one state change.
#include "app/core/models/readings_in_context.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/reader_cells.h"
#include "app/core/utils/text_utils.h"

#include <algorithm>

namespace velmo {

namespace {
const QString kAllEras = QStringLiteral("全部");
} // namespace

bool HomeShellState::quickToggleShown() const {
    return _activeLocale.code == QLatin1String("zh-HK") && _showCangjie;
}

void HomeShellState::stopReadAloud() {
    _tts.stop();
}

void HomeShellState::inspectFirstCharacters(const Poem& poem) {
    const QStringList lines = poem.linesFor(_activeLocale);
    if (lines.isEmpty() || lines.first().isEmpty())
        return; // an empty first line leaves the inspector as it was
    const QStringList chars = graphemes(lines.first());
    _inspectedChar = annotationInPoem(poem, _lexicon, chars.first(), 0, 0);
    _inspectedPhrase = reader::stripPhrasePunctuation(chars.mid(0, 2).join(QString()));
}

void HomeShellState::followCurrentPoem() {
    if (_loading || m_disposed)
        return;
    const std::optional<Poem> poem = currentPoem();
    const QString id = poem ? poem->id : QString();
    if (id == m_shownPoemId)
        return;
    const bool first = m_shownPoemId.isEmpty();
    m_shownPoemId = id;
    if (first || !poem)
        return; // start-up already set the inspector for the first poem
    // The reading belongs to the poem that was on screen: its offsets and
    // controls mean nothing for this one.
    stopReadAloud();
    inspectFirstCharacters(*poem);
}

void HomeShellState::selectLibraryRow(int row) {
    const PoemSelection list = _filteredSelection();
    if (row < 0 || row >= list.size())
        return;
    stopReadAloud();
    _selectedIndex = row;
    inspectFirstCharacters(list.at(row));
    Q_EMIT changed();
    if (hooks.syncPageIdentity)
        hooks.syncPageIdentity(list.at(row), _activeLocale);
}

void HomeShellState::_selectPoemAndRead(const Poem& poem, const LocaleItem& locale, const QList<Poem>& list) {
    _selectPoemAndRead(poem, locale, PoemSelection(list));
}

void HomeShellState::_selectPoemAndRead(const Poem& poem, const LocaleItem& locale,
                                        const PoemSelection& list) {
    stopReadAloud();
    auto byId = [&poem](const Poem& p) { return p.id == poem.id; };
    qsizetype i = list.indexOfId(poem.id);
    if (i < 0) {
        // Hidden by the filters: show it among the whole corpus.
        dropRunningSearches(); // a query still being searched would hide it again
        _eraFilter = kAllEras;
        _searchQuery.clear();
        _searchText.clear();
        _filteredCache.reset();
        _dynastyFilter.reset();
        _themeFilter.reset();
        _emotionFilter.reset();
        _authorFilter.reset();
        // Read through const: the corpus is shared with the lists and searches
        // that hold it, and a write access would copy every poem.
        i = std::find_if(_poems.cbegin(), _poems.cend(), byId) - _poems.cbegin();
        if (i >= _poems.size())
            i = 0;
    }
    _selectedIndex = int(i);
    inspectFirstCharacters(poem);
    _mobileTab = 0;
    Q_EMIT changed();
    if (hooks.syncPageIdentity)
        hooks.syncPageIdentity(poem, locale);
}

void HomeShellState::selectAdjacentPoem(int step) {
    const qsizetype count = _filteredSelection().size();
    if (count == 0)
        return;
    const int current = std::clamp<int>(_selectedIndex, 0, int(count) - 1);
    const int next = std::clamp<int>(current + step, 0, int(count) - 1);
    if (next != current)
        selectLibraryRow(next);
}

void HomeShellState::saveAnnotationToggles() const {
    LocalPrefs::saveAnnotationToggles(_showCangjie, _showPhonetic, _useQuick);
}

void HomeShellState::setShowPhonetic(bool on) {
    _showPhonetic = on;
    Q_EMIT changed();
    saveAnnotationToggles();
}

void HomeShellState::setShowCangjie(bool on) {
    _showCangjie = on;
    Q_EMIT changed();
    saveAnnotationToggles();
}

void HomeShellState::setUseQuick(bool on) {
    _useQuick = on;
    Q_EMIT changed();
    saveAnnotationToggles();
}

void HomeShellState::setVertical(bool on) {
    _vertical = on;
    Q_EMIT changed();
}

void HomeShellState::setReciteMode(bool on) {
    _reciteMode = on;
    _revealedChars.clear();
    Q_EMIT changed();
}

void HomeShellState::tapDesktopCell(bool verticalLayout, int line, int index) {
    const auto poem = currentPoem();
    if (!poem)
        return;
    const QStringList lines = poem->linesFor(_activeLocale);
    if (line < 0 || line >= lines.size())
        return;
    const QStringList chars = graphemes(lines[line]);
    if (index < 0 || index >= chars.size())
        return;
    const QString& ch = chars[index];
    const CharAnnotation annotation = annotationInPoem(*poem, _lexicon, ch, line, index);
    const QString key = reader::desktopCellKey(poem->id, verticalLayout, line, index);
    if (reader::desktopMasked(_reciteMode, annotation, index, _revealedChars, key))
        _revealedChars.insert(key);
    _inspectedChar = annotation;
    if (!verticalLayout) {
        const QString next = index + 1 < chars.size() ? chars[index + 1] : QString();
        const QString word = reader::stripPhrasePunctuation(ch + next);
        _inspectedPhrase = word.isEmpty() ? ch : word;
    }
    Q_EMIT changed();
}

void HomeShellState::stepPoemFontSize(int direction) {
    _poemFontSize = std::clamp(_poemFontSize + (direction < 0 ? -1.5 : 1.5), 15.0, 24.0);
    Q_EMIT changed();
}

void HomeShellState::toggleBookmark() {
    const auto poem = currentPoem();
    if (!poem)
        return;
    if (!_bookmarks.remove(poem->id))
        _bookmarks.insert(poem->id);
    Q_EMIT changed();
    LocalPrefs::saveBookmarks(_bookmarks);
}

void HomeShellState::chooseReadAloud(const QString& value) {
    static const QString dialectPrefix = QStringLiteral("dialect:");
    if (value == QLatin1String("stop")) {
        _tts.stop();
        return;
    }
    const auto poem = currentPoem();
    if (!poem)
        return;
    if (value.startsWith(dialectPrefix)) {
        // The next render shows the new dialect; nothing to redraw now.
        _ttsDialect = value.mid(dialectPrefix.size());
        LocalPrefs::saveTtsDialect(_ttsDialect);
        _tts.playPoem(_ttsDialect, _buildPoemSpokenData(*poem, _activeLocale).spokenText);
    } else if (value == QLatin1String("trans")) {
        // The translation on screen: the cached notes' one when there is one.
        _tts.speak(_displayedTexts(*poem, _activeLocale).translation, QStringLiteral("translation"),
                   _activeLocale.code);
    }
}

bool HomeShellState::claimAutoScroll(int offset) {
    if (offset == _lastAutoScrollOffset)
        return false;
    _lastAutoScrollOffset = offset;
    return true;
}

} // namespace velmo
