#pragma once

#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/services/tts_types.h"
#include "app/core/utils/text_utils.h"

#include <QRegularExpression>

namespace velmo {

// Title，author。 then the lines back to back: each line's own punctuation is
// the only pause between lines.
PoemSpokenData buildPoemSpokenData(const Poem& poem, const LocaleItem& locale);

namespace detail {

inline QString trimSpoken(const QString& text) {
    return trimSpaceAndBom(text);
}

// Marks that end a sentence (。！？.!?) and marks of a pause inside one (，；、,;).
bool isSentenceEndMark(QChar c);
bool isClauseMark(QChar c);

// Cuts the trimmed text into windows of at most firstLimit, then laterLimit
// code units: after the last sentence mark in the window, else after the last
// soft break past 45 % of it, else hard at the limit.
QList<SpokenChunk> splitIntoChunks(const QString& text, int firstLimit, int laterLimit);

// One character class of punctuation and white space, matched against one character.
const QRegularExpression& punctRe();
bool isPunct(QChar c);

} // namespace detail
} // namespace velmo
