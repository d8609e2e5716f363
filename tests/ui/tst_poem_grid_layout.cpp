/*
 * Tests the poem grid's layout functions on their own, with no widgets. cellBreakFor sorts a
 * character into a break class, verticalPresentationForm maps punctuation to its vertical form,
 * and layoutHorizontalGrid places cells of given widths into rows of a set width. The wrap helper
 * feeds a single line through the layout with every cell 10 wide and reads the rows back by
 * grouping cells that share a top edge. Each data row therefore states how a line splits at a
 * given number of cells.
 */
#include "app/ui/common/poem_grid_layout.h"

#include <QTest>

using namespace velmo;

namespace {

// Width given to every character cell.
constexpr double kCell = 10;

// The width that holds exactly n cells of one row.
double widthFor(int n) {
    return n * kCell + (n - 1) * gridspacing::cellGap;
}

// The rows a one-line poem is wrapped into, as texts.
QStringList wrap(const QString& line, int fitCells) {
    // Builds one width and one break class per character, both in line order.
    QList<double> widths;
    QList<CellBreak> kinds;
    for (const QChar c : line) {
        widths.append(kCell);
        kinds.append(cellBreakFor(QString(c)));
    }
    // One line only, so each outer list holds a single entry.
    const GridGeometry g = layoutHorizontalGrid({widths}, {kinds}, 40, widthFor(fitCells));
    QStringList rows;
    // Starts at -1 so the first cell opens a new row unless its top is -1.
    double y = -1;
    for (const GridCellBox& box : g.cells) {
        if (box.rect.top() != y) {
            rows.append(QString());
            y = box.rect.top();
        }
        // box.index is the character's position in the line, so each row is rebuilt from the
        // line's own text.
        rows.last() += line.at(box.index);
    }
    return rows;
}

} // namespace

class TestPoemGridLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void breakClasses_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("kind");
        QTest::newRow("han") << "月" << int(CellBreak::normal);
        QTest::newRow("comma") << "，" << int(CellBreak::clauseMark);
        QTest::newRow("full stop") << "。" << int(CellBreak::clauseMark);
        QTest::newRow("enumeration comma") << "、" << int(CellBreak::clauseMark);
        QTest::newRow("latin comma") << "," << int(CellBreak::clauseMark);
        QTest::newRow("closing quote") << "」" << int(CellBreak::closing);
        QTest::newRow("closing title mark") << "》" << int(CellBreak::closing);
        QTest::newRow("opening quote") << "「" << int(CellBreak::opening);
        QTest::newRow("opening bracket") << "（" << int(CellBreak::opening);
        // A character outside the basic plane, written as two UTF-16 units, still classes as one
        // normal cell.
        QTest::newRow("surrogate pair") << "𠀋" << int(CellBreak::normal);
    }
    void breakClasses() {
        QFETCH(QString, character);
        QFETCH(int, kind);
        QCOMPARE(int(cellBreakFor(character)), kind);
    }

    void wrapsAtClauseMarksAndKeepsPunctuationAttached_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("fits: one row")
            << "床前明月光，疑是地上霜。" << 12 << QStringList{"床前明月光，疑是地上霜。"};
        // Twelve cells fit: the break comes after the comma at cell 11, not at cell 12.
        QTest::newRow("after the comma, not mid-phrase")
            << "君不见黄河之水天上来，奔流到海不复回。" << 12
            << QStringList{"君不见黄河之水天上来，", "奔流到海不复回。"};
        QTest::newRow("comma earlier in the row wins")
            << "春眠不觉晓，处处闻啼鸟。" << 8 << QStringList{"春眠不觉晓，", "处处闻啼鸟。"};
        // With ten cells the comma would be the eleventh and would start row two, so 来 moves down
        // with it.
        QTest::newRow("comma would start a row: pull a character down")
            << "君不见黄河之水天上来，奔流到海不复回。" << 10
            << QStringList{"君不见黄河之水天上", "来，奔流到海不复回。"};
        // Without a clause mark in reach, clauses split in set patterns: five as two then three,
        // seven as four then three, four as two and two, six as four then two.
        QTest::newRow("five characters: two, then three")
            << "白日依山尽。" << 5 << QStringList{"白日", "依山尽。"};
        QTest::newRow("seven characters: four, then three")
            << "两个黄鹂鸣翠柳，" << 6 << QStringList{"两个黄鹂", "鸣翠柳，"};
        QTest::newRow("seven characters, narrower: two, two, three")
            << "两个黄鹂鸣翠柳" << 3 << QStringList{"两个", "黄鹂", "鸣翠柳"};
        QTest::newRow("four characters: two and two") << "关关雎鸠，" << 3 << QStringList{"关关", "雎鸠，"};
        QTest::newRow("six characters: four, then two")
            << "明月别枝惊鹊，" << 5 << QStringList{"明月别枝", "惊鹊，"};
        QTest::newRow("second clause of a line: its own pause")
            << "春眠不觉晓，处处闻啼鸟。" << 4 << QStringList{"春眠", "不觉晓，", "处处", "闻啼鸟。"};
        // 「 would end the first row, so it moves down with 好.
        QTest::newRow("opening mark never ends a row") << "他说「好」" << 3 << QStringList{"他说", "「好」"};
        QTest::newRow("closing quote stays with its clause")
            << "曰「归去来」兮" << 5 << QStringList{"曰「归去", "来」兮"};
        QTest::newRow("no mark: plain fill")
            << "床前明月光疑是地上霜" << 5 << QStringList{"床前明月光", "疑是地上霜"};
        // Every character is a clause mark, and none may start a row, so all four hang on one row
        // past the width.
        QTest::newRow("nothing breakable: marks hang") << "。。。。" << 2 << QStringList{"。。。。"};
        // A fit of 0 gives a negative width, yet each cell still gets its own row.
        QTest::newRow("narrower than one cell: one per row") << "明月" << 0 << QStringList{"明", "月"};
    }
    void wrapsAtClauseMarksAndKeepsPunctuationAttached() {
        QFETCH(QString, line);
        QFETCH(int, fit);
        QFETCH(QStringList, rows);
        QCOMPARE(wrap(line, fit), rows);
    }

    void verticalForms_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("form");
        QTest::newRow("comma") << "，"
                               << "︐";
        QTest::newRow("full stop") << "。"
                                   << "︒";
        QTest::newRow("enumeration comma") << "、"
                                           << "︑";
        QTest::newRow("question") << "？"
                                  << "︖";
        QTest::newRow("exclamation") << "！"
                                     << "︕";
        QTest::newRow("semicolon") << "；"
                                   << "︔";
        QTest::newRow("colon") << "："
                               << "︓";
        QTest::newRow("corner brackets") << "「"
                                         << "﹁";
        QTest::newRow("closing corner bracket") << "」"
                                                << "﹂";
        QTest::newRow("title marks") << "《"
                                     << "︽";
        QTest::newRow("ellipsis") << "…"
                                  << "︙";
        QTest::newRow("han stays") << "月"
                                   << "月";
        QTest::newRow("latin stays") << ","
                                     << ",";
    }
    void verticalForms() {
        QFETCH(QString, character);
        QFETCH(QString, form);
        QCOMPARE(verticalPresentationForm(character), form);
    }

    // The overload without break classes fills each row as far as it goes: five cells fit and the
    // sixth drops to the next row.
    void withoutBreakClassesFillsGreedily() {
        const QList<double> widths(6, kCell);
        const GridGeometry g = layoutHorizontalGrid({widths}, 40, widthFor(5));
        QCOMPARE(g.cells.size(), 6);
        QCOMPARE(g.cells[4].rect.top(), g.cells[0].rect.top());
        QVERIFY(g.cells[5].rect.top() > g.cells[4].rect.top());
    }
};

// Runs without a GUI, since only geometry is computed.
QTEST_GUILESS_MAIN(TestPoemGridLayout)
#include "tst_poem_grid_layout.moc"
