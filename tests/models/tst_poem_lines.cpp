/*
 * Tests PoemLines, the stored form of a poem's lines, one data-driven slot at a time. roundTrips
 * builds a PoemLines from a QStringList and checks every accessor against that list: toList, size,
 * isEmpty, at, lineLength, longestLineLength, iteration and the text joined with "，".
 * equalityLooksAtLines compares line by line. lowercases checks the lowered copy and whether it
 * still shares text with the original, which the rows expect only when lowering leaves every line
 * unchanged.
 */
#include "app/core/models/poem_lines.h"

#include <QTest>

using namespace velmo;

// The stored form of a poem's lines must hand back exactly the lines it was
// given, whatever they hold, and its joined text must be what search expects.
class TstPoemLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrips_data() {
        QTest::addColumn<QStringList>("lines");
        // The length is 17 characters past 0x8000, the case the row name calls too long for one
        // unit of length.
        const QString longLine = QStringLiteral("长").repeated(0x8000 + 17);
        QTest::newRow("none") << QStringList();
        QTest::newRow("one empty line") << QStringList{QString()};
        QTest::newRow("empty lines between")
            << QStringList{QStringLiteral("甲"), QString(), QString(), QStringLiteral("乙")};
        // These lines already contain the join character, so the joined text alone could not
        // recover them. The stored form must still give back exactly two lines.
        QTest::newRow("lines holding the join")
            << QStringList{QStringLiteral("床前明月光，疑是地上霜。"), QStringLiteral("，")};
        QTest::newRow("outside the basic plane")
            << QStringList{QStringLiteral("𠀀𠀁"), QStringLiteral("a𝐀b")};
        QTest::newRow("a line too long for one unit of length")
            << QStringList{QStringLiteral("短"), longLine, QStringLiteral("尾")};
        // The two lengths work out to 0x5800 and 0xDC00 characters.
        QTest::newRow("a length that looks like a surrogate") << QStringList{
            QStringLiteral("x").repeated(0xD800 - 0x8000), QStringLiteral("x").repeated(0xDC00)};
        QStringList many;
        // Three thousand short lines check that size and indexing hold well past a handful of
        // entries.
        for (int i = 0; i < 3000; ++i)
            many << QString::number(i);
        QTest::newRow("many lines") << many;
    }

    void roundTrips() {
        QFETCH(QStringList, lines);
        const PoemLines stored(lines);
        QCOMPARE(stored.toList(), lines);
        QCOMPARE(stored.size(), lines.size());
        QCOMPARE(stored.isEmpty(), lines.isEmpty());
        QCOMPARE(stored.joined().toString(), lines.join(QStringLiteral("，")));
        QVERIFY(stored == lines);
        qsizetype longest = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(stored.at(i), lines.at(i));
            // lineLength counts QString units, so each character outside the basic plane counts as
            // two.
            QCOMPARE(stored.lineLength(i), lines.at(i).size());
            longest = std::max(longest, lines.at(i).size());
        }
        QCOMPARE(stored.longestLineLength(), longest);
        QStringList iterated;
        for (const QString& line : stored)
            iterated << line;
        QCOMPARE(iterated, lines);
    }

    // Equal joined texts do not make equal lines.
    void equalityLooksAtLines_data() {
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QStringList{QStringLiteral("甲"), QStringLiteral("乙")}
                              << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << true;
        QTest::newRow("split at the join")
            << QStringList{QStringLiteral("甲，乙")}
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << false;
        // Both join to an empty text, yet one has no lines and the other has one empty line.
        QTest::newRow("nothing and one empty line") << QStringList() << QStringList{QString()} << false;
        QTest::newRow("one character apart")
            << QStringList{QStringLiteral("甲")} << QStringList{QStringLiteral("乙")} << false;
    }

    void equalityLooksAtLines() {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(bool, equal);
        QCOMPARE(PoemLines(a) == PoemLines(b), equal);
        // Comparing against a plain QStringList must agree with comparing two PoemLines.
        QCOMPARE(PoemLines(a) == b, equal);
    }

    void lowercases_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("shared");
        QTest::newRow("chinese") << QStringList{QStringLiteral("床前明月光，"),
                                                QStringLiteral("疑是地上霜。")}
                                 << true;
        QTest::newRow("already lower")
            << QStringList{QStringLiteral("moon · 月"), QStringLiteral("…")} << true;
        QTest::newRow("latin") << QStringList{QStringLiteral("Li Bai"), QStringLiteral("MOON")} << false;
        QTest::newRow("full-width") << QStringList{QStringLiteral("ＡＢ")} << false;
        QTest::newRow("greek") << QStringList{QStringLiteral("Σ")} << false;
        QTest::newRow("outside the basic plane")
            << QStringList{QStringLiteral("𐐀"), QStringLiteral("𠀀")} << false;
        // Lowercasing İ changes the line's length, so the lowered copy cannot share text with the
        // original.
        QTest::newRow("length changes") << QStringList{QStringLiteral("İx"), QStringLiteral("Y")} << false;
    }

    void lowercases() {
        QFETCH(QStringList, lines);
        QFETCH(bool, shared);
        const PoemLines stored(lines);
        const PoemLines lowered = stored.toLower();
        // Lowering the joined text as a whole must match what the per-line lowering gives.
        QCOMPARE(lowered.joined().toString(), lines.join(QStringLiteral("，")).toLower());
        QStringList each;
        for (const QString& line : lines)
            each << line.toLower();
        QCOMPARE(lowered.toList(), each);
        QCOMPARE(lowered.sharesTextWith(stored), shared);
    }
};

QTEST_APPLESS_MAIN(TstPoemLines)
#include "tst_poem_lines.moc"
