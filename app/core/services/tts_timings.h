#pragma once

#include "app/core/services/tts_types.h"

#include <QByteArray>
#include <optional>

namespace velmo::detail {

// The service's word timings aligned to the chunk's characters, left to right,
// with offsets in the whole text (chunk.start added). Nothing when the
// response is malformed; an empty list when it has no usable word.
std::optional<QList<WordSpan>> parseTimingsJson(const QByteArray& json, const SpokenChunk& chunk);

// Running share of the chunk's weight up to and including each code unit;
// pauses (punctuation) weigh more than letters. Empty for an empty text.
QList<double> buildWeightedCdf(const QString& chunkText);

// Chinese, Japanese and Korean readings are lit one character at a time.
bool isEastAsianReading(const QString& lang);

struct HighlightRange {
    int start = 0;
    int end = 0;
    bool operator==(const HighlightRange&) const = default;
};

// Which characters of the chunk are being spoken at positionMs (timed, when
// spans are known) or at the played fraction (estimated from the weights).
HighlightRange highlightRangeFor(const SpokenChunk& chunk, const QList<WordSpan>& spans,
                                 const QList<double>& cdf, bool eastAsian, qint64 positionMs,
                                 double fraction);

// How far the highlight runs ahead of the audio.
inline constexpr qint64 kHighlightLeadMs = 35;

} // namespace velmo::detail
