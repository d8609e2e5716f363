#pragma once

#include <csignal>
#include <sys/resource.h>

namespace velmo::test {

// Makes every file write of this process fail past `bytes`, as on a full
// disk, until the object goes away. The limit is per process, so it needs no
// privileges and also covers writer threads.
class DiskFull {
public:
    explicit DiskFull(rlim_t bytes = 16) {
        std::signal(SIGXFSZ, SIG_IGN); // EFBIG instead of the default kill
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited{bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~DiskFull() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit m_saved{};
};

} // namespace velmo::test
