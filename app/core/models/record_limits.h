#pragma once

#include <QtGlobal>

// Bounds on text that reaches us from outside (a downloaded or cached corpus,
// fetched notes). Each sits far above anything real, so only a broken or
// hostile source meets it; what is past a bound is rejected, never shown,
// because a single runaway line would stall the screen that lays it out.
namespace velmo::limits {

// The longest line of the bundled corpus has 243 UTF-16 units.
inline constexpr qsizetype kMaxLineLength = 4'000;
// The longest poem has 203 lines (a long 乐府 / 赋).
inline constexpr qsizetype kMaxLinesPerPoem = 2'000;
// Titles reach 65 units (long occasion titles); names and labels are short.
inline constexpr qsizetype kMaxTitleLength = 1'000;
inline constexpr qsizetype kMaxLabelLength = 200;
// A translation or appreciation is at most a long essay of some pages.
inline constexpr qsizetype kMaxTextLength = 100'000;

// Whole answers, counted while they arrive: past these the download stops.
// A full corpus of every Tang and Song poem is about 400 MiB.
inline constexpr qint64 kMaxCorpusBytes = qint64(1) << 30;
inline constexpr qint64 kMaxManifestBytes = 64 * 1024;
// Notes are four texts of at most kMaxTextLength UTF-16 units each.
inline constexpr qint64 kMaxNotesBytes = 2 * 1024 * 1024;
inline constexpr qint64 kMaxTimingsBytes = 2 * 1024 * 1024;
// A chunk of speech is at most a few hundred characters: well under a minute.
inline constexpr qint64 kMaxSpeechBytes = 16 * 1024 * 1024;
// A notes entry kept in the preferences file, which is rewritten whole on
// every change.
inline constexpr qsizetype kMaxStoredNotesLength = 512 * 1024;

} // namespace velmo::limits
