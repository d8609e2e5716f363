/*
 * Turns the speech service's word-timing JSON into character spans of a chunk, builds a
 * punctuation-weighted cumulative curve for estimating progress without timings, and picks which
 * characters to highlight at a moment of playback. highlightRangeFor uses the spans from
 * parseTimingsJson when there are any. Otherwise it falls back to the curve from buildWeightedCdf
 * and the played fraction. In East Asian readings it narrows either choice to one character.
 */
#include "app/core/services/tts_timings.h"

#include "app/core/services/tts_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace velmo::detail {

namespace {

// Duration given to a word whose "d" is missing or null, and used at span creation when "d" is
// below 1 ms.
constexpr qint64 kDefaultWordMs = 120;

// A number member truncated toward zero; nothing when it has the wrong type.
// Absurd magnitudes are clamped so the conversion stays defined.
std::optional<qint64> wholeMs(const QJsonObject& obj, const QString& key, qint64 fallback) {
    const QJsonValue v = obj.value(key);
    // A missing or null member is not an error: it takes the fallback, 0 for a start and the
    // default for a duration.
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        return std::nullopt;
    constexpr double kLimit = 1e15;
    // For example, 1234.9 becomes 1234 and -0.5 becomes 0.
    return static_cast<qint64>(std::trunc(std::clamp(v.toDouble(), -kLimit, kLimit)));
}

// A sentence end weighs 3.2 letters and a clause mark 2.2, so the estimated position spends longer
// on pauses; a plain space or newline weighs only 0.35.
double weightOf(QChar c) {
    if (isSentenceEndMark(c))
        return 3.2;
    if (isClauseMark(c))
        return 2.2;
    if (c == u' ' || c == u'\n')
        return 0.35;
    return 1.0;
}

} // namespace

std::optional<QList<WordSpan>> parseTimingsJson(const QByteArray& json, const SpokenChunk& chunk) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // Invalid JSON, or a top level that is not an object, is malformed.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue timings = doc.object().value(QStringLiteral("timings"));
    // A missing or null "timings" member is a valid answer with no words.
    if (timings.isUndefined() || timings.isNull())
        return QList<WordSpan>{};
    if (!timings.isArray())
        return std::nullopt;

    // Check every element first: one malformed element spoils the whole response.
    struct Word {
        qint64 t, d;
        QString s;
    };
    QList<Word> words;
    for (const QJsonValue& element : timings.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject obj = element.toObject();
        const auto t = wholeMs(obj, QStringLiteral("t"), 0);
        const auto d = wholeMs(obj, QStringLiteral("d"), kDefaultWordMs);
        const QJsonValue s = obj.value(QStringLiteral("s"));
        if (!t || !d || !(s.isUndefined() || s.isNull() || s.isString()))
            return std::nullopt;
        // A null or missing "s" becomes empty and is skipped during alignment.
        words.append(Word{*t, *d, s.toString().trimmed()});
    }

    // Case-insensitive search in the text itself: lower-casing first can
    // change lengths ("İ" becomes two units), and the offsets must index the
    // spoken text.
    const QString& text = chunk.text;
    const int n = int(text.size());
    int cursor = 0;
    QList<WordSpan> spans;
    for (const Word& w : std::as_const(words)) {
        if (w.s.isEmpty())
            continue;
        const QString& needle = w.s;
        qsizetype f = text.indexOf(needle, cursor, Qt::CaseInsensitive);
        // When the word is not found ahead of the cursor, the search is retried from up to 4 units
        // back so a word overlapping the previous match can still be placed; cursor 10 retries
        // from 6.
        if (f < 0 && cursor > 0)
            f = text.indexOf(needle, std::clamp(cursor - 4, 0, n), Qt::CaseInsensitive);
        // Words not found in the text are dropped, and the rest keep their order.
        if (f < 0)
            continue;
        // The span ends where the cursor lands; with chunk.start 40, a match at 3 of length 2
        // gives characters 43 to 45 and cursor 5.
        cursor = std::clamp(int(f + needle.size()), int(f) + 1, n);
        spans.append(WordSpan{w.t, w.t + (w.d >= 1 ? w.d : kDefaultWordMs), chunk.start + int(f),
                              chunk.start + cursor});
    }
    return spans;
}

