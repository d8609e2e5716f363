#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"

#include <QList>
#include <QSet>
#include <QString>

namespace velmo {

class HomeShellState;

// The rules every desktop character cell follows, as small pure functions so
// the views only paint what these decide.
namespace reader {

// Removes the marks a selected word never carries: ，。！？、；：
QString stripPhrasePunctuation(const QString& text);

// The reading of the locale's phonetic system: bopomofo, jyutping or pinyin.
QString phoneticFor(const CharAnnotation& annotation, const LocaleItem& locale);
// The inspector's line of other readings, e.g. "also: zhǎng · ㄓㄤˇ · zoeng2", in the
// locale's words; "" when the character has no others.
QString otherReadingsLine(const CharLexicon& lexicon, const CharAnnotation& shown, const QString& localeCode);

// The quick code when useQuick, else the Cangjie code.
QString inputCodeFor(const CharAnnotation& annotation, bool useQuick);

// poemId + "_h_" (or "_v_") + line + "_" + index.
QString desktopCellKey(const QString& poemId, bool vertical, int line, int index);

// Desktop recite mode hides every second annotated character of a line.
bool desktopMasked(bool reciteMode, const CharAnnotation& annotation, int index,
                   const QSet<QString>& revealed, const QString& key);

// The trimmed, lower-cased query contains the character.
bool searchMatches(const QString& query, const QString& character);

// A cell at offset is lit by a poem highlight covering [start, end).
inline bool offsetLit(int offset, int start, int end) {
    return start <= offset && offset < end;
}

struct DesktopCell {
    QString character;
    CharAnnotation annotation;
    QString key;
    int offset = 0; // in the poem's spoken text
    bool masked = false;
    bool searchMatch = false;
};

struct DesktopLine {
    int start = 0;
    QList<DesktopCell> cells;
};

// The cells of the current poem for the desktop grid, with their offsets
// counted from each line's start in the spoken text (0 for a line without one).
QList<DesktopLine> buildDesktopLines(const HomeShellState& state, const Poem& poem,
                                     const QList<int>& lineStarts, bool vertical);

// A karaoke highlight clamped to a text of the given length: the chunk
// [cs, ce) and the word [ws, we) inside it.
struct KaraokeRange {
    int cs = 0;
    int ce = 0;
    int ws = 0;
    int we = 0;
    bool operator==(const KaraokeRange&) const = default;
};
KaraokeRange clampKaraoke(int length, int chunkStart, int chunkEnd, int start, int end);

} // namespace reader
} // namespace velmo
