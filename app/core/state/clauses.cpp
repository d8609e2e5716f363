#include "app/core/state/clauses.h"

#include "app/core/utils/text_utils.h"

#include <QTextBoundaryFinder>

namespace velmo {

namespace {

constexpr int kSplitThreshold = 13;
constexpr int kMergeCap = 11;

bool isSplitMark(QChar c) {
    switch (c.unicode()) {
    case 0xFF0C: // ，
    case 0xFF1B: // ；
    case 0xFF01: // ！
    case 0xFF1F: // ？
    case 0x3002: // 。
        return true;
    default:
        return false;
    }
}

int graphemeCount(const QString& text) {
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Pieces that each end right after a split mark (the last one may not).
QStringList cutAfterMarks(const QString& line) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (isSplitMark(line.at(i))) {
            pieces.append(line.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < line.size())
        pieces.append(line.mid(start));
    return pieces;
}

} // namespace

QList<MobileClause> splitMobileClausesWithOffsets(const QStringList& lines, const QList<int>& lineStarts) {
    QList<MobileClause> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int base = i < lineStarts.size() ? lineStarts.at(i) : 0;
        if (graphemeCount(line) <= kSplitThreshold) {
            out.append({base, line});
            continue;
        }

        QStringList pieces;
        for (const QString& raw : cutAfterMarks(line)) {
            QString piece = trimSpaceAndBom(raw);
            if (!piece.isEmpty())
                pieces.append(std::move(piece));
        }
        if (pieces.size() < 2) {
            out.append({base, line});
            continue;
        }

        // Greedy left-to-right join; only the last text ever grows.
        QStringList texts;
        int lastCount = 0;
        for (const QString& piece : pieces) {
            const int count = graphemeCount(piece);
            if (!texts.isEmpty() && lastCount + count <= kMergeCap) {
                texts.last() += piece;
                lastCount += count;
            } else {
                texts.append(piece);
                lastCount = count;
            }
        }

        // Where each text lies in the untrimmed line. A joined text that had
        // white space between its pieces is not found; it then starts where
        // the previous clause ended.
        qsizetype cursor = 0;
        for (const QString& text : texts) {
            const qsizetype found = line.indexOf(text, cursor);
            if (found >= 0)
                cursor = found;
            out.append({base + int(cursor), text});
            cursor += text.size();
        }
    }
    return out;
}

} // namespace velmo
