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

// A piece of a line: where it begins and ends in the line, white space trimmed.
struct Piece {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Pieces that each end right after a split mark (the last one may not),
// trimmed; pieces left empty are dropped.
QList<Piece> cutAfterMarks(const QString& line) {
    QList<Piece> pieces;
    auto add = [&](qsizetype b, qsizetype e) {
        while (b < e && isSpaceOrBom(line.at(b)))
            ++b;
        while (e > b && isSpaceOrBom(line.at(e - 1)))
            --e;
        if (b < e)
            pieces.append({b, e});
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (isSplitMark(line.at(i))) {
            add(start, i + 1);
            start = i + 1;
        }
    }
    if (start < line.size())
        add(start, line.size());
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

        const QList<Piece> pieces = cutAfterMarks(line);
        if (pieces.size() < 2) {
            out.append({base, line});
            continue;
        }

        // Greedy left-to-right join; only the last clause ever grows. A joined
        // clause is the stretch of the line its pieces cover, white space
        // between them included, so that its characters keep their true
        // offsets in the spoken text.
        QList<Piece> clauses;
        int lastCount = 0;
        for (const Piece& piece : pieces) {
            const int count = graphemeCount(line.mid(piece.begin, piece.end - piece.begin));
            if (!clauses.isEmpty() && lastCount + count <= kMergeCap) {
                clauses.last().end = piece.end;
                lastCount += count;
            } else {
                clauses.append(piece);
                lastCount = count;
            }
        }
        for (const Piece& c : clauses)
            out.append({base + int(c.begin), line.mid(c.begin, c.end - c.begin)});
    }
    return out;
}

} // namespace velmo
