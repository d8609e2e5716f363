/*
 * Forwards both public fetches unchanged to their Qt Network implementations, which own the reply,
 * its timers and the size cap.
 */
#include "app/core/utils/http_fetch.h"

#include "app/core/utils/http_fetch_io.h"

namespace velmo {

QCoro::Task<std::optional<QString>> fetchTextUrl(QString url, FetchLimits limits, bool* answered) {
    return fetchTextUrlImpl(std::move(url), limits, answered);
}

QCoro::Task<HttpGetResult> httpGet(QString url, std::chrono::milliseconds limit, qint64 maxBytes) {
    return httpGetImpl(std::move(url), limit, maxBytes);
}

} // namespace velmo
