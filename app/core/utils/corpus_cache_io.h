#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// Desktop file access for the corpus cache. A corpus may be a hundred
// megabytes: both directions go in slices with a turn of the event loop in
// between, so the UI thread keeps drawing while the file is read or written.

QCoro::Task<std::optional<QByteArray>> readCachedCorpusJsonImpl(QString path);
QCoro::Task<> writeCachedCorpusJsonImpl(QString path, QByteArray utf8);

// True when utf8 is longer than 100 UTF-16 code units. Only short texts are
// decoded (strictly); a long one is checked in full by the parse.
bool holdsMoreThan100Characters(const QByteArray& utf8);

} // namespace velmo
