#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// Desktop file access for the corpus cache. A corpus may be hundreds of
// megabytes: both directions run on a worker, so the UI thread keeps drawing
// while the file is read or written, and quitting stops them between slices.

QCoro::Task<std::optional<QByteArray>> readCachedCorpusJsonImpl(QString path);
QCoro::Task<> writeCachedCorpusJsonImpl(QString path, QByteArray utf8);

// True when utf8 is longer than 100 UTF-16 code units. Only short texts are
// decoded (strictly); a long one is checked in full by the parse.
bool holdsMoreThan100Characters(const QByteArray& utf8);

} // namespace velmo
