#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/poem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace velmo {

class HomeShellState;

// The cells of the narrow reading view: what each shows and where it sits in
// the spoken text, decided here so the view only paints.
namespace reader {

// poemId + "_mh_" (or "_mv_") + row + "_" + index.
QString mobileCellKey(const QString& poemId, bool vertical, int row, int index);

// Narrow recite mode hides every annotated character not yet uncovered.
bool mobileMasked(bool reciteMode, const CharAnnotation& annotation, const QSet<QString>& revealed,
                  const QString& key);

struct MobileCell {
    QString character;
    CharAnnotation annotation;
    QString key;
    int offset = 0; // in the poem's spoken text
    bool masked = false;
    bool selected = false; // shows the inspected character
};

// A clause of the horizontal layout, or a line of the vertical one.
struct MobileRow {
    int start = 0;
    int length = 0; // code units of the row's text
    QList<MobileCell> cells;
};

// The rows of poem as the narrow view draws them: clauses when horizontal,
// whole lines when vertical.
QList<MobileRow> buildMobileRows(const HomeShellState& state, const Poem& poem, bool vertical);

// The row whose text holds offset, if any.
std::optional<int> mobileRowAt(const QList<MobileRow>& rows, int offset);

// The word a tap on cell index of row offers: with the next character when
// that one is annotated, else with the previous one, else the character alone.
QString mobilePhrase(const QList<MobileCell>& row, int index);

} // namespace reader
} // namespace velmo
