/*
 * Splits text into user-perceived characters, and trims whitespace and stray byte-order marks from
 * both ends.
 */
#include "app/core/utils/text_utils.h"

#include <QTextBoundaryFinder>

namespace velmo {

QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes the cluster that began at the previous one, so "e" followed by a
    // combining accent gives one entry.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

bool isSpaceOrBom(QChar c) {
    return c.isSpace() || c.unicode() == 0xFEFF;
}

QString trimSpaceAndBom(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isSpaceOrBom(text.at(b)))
        ++b;
    // Because e stops at b, the two scans never overlap, and an all-space text gives an empty
    // string.
    while (e > b && isSpaceOrBom(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

} // namespace velmo
