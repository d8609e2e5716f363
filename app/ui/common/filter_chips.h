#pragma once

#include "app/core/state/search_index.h"

#include <QList>
#include <QString>
#include <array>

class QWidget;

namespace velmo {

class FlowLayout;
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

} // namespace velmo
