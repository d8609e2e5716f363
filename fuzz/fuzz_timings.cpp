// Word timings from the service, aligned to the spoken chunk. Input: the
// chunk's text on the first line, the service's JSON after it.
#include "app/core/services/tts_timings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [head, json] = velmo::fuzz::splitFirstLine(velmo::fuzz::bytesOf(data, size));
    velmo::detail::SpokenChunk chunk;
    chunk.text = QString::fromUtf8(head);
    chunk.start = int(head.size() % 7); // somewhere inside a longer text
    chunk.end = chunk.start + int(chunk.text.size());
    const auto spans = velmo::detail::parseTimingsJson(json, chunk);
    if (!spans)
        return 0;
    for (const velmo::detail::WordSpan& span : *spans) {
        // Offsets index the chunk as written, inside the chunk.
        VELMO_FUZZ_CHECK(span.startChar >= chunk.start && span.startChar < span.endChar);
        VELMO_FUZZ_CHECK(span.endChar <= chunk.end);
    }
    const QList<double> cdf = velmo::detail::buildWeightedCdf(chunk.text);
    for (const bool eastAsian : {false, true}) {
        for (const qint64 position : {qint64(-1), qint64(0), qint64(500), qint64(1) << 40}) {
            const velmo::detail::HighlightRange range =
                velmo::detail::highlightRangeFor(chunk, *spans, cdf, eastAsian, position, 0.5);
            VELMO_FUZZ_CHECK(range.start <= range.end);
            VELMO_FUZZ_CHECK(range.start >= chunk.start && range.end <= chunk.end);
        }
    }
    return 0;
}
