#pragma once

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotask.h>

class QNetworkReply;

namespace velmo {

// Waits until the reply has finished, has been destroyed, or the limit has
// passed (none when negative), and resumes at once from that signal; true only
// when the reply finished in time. QCoro's own wait resumes through a later
// event and never when the reply is destroyed: at exit, with its network
// manager gone, that leaves the fetch and every coroutine waiting on it
// suspended for ever.
QCoro::Task<bool> replyFinished(QPointer<QNetworkReply> reply,
                                std::chrono::milliseconds limit = std::chrono::milliseconds{-1});

} // namespace velmo
