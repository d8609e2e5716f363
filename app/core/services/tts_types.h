#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace velmo {

// What the read-aloud controller is doing.
enum class PoemPlaybackState { idle, loading, playing, paused };

// The text read for a poem and where each of its lines begins in it. Offsets
// count UTF-16 code units; an empty line gets the offset of the line after it.
struct PoemSpokenData {
    QList<int> lineStarts;
    QString spokenText;

    bool operator==(const PoemSpokenData&) const = default;
};

// The characters being spoken: offsets into the (trimmed) text that was read.
struct KaraokeHighlight {
    QString scope;
    int chunkStart = 0;
    int chunkEnd = 0;
    int start = 0;
    int end = 0;

    bool operator==(const KaraokeHighlight&) const = default;
};

namespace detail {

// One request's worth of a text being read. `start`/`end` bound the window in
// the trimmed text; `text` is that window trimmed and never empty.
struct SpokenChunk {
    QString text;
    int start = 0;
    int end = 0;

    bool operator==(const SpokenChunk&) const = default;
};

// One timed word of a chunk. Character offsets are relative to the chunk while
// cached and relative to the whole text once placed at the chunk's start.
struct WordSpan {
    qint64 startMs = 0;
    qint64 endMs = 0;
    int startChar = 0;
    int endChar = 0;

    bool operator==(const WordSpan&) const = default;
};

} // namespace detail
} // namespace velmo
