#pragma once

#include <QString>
#include <QStringList>

namespace velmo {

// User-perceived characters (extended grapheme clusters).
QStringList graphemes(const QString& text);

// Unicode White_Space (QChar::isSpace) plus the zero-width no-break space,
// which pasted text often carries as a stray byte-order mark.
bool isSpaceOrBom(QChar c);
QString trimSpaceAndBom(const QString& text);

} // namespace velmo
