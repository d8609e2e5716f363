#pragma once

#include <sys/resource.h>

namespace velmo::service {

// Work the service does for itself while it already answers (indexes built
// after the start) gives way to the requests: the calling thread, and every
// thread it starts from then on, runs at a lower priority. On Linux the
// priority is a thread's own; failing to lower it only costs the requests
// some speed.
inline void lowerThisThreadsPriority() {
    ::setpriority(PRIO_PROCESS, 0, 10);
}

} // namespace velmo::service
