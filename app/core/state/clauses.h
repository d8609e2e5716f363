#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmo {

// One row of the narrow reading view: a clause and the UTF-16 offset of its
// first character in the poem's spoken text.
struct MobileClause {
    int startOffset = 0;
    QString text;

    bool operator==(const MobileClause& o) const = default;
};

// Long lines (over 13 characters) are cut after their sentence marks and the
// short pieces joined again up to 11 characters, so rows stay readable.
// Character counts are grapheme clusters; offsets are UTF-16 code units.
QList<MobileClause> splitMobileClausesWithOffsets(const QStringList& lines, const QList<int>& lineStarts);

} // namespace velmo
