/*
 * Checks splitMobileClausesWithOffsets, which takes poem lines and the offset where each line
 * starts, and returns clauses: pieces of text, each with its start offset. The table-driven split
 * test covers which lines stay whole, which marks end a piece, when short pieces pair up, and how
 * white space is trimmed while offsets still count it. It also shows that lengths count characters
 * while offsets count UTF-16 code units. A second test lays the clauses over a spoken text and
 * checks every code unit at its offset.
 */
#include "app/core/state/clauses.h"

#include <QTest>

using namespace velmo;

// Lets a QList<MobileClause> be a QTest data column that is read back with QFETCH.
Q_DECLARE_METATYPE(QList<MobileClause>)

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
QString xs(int n) {
    return QString(n, QChar(0x5B57));
} // 字 × n
// A CJK character outside the Basic Multilingual Plane: one character, two code units.
QString wide(int n) {
    return u("𠀀").repeated(n);
}

} // namespace

namespace QTest {
// QTest calls this specialization to print both sides when a QCOMPARE of clause lists fails. It
// returns a qstrdup copy because QTest frees the string it gets.
template <> char* toString(const QList<MobileClause>& clauses) {
    QStringList parts;
    for (const MobileClause& c : clauses)
        parts.append(QStringLiteral("(%1, \"%2\")").arg(c.startOffset).arg(c.text));
    return qstrdup(parts.join(QStringLiteral(", ")).toUtf8().constData());
}
} // namespace QTest

