#pragma once

#include "app/core/models/char_lexicon.h"

#include <QJsonObject>
#include <QString>

namespace velmo {

// How the characters of one poem are read where they stand, kept only where
// that differs from the lexicon's default reading. Each text is a blank-separated
// list of items "L.Ireading": line L and grapheme index I (both from 0), then the
// reading. Pinyin positions hold for the Simplified, Taiwan and Hong Kong lines
// alike, which match character for character; jyutping likewise.
struct PoemReadings {
    QString pinyin;
    QString jyutping;

    bool isEmpty() const { return pinyin.isEmpty() && jyutping.isEmpty(); }
    bool operator==(const PoemReadings&) const = default;

    // The optional "readings" member {"p": "...", "j": "..."}. Readings only refine
    // what the lexicon shows, so a value of another shape is ignored rather than
    // costing the whole corpus.
    static PoemReadings fromJson(const QJsonObject& poem);
};

// The reading stored for (line, index) in one packed text, or "" when none is.
QString storedReading(const QString& packed, int line, int index);

// The lexicon's annotation of `character`, standing at (line, grapheme index)
// of a poem with these readings, with the readings it has there.
CharAnnotation annotationWithReadings(const PoemReadings& readings, const CharLexicon& lexicon,
                                      const QString& character, int line, int index);

} // namespace velmo
