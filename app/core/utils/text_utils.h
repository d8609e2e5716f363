#pragma once

#include <QString>
#include <QStringList>

namespace velmo {

// User-perceived characters (extended grapheme clusters).
QStringList graphemes(const QString& text);

} // namespace velmo
