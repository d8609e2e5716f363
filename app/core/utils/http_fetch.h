#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkReply;

namespace velmo {

// Time limits of one text fetch. The overall limit is ours: without it a
// server that drips its body forever would hold the fetch (and every caller
// waiting on it) for the rest of the run.
struct FetchLimits {
    std::chrono::milliseconds connect{8000};    // until the request is on the wire
    std::chrono::milliseconds firstByte{12000}; // from then until the response begins
    std::chrono::milliseconds overall{30000};   // the whole fetch, body included
    qint64 maxBytes = 2 * 1024 * 1024;          // a larger answer is dropped while it arrives
};

// The body of a GET answered with status 200, decoded as strict UTF-8; nothing
// on any other status, a time-out, a network error or malformed bytes.
// Sends "accept: application/json". With answered, says there whether any
// answer came back at all (a status line, whatever it said): without one the
// server was not reached, or not in time. It must outlive the fetch.
QCoro::Task<std::optional<QString>> fetchTextUrl(QString url, FetchLimits limits = {},
                                                 bool* answered = nullptr);

// What a plain GET brought back. Without a status the request failed before
// any answer and error says why.
struct HttpGetResult {
    std::optional<int> status;
    QByteArray body;
    QString error;
};

// A plain GET that gives up after limit, whatever stage it is in, and as soon
// as the answer is known or seen to be larger than maxBytes.
QCoro::Task<HttpGetResult> httpGet(QString url, std::chrono::milliseconds limit, qint64 maxBytes);

// Aborts reply as soon as its answer is announced or seen to be larger than
// maxBytes; downloadTooLarge then tells such an abort from others. Without a
// cap a server that never ends its answer fills the memory.
void limitDownloadSize(QNetworkReply* reply, qint64 maxBytes);
bool downloadTooLarge(const QNetworkReply& reply);

} // namespace velmo
