// The operations of the narrow layout: its tabs, the reading view's cells and
// text size, and the bookmarks tab.
#include "app/core/state/home_shell_state.h"
#include "app/core/state/mobile_cells.h"

#include <algorithm>

namespace velmo {

// A tab outside 0 to 3 lands on the nearest end, so 7 becomes 3 and -1 becomes 0.
void HomeShellState::setMobileTab(int tab) {
    _mobileTab = std::clamp(tab, 0, 3);
    Q_EMIT changed();
}

void HomeShellState::setMobileSegment(int segment) {
    // Any value other than 1 selects segment 0.
    _mobileSegment = segment == 1 ? 1 : 0;
    Q_EMIT changed();
}

void HomeShellState::stepBodyFontSize(int direction) {
    // Only the sign of direction counts. Each step moves one point within 13.5 to 20, so stepping
    // up from 20 stays at 20.
    _bodyFontSize = std::clamp(_bodyFontSize + (direction < 0 ? -1.0 : 1.0), 13.5, 20.0);
    Q_EMIT changed();
}

void HomeShellState::tapMobileCell(bool verticalLayout, int row, int index) {
    const auto poem = currentPoem();
    if (!poem)
        return;
    // The rows are rebuilt from the current poem and the given layout, and row and index address
    // that rebuilt list. Values out of range return without any change.
    const QList<reader::MobileRow> rows = reader::buildMobileRows(*this, *poem, verticalLayout);
    if (row < 0 || row >= rows.size() || index < 0 || index >= rows[row].cells.size())
        return;
    const reader::MobileCell& cell = rows[row].cells[index];
    if (!cell.annotation.isAnnotated())
        return; // punctuation and unknown characters do nothing
    _revealedChars.insert(cell.key);
    _inspectedChar = cell.annotation;
    _inspectedPhrase = reader::mobilePhrase(rows[row].cells, index);
    Q_EMIT changed();
}

void HomeShellState::removeBookmark(const QString& id) {
    _bookmarks.remove(id);
    Q_EMIT changed();
    LocalPrefs::saveBookmarks(_bookmarks);
}

QList<Poem> HomeShellState::bookmarkedPoems() const {
    // The result keeps corpus order, not the order the bookmarks were added in. Bookmarked ids
    // that are not in the corpus are left out.
    QList<Poem> out;
    for (const Poem& p : _poems)
        if (_bookmarks.contains(p.id))
            out.append(p);
    return out;
}

} // namespace velmo