class TestClauses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("lineStarts");
        QTest::addColumn<QList<MobileClause>>("expected");

        const QString comma = u("，"), stop = u("。");
        auto row = [](const char* name, QStringList lines, QList<int> starts, QList<MobileClause> expected) {
            QTest::newRow(name) << lines << starts << expected;
        };

        // 5 + 1 + 5 + 1 makes 12 characters, and the line stays one clause. The 16-character line
        // below splits after its comma, so its second clause starts at 20 + 8 = 28.
        const QString twelve = xs(5) + comma + xs(5) + stop;
        row("12 characters stay whole", {twelve}, {0}, {{0, twelve}});
        row("16 split in two", {xs(7) + comma + xs(7) + stop}, {20},
            {{20, xs(7) + comma}, {28, xs(7) + stop}});
        row("four pieces joined in pairs", {xs(4) + comma + xs(4) + stop + xs(4) + comma + xs(4) + stop}, {0},
            {{0, xs(4) + comma + xs(4) + stop}, {10, xs(4) + comma + xs(4) + stop}});
        row("15 without a mark stay whole", {xs(15)}, {3}, {{3, xs(15)}});
        // Joining the two 7-character pieces would give 14 characters, which is over the cap, so
        // they stay apart and the second starts at 7.
        row("7 + 7 exceeds the cap", {xs(6) + comma + xs(6) + stop}, {0},
            {{0, xs(6) + comma}, {7, xs(6) + stop}});

        row("empty line", {QString()}, {9}, {{9, QString()}});
        row("mark only at the end", {u("  ") + xs(13) + stop}, {0}, {{0, u("  ") + xs(13) + stop}});
        const QString noMarks = xs(4) + u("、") + xs(4) + u("：") + xs(2) + u(",") + xs(2) + u(".");
        row("other punctuation does not split", {noMarks}, {0}, {{0, noMarks}});
        // The closing 」 follows the full stop yet opens the second clause. 「 + 6 + 。 is 8 units,
        // so that clause starts at 8.
        row("closing bracket begins the next piece", {u("「") + xs(6) + stop + u("」") + xs(6) + stop}, {0},
            {{0, u("「") + xs(6) + stop}, {8, u("」") + xs(6) + stop}});
        row("adjacent marks", {xs(6) + u("！？") + xs(6) + stop}, {0},
            {{0, xs(6) + u("！？")}, {8, xs(6) + stop}});

        // White space is trimmed from pieces; offsets still point into the untrimmed line.
        row("leading white space", {u("  ") + xs(7) + comma + xs(7) + stop}, {100},
            {{102, xs(7) + comma}, {110, xs(7) + stop}});
        // A joined clause spans the white space between its pieces, so that
        // its characters keep their true offsets.
        row("joined text across white space", {u("春眠不觉， 处处闻啼。 夜来风雨，花落知多。")}, {0},
            {{0, u("春眠不觉， 处处闻啼。")}, {12, u("夜来风雨，花落知多。")}});
        // The first clause covers 11 units from 5, so the second starts at 16 with no gap. The
        // space inside it stays in its text.
        row("clauses after a joined gap", {u("春眠不觉， 处处闻啼。夜来风雨， 花落知多。")}, {5},
            {{5, u("春眠不觉， 处处闻啼。")}, {16, u("夜来风雨， 花落知多。")}});
        // U+3000 and U+FEFF are trimmed like spaces. The first clause is 8 units, and the two
        // trimmed units push the second to 10.
        row("ideographic space and BOM trimmed", {xs(7) + comma + u("\u3000\uFEFF") + xs(7) + stop}, {0},
            {{0, xs(7) + comma}, {10, xs(7) + stop}});
        const QString blank = QString(14, QLatin1Char(' ')) + stop;
        row("one piece after trimming stays whole", {blank}, {0}, {{0, blank}});

        // Thresholds count characters, offsets count code units.
        const QString wide12 = wide(5) + comma + wide(5) + stop;
        row("wide characters under the threshold", {wide12}, {0}, {{0, wide12}});
        // Each of these characters is two code units, so 7 of them plus a comma take 15 units, and
        // the second clause starts at 4 + 15 = 19.
        row("wide characters split", {wide(7) + comma + wide(7) + stop}, {4},
            {{4, wide(7) + comma}, {19, wide(7) + stop}});
        row("wide characters joined under the cap", {wide(4) + comma + wide(4) + stop + wide(4) + comma}, {0},
            {{0, wide(4) + comma + wide(4) + stop}, {18, wide(4) + comma}});
        const QString accented = u("e\u0301").repeated(5) + comma + u("e\u0301").repeated(5) + stop;
        // e plus U+0301 counts as one character, so the line has 12 characters and stays whole,
        // though it is 22 code units long.
        row("combining marks count as one", {accented}, {0}, {{0, accented}});

        // Only one start is given for two lines, so the second line's clauses are counted from 0.
        row("line starts shorter than lines", {u("短句。"), xs(7) + comma + xs(7) + stop}, {3},
            {{3, u("短句。")}, {0, xs(7) + comma}, {8, xs(7) + stop}});
        row("line order kept", {twelve, xs(7) + comma + xs(7) + stop}, {0, 12},
            {{0, twelve}, {12, xs(7) + comma}, {20, xs(7) + stop}});
    }

    void split() {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, lineStarts);
        QFETCH(QList<MobileClause>, expected);
        QCOMPARE(splitMobileClausesWithOffsets(lines, lineStarts), expected);
    }

    // The reading view gives a clause's characters consecutive offsets from
    // its start: each must land on that very character of the spoken text.
    void everyCharacterLightsItsOwnCell_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("space between joined pieces") << u("春眠不觉， 处处闻啼。 夜来风雨，花落知多。");
        QTest::newRow("ideographic spaces")
            << u("春眠不觉，\u3000处处闻啼。\u3000\u3000夜来风雨，花落知多少。");
        QTest::newRow("wide characters and a gap")
            << wide(4) + u("， ") + wide(4) + u("。") + wide(6) + u("。");
    }

    void everyCharacterLightsItsOwnCell() {
        QFETCH(QString, line);
        // The prefix 题，作者。 is five code units, so base 5 makes offsets counted within the line
        // equal indices into spoken.
        const QString spoken = u("题，作者。") + line;
        const int base = 5;
        const QList<MobileClause> clauses = splitMobileClausesWithOffsets({line}, {base});
        QVERIFY(clauses.size() > 1);
        for (const MobileClause& c : clauses) {
            int offset = c.startOffset;
            // Iterating a QString yields code units, so both halves of each surrogate pair are
            // checked, at consecutive offsets.
            for (QChar ch : c.text) {
                QCOMPARE(spoken.at(offset), ch);
                ++offset;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestClauses)
#include "tst_clauses.moc"
