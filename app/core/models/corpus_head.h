#pragma once

#include <QByteArray>
#include <optional>

namespace velmo {

// The first records of a corpus text, as a corpus text of their own: the
// opening of the top-level array up to the end of its `records`-th element
// (or of the last element that ends within `utf8`), closed again. It lets a
// large corpus put its first poems on screen while the rest is parsed.
//
// Only the nesting is followed (strings and their escapes included); whether
// the records are valid is left to the parse. Nothing when utf8 does not open
// an array or holds no whole element; the whole text when the array ends
// within it.
std::optional<QByteArray> corpusHead(const QByteArray& utf8, qsizetype records);

} // namespace velmo
