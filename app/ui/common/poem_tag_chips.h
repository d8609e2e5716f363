#pragma once

#include <QList>
#include <array>

class QWidget;

namespace velmo {

class Chip;
class FlowLayout;
class HomeShellState;
struct Poem;
struct PoemTexts;
struct ReaderTheme;

// The four tag chips under a poem's title (era, poet, theme, mood), added to
// flow in that order and named by names. A tap filters the library by the
// current poem's value of that category; narrowLayout also opens the narrow
// library tab.
QList<Chip*> addPoemTagChips(QWidget* parent, FlowLayout* flow, const ReaderTheme* theme,
                             HomeShellState* state, const std::array<const char*, 4>& names,
                             bool narrowLayout);

// "Era·Tang" and so on in the locale's words; the chips show the notes' labels
// while a tap still filters by the corpus values. Long labels keep their whole
// text as a tooltip.
void setPoemTagChipTexts(const QList<Chip*>& chips, const QString& localeCode, const Poem& poem,
                         const PoemTexts& texts);

} // namespace velmo
