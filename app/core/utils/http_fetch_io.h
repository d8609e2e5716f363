#pragma once

#include "app/core/utils/http_fetch.h"

namespace velmo {

// Desktop implementations over Qt Network: one access manager for both, on
// the UI thread; a fetch that fails or runs out of time is aborted at once,
// which drops its connection.
QCoro::Task<std::optional<QString>> fetchTextUrlImpl(QString url, FetchLimits limits, bool* answered);
QCoro::Task<HttpGetResult> httpGetImpl(QString url, std::chrono::milliseconds limit, qint64 maxBytes);

// Strict UTF-8: nothing when any byte sequence is malformed. Safe on any thread.
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);

} // namespace velmo
