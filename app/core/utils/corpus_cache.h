#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// The last downloaded corpus, kept byte for byte as received in
// "velmo_poems_corpus_ota.json" of the documents directory.
QString corpusCachePath();

// The cached corpus, as UTF-8 bytes, when the file holds more than 100
// characters; nothing when it is missing, shorter or unreadable. Strictness
// of the UTF-8 is left to the parse, which sees every byte anyway.
QCoro::Task<std::optional<QByteArray>> readCachedCorpusJson();

// Writes the corpus under a temporary name, flushes it and renames it onto
// the cache. Errors are swallowed: the cache then keeps what it had.
QCoro::Task<> writeCachedCorpusJson(QByteArray utf8);

} // namespace velmo
