#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace velmo::fuzz {

// The input as Qt bytes, copied: a parser must never read past what it was given.
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits the input at its first newline: a parameter line, then the document.
inline std::pair<QByteArray, QByteArray> splitFirstLine(const QByteArray& input) {
    const qsizetype nl = input.indexOf('\n');
    if (nl < 0)
        return {input, {}};
    return {input.left(nl), input.mid(nl + 1)};
}

// A broken promise of the parser is a finding like a crash.
[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

} // namespace velmo::fuzz

#define VELMO_FUZZ_CHECK(cond)                                                                               \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::velmo::fuzz::fail(#cond, __FILE__, __LINE__);                                                  \
    } while (false)
