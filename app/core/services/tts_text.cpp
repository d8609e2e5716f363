/*
 * Builds the spoken text of a poem and cuts any spoken text into chunks sized for the speech
 * service, sorting punctuation into sentence ends and clause pauses along the way.
 * buildPoemSpokenData lays out title, author and lines and records where each line starts.
 * splitIntoChunks uses the two mark tests to choose its cut points, and punctRe backs isPunct for
 * checks on one character.
 */
#include "app/core/services/tts_text.h"

namespace velmo {

PoemSpokenData buildPoemSpokenData(const Poem& poem, const LocaleItem& locale) {
    PoemSpokenData data;
    QString& text = data.spokenText;
    text += poem.titleFor(locale);
    text += QChar(0xFF0C); // ，
    text += poem.authorFor(locale);
    text += QChar(0x3002); // 。
    const QStringList lines = poem.linesFor(locale);
    data.lineStarts.reserve(lines.size());
    for (const QString& line : lines) {
        // The offset is taken before the line is appended: a title of 2 units and an author of 2
        // units plus the two marks make 6 units, so the first line starts at 6.
        data.lineStarts.append(int(text.size()));
        text += line;
    }
    return data;
}

namespace detail {

bool isSentenceEndMark(QChar c) {
    switch (c.unicode()) {
    case 0x3002: // 。
    case 0xFF01: // ！
    case 0xFF1F: // ？
    case u'.':
    case u'!':
    case u'?':
        return true;
    default:
        return false;
    }
}

bool isClauseMark(QChar c) {
    switch (c.unicode()) {
    case 0xFF0C: // ，
    case 0xFF1B: // ；
    case 0x3001: // 、
    case u',':
    case u';':
        return true;
    default:
        return false;
    }
}

namespace {

// A newline counts as a sentence end when cutting, so a line break in the source can close a chunk
// just like a full stop.
bool isSentenceMark(QChar c) {
    return isSentenceEndMark(c) || c == u'\n';
}

bool isSoftBreak(QChar c) {
    return isClauseMark(c) || c.isSpace();
}

} // namespace

QList<SpokenChunk> splitIntoChunks(const QString& source, int firstLimit, int laterLimit) {
    const QString text = trimSpoken(source);
    const int n = int(text.size());
    if (n == 0)
        return {};
    // A text that fits the first window becomes one chunk covering all of it, with no search for a
    // cut.
    if (n <= firstLimit)
        return {SpokenChunk{text, 0, n}};

    QList<SpokenChunk> chunks;
    int i = 0;
    while (true) {
        // White space left after the previous cut is skipped, so each chunk's start offset points
        // at spoken text.
        while (i < n && isSpaceOrBom(text.at(i)))
            ++i;
        if (i >= n)
            break;
        // Only the first chunk uses firstLimit; every later window uses laterLimit.
        const int d = chunks.isEmpty() ? firstLimit : laterLimit;
        // The rest fits in this window, so it is taken whole as the last chunk; it has no trailing
        // space because the whole text was trimmed.
        if (i + d >= n) {
            chunks.append(SpokenChunk{text.mid(i), i, n});
            break;
        }
        // The window [i, i + d): marks are single code units, so a match ends one past it.
        int sentenceEnd = 0, softEnd = 0;
        for (int k = 0; k < d; ++k) {
            const QChar c = text.at(i + k);
            if (isSentenceMark(c))
                sentenceEnd = k + 1;
            else if (isSoftBreak(c))
                softEnd = k + 1;
        }
        int cut;
        if (sentenceEnd > 0) {
            cut = i + sentenceEnd;
        } else if (softEnd > 0 && softEnd > 0.45 * d) {
            cut = i + softEnd;
        } else {
            cut = i + d;
            // Never split a surrogate pair: half a character would reach the
            // service (and the cache key) as a replacement character.
            if (cut - 1 > i && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
                --cut;
        }
        // Only the trimmed text is sent, while start and end keep the window bounds; a window of
        // nothing but white space is dropped, yet i still moves past it.
        const QString t = trimSpoken(text.mid(i, cut - i));
        if (!t.isEmpty())
            chunks.append(SpokenChunk{t, i, cut});
        i = cut;
    }
    // If every window trimmed to nothing, the whole trimmed text becomes the single chunk.
    if (chunks.isEmpty())
        chunks.append(SpokenChunk{text, 0, n});
    return chunks;
}

const QRegularExpression& punctRe() {
    // \s with Unicode properties, so that every white space counts, not only ASCII.
    static const QRegularExpression re(QStringLiteral("[，。！？、；：,.!?;:\\s\"'“”‘’（）()《》【】—…]"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Each call builds a one-character string and runs the shared expression against it.
bool isPunct(QChar c) {
    return punctRe().match(QString(c)).hasMatch();
}

} // namespace detail
} // namespace velmo
