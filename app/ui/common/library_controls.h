#pragma once

#include "app/core/state/search_index.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QAction;
class QLineEdit;
class QWidget;

namespace velmo {

class Chip;
class FlowLayout;
struct LocaleItem;
class HomeShellState;
struct ReaderTheme;

// One category filter in force, as its chip shows it.
struct ActiveFilterChip {
    CategoryFilter which;
    QString label;
};

// Object names of a chip row's chips: one per category (dynasty, author,
// theme, emotion) and the clear-all chip.
struct FilterChipNames {
    std::array<const char*, 4> perCategory;
    const char* clearAll;
};

// Replaces the chips of a library's filter row: a removable chip per filter
// in force and, when there is any, one that clears them all; the row hides
// when nothing is in force. resetSelection is what removing a chip does to
// the selected row (the desktop sidebar resets it, the narrow library not).
void fillFilterChipRow(QWidget* row, FlowLayout* flow, const ReaderTheme* theme, HomeShellState* state,
                       const QList<ActiveFilterChip>& active, const QString& localeCode, bool resetSelection,
                       const FilterChipNames& names);

// The search scopes in the order of their chips: "all", "title", "author".
const QStringList& searchScopes();

// A library's search box: a search icon in front, a clear action behind
// (hidden until there is text), every edit sent to the state's search.
// clear gets the clear action.
QLineEdit* makeLibrarySearchBox(QWidget* owner, const ReaderTheme* theme, HomeShellState* state,
                                const QString& boxName, const QString& clearName, QAction** clear);

// Empties a library's search box and its search, as its clear action does.
void clearLibrarySearch(QLineEdit* box, HomeShellState* state);

// The row of scope chips (one per searchScopes() entry, named prefix + scope);
// the chips are appended to chips.
QWidget* makeScopeChipRow(QWidget* owner, const ReaderTheme* theme, HomeShellState* state,
                          const QString& chipNamePrefix, QList<Chip*>& chips);

// The search box's hint and the scope chips' labels in the locale's words.
void retranslateLibrarySearch(QLineEdit* box, const QList<Chip*>& scopeChips, const LocaleItem& locale);

} // namespace velmo
