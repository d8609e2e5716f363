#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"

#include <QStringList>

namespace velmo {

// The annotation of the character at (line, grapheme index) of the poem's lines
// for this locale, with the readings it has in this poem; the lexicon's defaults
// wherever the poem stores none (older and downloaded corpora store none). An
// index outside the poem gives an empty, unannotated annotation.
CharAnnotation annotationInPoem(const Poem& poem, const CharLexicon& lexicon, const LocaleItem& locale,
                                int line, int index);

// The same when the caller already holds the character at that position.
CharAnnotation annotationInPoem(const Poem& poem, const CharLexicon& lexicon, const QString& character,
                                int line, int index);

// The reading shown above that character: the locale's default phonetic system.
QString phoneticInPoem(const Poem& poem, const CharLexicon& lexicon, const LocaleItem& locale, int line,
                       int index);

// The character's readings other than the ones shown, most used first.
struct OtherReadings {
    QStringList pinyin;
    QStringList bopomofo;
    QStringList jyutping;
    bool isEmpty() const { return pinyin.isEmpty() && bopomofo.isEmpty() && jyutping.isEmpty(); }
};
OtherReadings otherReadings(const CharLexicon& lexicon, const CharAnnotation& shown);

} // namespace velmo
