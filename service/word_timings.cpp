/*
 * Turns espeak-ng word events into timings of the words of a text. The text becomes code points,
 * events that do not move forward are dropped, and each event's span of text is cut into tokens
 * (Han characters one by one, other runs of letters, digits and marks whole), sharing the span's
 * samples evenly. Starts then become milliseconds, strictly increasing, each lasting until the
 * next. timedWords() cuts with the same tokenizer so its words match the entries; timingsToJson()
 * writes them out.
 */
#include "word_timings.h"

#include <QChar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string>

namespace velmo::service {

namespace {

bool isWordCodePoint(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

struct Token {
    int begin = 0; // code point indexes, end exclusive
    int end = 0;
};

// Han characters one by one; other letters, digits and marks in runs.
std::vector<Token> tokenize(const std::u32string& cps, int begin, int end) {
    std::vector<Token> tokens;
    int runStart = -1;
    // Ends the open run, if any, at `at`; a Han character or any other non-word code point closes
    // it.
    auto closeRun = [&](int at) {
        if (runStart >= 0)
            tokens.push_back({runStart, at});
        runStart = -1;
    };
    for (int i = begin; i < end; ++i) {
        const char32_t c = cps[size_t(i)];
        if (isHanCodePoint(c)) {
            closeRun(i);
            tokens.push_back({i, i + 1});
        } else if (isWordCodePoint(c)) {
            if (runStart < 0)
                runStart = i;
        } else {
            closeRun(i);
        }
    }
    // A run still open at the end of the range ends there.
    closeRun(end);
    return tokens;
}

} // namespace

bool isHanCodePoint(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF)      // CJK Unified Ideographs
           || (c >= 0x3400 && c <= 0x4DBF)   // Extension A
           || (c >= 0x20000 && c <= 0x323AF) // Extensions B–H
           || (c >= 0xF900 && c <= 0xFAFF)   // Compatibility Ideographs
           || (c >= 0x2F800 && c <= 0x2FA1F) // Compatibility Supplement
           || c == 0x3007;                   // 〇
}

std::vector<TimingEntry> buildWordTimings(const QString& text, const std::vector<WordEvent>& events,
                                          int sampleRate, qint64 totalSamples) {
    std::vector<TimingEntry> timings;
    if (sampleRate <= 0)
        return timings;
    // toUcs4 gives uint in Qt 6.4; code point indexes are what espeak counts.
    const QList<uint> ucs4 = text.toUcs4();
    const std::u32string cps(ucs4.begin(), ucs4.end());
    const int n = int(cps.size());

    // Keep events that move forward through the text; their samples never go back.
    std::vector<WordEvent> ordered;
    for (const WordEvent& e : events) {
        if (e.codePointIndex < 0 || e.codePointIndex >= n)
            continue;
        // Events at indexes 3, 2, 5 keep 3 and 5. A kept event's sample is raised to the previous
        // kept sample and capped at the total, so samples never go back.
        if (!ordered.empty() && e.codePointIndex <= ordered.back().codePointIndex)
            continue;
        WordEvent kept = e;
        kept.sample =
            std::clamp<qint64>(kept.sample, ordered.empty() ? 0 : ordered.back().sample, totalSamples);
        ordered.push_back(kept);
    }

    std::vector<qint64> startSamples;
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Text before the first event belongs to the first word.
        const int begin = i == 0 ? 0 : ordered[i].codePointIndex;
        // The last span runs to the end of the text and of the audio.
        const int end = i + 1 < ordered.size() ? ordered[i + 1].codePointIndex : n;
        const qint64 from = ordered[i].sample;
        const qint64 to = i + 1 < ordered.size() ? ordered[i + 1].sample : totalSamples;
        const std::vector<Token> tokens = tokenize(cps, begin, end);
        const qint64 m = qint64(tokens.size());
        for (qint64 j = 0; j < m; ++j) {
            const Token& token = tokens[size_t(j)];
            TimingEntry entry;
            entry.s = QString::fromUcs4(cps.data() + token.begin, token.end - token.begin);
            timings.push_back(entry);
            // A span from sample 1000 to 4000 with three tokens gives starts 1000, 2000 and 3000.
            startSamples.push_back(from + (to - from) * j / m);
        }
    }

    // Integer division truncates: 22050 samples at 22050 Hz give 1000 ms; 22049 give 999.
    const qint64 totalMs = totalSamples * 1000 / sampleRate;
    for (size_t i = 0; i < timings.size(); ++i) {
        qint64 t = startSamples[i] * 1000 / sampleRate;
        // Every entry starts strictly after the one before, or the client
        // could never light the earlier one.
        if (i > 0 && t <= timings[i - 1].t)
            t = timings[i - 1].t + 1;
        timings[i].t = t;
    }
    for (size_t i = 0; i < timings.size(); ++i) {
        const qint64 next = i + 1 < timings.size() ? timings[i + 1].t : totalMs;
        // The last entry runs to the end of the audio; at least 1 ms is kept even where bumped
        // starts reach past the next one or past the total.
        timings[i].d = std::max<qint64>(1, next - timings[i].t);
    }
    return timings;
}

QStringList timedWords(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    const std::u32string cps(ucs4.begin(), ucs4.end());
    QStringList words;
    for (const Token& token : tokenize(cps, 0, int(cps.size())))
        words << QString::fromUcs4(cps.data() + token.begin, token.end - token.begin);
    return words;
}

QByteArray timingsToJson(const std::vector<TimingEntry>& timings) {
    QJsonArray array;
    for (const TimingEntry& entry : timings) {
        QJsonObject object{
            {QStringLiteral("t"), entry.t},
            {QStringLiteral("d"), entry.d},
            {QStringLiteral("s"), entry.s},
        };
        // "r" appears only for entries with a reading.
        if (!entry.r.isEmpty())
            object.insert(QStringLiteral("r"), entry.r);
        array.append(object);
    }
    // The result is one compact object: {"timings":[{"t":…,"d":…,"s":…},…]}.
    return QJsonDocument(QJsonObject{{QStringLiteral("timings"), array}}).toJson(QJsonDocument::Compact);
}

} // namespace velmo::service