QList<double> buildWeightedCdf(const QString& chunkText) {
    QList<double> cdf;
    cdf.reserve(chunkText.size());
    double total = 0;
    for (const QChar c : chunkText) {
        // Each entry is the cumulative weight; dividing by the total afterwards makes the last
        // entry 1. For example, "好，" gives 1 and 3.2, then 0.3125 and 1.0.
        total += weightOf(c);
        cdf.append(total);
    }
    // For an empty text there is nothing to divide, so the zero total is never used.
    for (double& v : cdf)
        v /= total;
    return cdf;
}

bool isEastAsianReading(const QString& lang) {
    // Any zh variant matches by prefix; Japanese and Korean match only as the exact codes ja and
    // ko.
    return lang.startsWith(QLatin1String("zh")) || lang == QLatin1String("ja") || lang == QLatin1String("ko");
}

HighlightRange highlightRangeFor(const SpokenChunk& chunk, const QList<WordSpan>& spans,
                                 const QList<double>& cdf, bool eastAsian, qint64 positionMs,
                                 double fraction) {
    const int textLen = int(chunk.text.size());
    if (!spans.isEmpty() && positionMs >= 0) {
        // The lookup uses the position plus the lead, so each word lights 35 ms before its start
        // time.
        const qint64 lead = positionMs + kHighlightLeadMs;
        // The last word that has started; before the first one, the first one.
        auto it = std::upper_bound(spans.cbegin(), spans.cend(), lead,
                                   [](qint64 p, const WordSpan& w) { return p < w.startMs; });
        const WordSpan& word = it == spans.cbegin() ? spans.first() : *(it - 1);
        int s = word.startChar, e = word.endChar;
        if (eastAsian && e - s > 1) {
            // Light a word of several characters one character at a time,
            // evenly over its duration, skipping its punctuation.
            QList<int> offsets;
            const int from = std::max(s, chunk.start);
            // The range is clipped to the chunk's own characters, so a span reaching past the
            // chunk cannot index outside its text.
            const int to = std::min(e - 1, chunk.start + textLen - 1);
            for (int o = from; o <= to; ++o) {
                if (!isPunct(chunk.text.at(o - chunk.start)))
                    offsets.append(o);
            }
            if (!offsets.isEmpty()) {
                const int m = int(offsets.size());
                // The duration is held between 80 ms and 30 s, and p stays below 1 so k never
                // reaches m. For a 300 ms word of 3 characters, 150 ms in, p = 0.5 and k =
                // floor(1.5) = 1, the second character.
                const double dur = double(std::clamp<qint64>(word.endMs - word.startMs, 80, 30000));
                const double p = std::clamp(double(lead - word.startMs) / dur, 0.0, 0.999);
                const int k = std::clamp(int(std::floor(m * p)), 0, m - 1);
                s = offsets.at(k);
                e = s + 1;
            }
        }
        // Other readings, single-character words and words made only of punctuation keep the whole
        // span.
        return {s, e};
    }

    // Nothing to light (and no range to clamp into) in an empty chunk.
    if (textLen == 0)
        return {chunk.start, chunk.start};
    // Without timings, the pick is the first code unit whose cumulative share reaches the
    // fraction, or the last unit past the end; with 0.3125 and 1.0, a fraction of 0.2 picks 0 and
    // 0.5 picks 1.
    int i = 0;
    if (!cdf.isEmpty()) {
        auto it = std::lower_bound(cdf.cbegin(), cdf.cend(), fraction);
        i = it == cdf.cend() ? int(cdf.size()) - 1 : int(it - cdf.cbegin());
    }
    if (eastAsian) {
        // Steps back off punctuation so a pause lights the character before it; index 0 is kept
        // even when it is punctuation.
        while (i > 0 && i < textLen && isPunct(chunk.text.at(i)))
            --i;
    }
    const int s = std::clamp(chunk.start + i, chunk.start, chunk.end - 1);
    // Other readings light 8 units, cut at the chunk end: for a chunk from 40 to 45 with i = 3, s
    // = 43 and e = min(51, 45) = 45.
    const int e = std::clamp(s + (eastAsian ? 1 : 8), chunk.start + 1, chunk.end);
    return {s, e};
}

} // namespace velmo::detail
