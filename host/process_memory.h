#pragma once

#include <cstdio>

namespace velmo::host {

// The process's resident and peak resident memory in KiB, as the kernel
// reports them; -1 where it does not. Header-only: the start-up benchmark's
// one-label floor reads its memory the same way without linking the app.
struct ProcessMemoryKb {
    long long resident = -1;
    long long peak = -1;
};

inline ProcessMemoryKb processMemoryKb() {
    ProcessMemoryKb out;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long long kb = 0;
            if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1)
                out.resident = kb;
            else if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1)
                out.peak = kb;
        }
        std::fclose(f);
    }
    return out;
}

} // namespace velmo::host
