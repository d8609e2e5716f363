/*
 * Checks how the text-to-speech service cuts text into spoken chunks, how it classes punctuation,
 * and how a poem becomes one spoken string with line offsets. The inputs are synthetic: textWith
 * fills a string with one filler character and places marks at chosen offsets, so each row
 * controls exactly where a cut may fall. boundsOf reduces chunks to start and end pairs, so a
 * failed comparison prints plain offset lists. The chunk tests also require each chunk's text to
 * equal its trimmed window and never be empty.
 */
#include "app/core/services/tts_service.h"
#include "app/core/services/tts_text.h"

#include <QtTest>

using namespace velmo;
using detail::SpokenChunk;

namespace {

using Bounds = QList<QPair<int, int>>;

// A text of n filler characters with marks at the given offsets.
QString textWith(int n, QChar mark, const QList<int>& at, QChar filler = QChar(0x5B57) /* 字 */) {
    // Each offset in at must lie in [0, n), since s[i] must index an existing character.
    QString s(n, filler);
    for (int i : at)
        s[i] = mark;
    return s;
}

// The chunk text is dropped so that the comparison covers offsets only; chunkBounds checks the
// text separately.
Bounds boundsOf(const QList<SpokenChunk>& chunks) {
    Bounds out;
    for (const SpokenChunk& c : chunks)
        out.append({c.start, c.end});
    return out;
}

// Only the simplified-script title, author and lines are set; every other Poem field keeps its
// default.
Poem poemWith(const QString& title, const QString& author, const QStringList& lines) {
    Poem p;
    p.titleSc = title;
    p.authorSc = author;
    p.linesSc = lines;
    return p;
}

} // namespace

class TestTtsText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The columns are the text, the limit for the first chunk, the limit for each later chunk, and
    // the expected bounds. Traced from the rows: a text within the limit stays whole. Otherwise
    // the cut falls after the last sentence mark inside the window. If there is none, it falls
    // after the last soft break, provided that break ends past 45 % of the limit. Failing both,
    // the cut is hard at the limit.
    void chunkBounds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("later");
        QTest::addColumn<Bounds>("expected");

        // In every row below, stop plays the sentence mark and comma plays the soft break.
        const QChar stop(0x3002), comma(0xFF0C);
        // The marks sit at 9, 19, …, 599: sixty of them, the last on the final character of a
        // 600-unit text.
        QList<int> everyTen;
        for (int i = 9; i < 600; i += 10)
            everyTen.append(i);

        // Window [0, 140) holds stops at 49 and 129, so the cut follows 129 at 130; the 170 units
        // left fit the later limit of 220.
        QTest::newRow("last sentence mark in the window")
            << textWith(300, stop, {49, 129, 199, 289}) << 140 << 220 << Bounds{{0, 130}, {130, 300}};
        // The comma at 100 ends at 101, which is past 0.45 × 140 = 63, so it wins over the earlier
        // comma at 60.
        QTest::newRow("soft break past 45 %")
            << textWith(300, comma, {60, 100}) << 140 << 220 << Bounds{{0, 101}, {101, 300}};
        // The only comma ends at 31, which is not past 63, so the cut falls hard at 140.
        QTest::newRow("soft break too early: hard cut")
            << textWith(300, comma, {30}) << 140 << 220 << Bounds{{0, 140}, {140, 300}};
        QTest::newRow("short text is one chunk")
            << textWith(120, stop, {5, 50}) << 140 << 220 << Bounds{{0, 120}};
        // Stops at 139, 359 and 579 are the last ones inside each window: [0, 140), then 140 + 220
        // = 360, then 360 + 220 = 580, leaving 20 units.
        QTest::newRow("a mark every ten units") << textWith(600, stop, everyTen) << 140 << 220
                                                << Bounds{{0, 140}, {140, 360}, {360, 580}, {580, 600}};
        QTest::newRow("exactly the first limit")
            << textWith(140, comma, {}) << 140 << 220 << Bounds{{0, 140}};
        // The limit is inclusive: 140 units fit in one chunk, while 141 leave a one-unit chunk
        // behind.
        QTest::newRow("one past the first limit")
            << textWith(141, comma, {}) << 140 << 220 << Bounds{{0, 140}, {140, 141}};
        // 63 = 0.45 × 140 does not count; 64 does.
        QTest::newRow("soft break ending exactly at 45 %")
            << textWith(300, comma, {62}) << 140 << 220 << Bounds{{0, 140}, {140, 300}};
        // The cut at 64 moves the next window to [64, 284). That window has no mark, so it ends
        // hard at 284.
        QTest::newRow("soft break ending just past 45 %")
            << textWith(300, comma, {63}) << 140 << 220 << Bounds{{0, 64}, {64, 284}, {284, 300}};
        // A sentence mark is taken however early it ends; the 45 % rule applies only to soft
        // breaks.
        QTest::newRow("a sentence mark near the start still wins")
            << textWith(300, stop, {2}) << 140 << 220 << Bounds{{0, 3}, {3, 223}, {223, 300}};
        // The window is half-open, so a stop at offset 140 lies outside [0, 140). After the hard
        // cut, the remaining 160 units fit 220 and form one chunk.
        QTest::newRow("a mark at the limit is outside the window")
            << textWith(300, stop, {140}) << 140 << 220 << Bounds{{0, 140}, {140, 300}};
        // The line feed at 90 is treated like a stop, which gives the cut at 91.
        QTest::newRow("line feed ends a sentence")
            << textWith(300, QLatin1Char('\n'), {20, 90}) << 140 << 220 << Bounds{{0, 91}, {91, 300}};
        // With both limits at 600, the whole 600-unit text fits the first window, so no mark is
        // used.
        QTest::newRow("poem limits: up to 600 is one chunk")
            << textWith(600, stop, everyTen) << 600 << 600 << Bounds{{0, 600}};
    }

    void chunkBounds() {
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, later);
        QFETCH(Bounds, expected);
        // first and later are the two window limits traced in the rows above.
        const QList<SpokenChunk> chunks = VelmoTtsService::_splitIntoChunks(text, first, later);
        QCOMPARE(boundsOf(chunks), expected);
        // Every chunk's text is its window, trimmed, and never empty.
        for (const SpokenChunk& c : chunks) {
            QVERIFY(!c.text.isEmpty());
            QCOMPARE(c.text, detail::trimSpoken(text.mid(c.start, c.end - c.start)));
        }
    }

    // Each row holds only characters that the splitter treats as white space, so nothing is left
    // to speak.
    void emptyAndWhiteSpaceGiveNoChunks_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and line feeds") << QStringLiteral("  \n\t ");
        // All three characters of this row count as white space, not only ASCII ones.
        QTest::newRow("ideographic space and byte-order mark") << QStringLiteral("\u3000\uFEFF\u00A0");
    }

    void emptyAndWhiteSpaceGiveNoChunks() {
        QFETCH(QString, text);
        // The result must be an empty list, not a list holding one empty chunk.
        QVERIFY(VelmoTtsService::_splitIntoChunks(text, 140, 220).isEmpty());
    }

    void whiteSpaceBetweenChunksBelongsToNeither() {
        // The window ends after the first "。"; the spaces after it are skipped.
        QString text = textWith(300, QChar(0x3002), {99});
        text[100] = QLatin1Char(' ');
        text[101] = QChar(0x3000);
        const QList<SpokenChunk> chunks = VelmoTtsService::_splitIntoChunks(text, 140, 220);
        // The first chunk ends at 100 and the second starts at 102. The second chunk's 198 units
        // fit the later limit, so it runs to the end.
        QCOMPARE(boundsOf(chunks), (Bounds{{0, 100}, {102, 300}}));
        QCOMPARE(chunks[1].text, text.mid(102));
    }

    void leadingWhiteSpaceShiftsOffsets() {
        // With the three leading white-space characters dropped, the stop at 49 gives [0, 50), and
        // the 150 units left fit in one chunk.
        const QString body = textWith(200, QChar(0x3002), {49});
        const QList<SpokenChunk> chunks =
            VelmoTtsService::_splitIntoChunks(QStringLiteral(" \n ") + body, 140, 220);
        // Offsets count from the first character that is not white space.
        QCOMPARE(boundsOf(chunks), (Bounds{{0, 50}, {50, 200}}));
        QCOMPARE(chunks[0].text, body.left(50));
    }

    void trailingWhiteSpaceStaysInTheWindow() {
        // The window [0, 140) ends with spaces after its last soft break: the
        // chunk's text is trimmed, its end still marks the window.
        QString text = textWith(300, QChar(0xFF0C), {99});
        for (int i = 100; i < 104; ++i)
            text[i] = QLatin1Char(' ');
        const QList<SpokenChunk> chunks = VelmoTtsService::_splitIntoChunks(text, 140, 220);
        QCOMPARE(chunks[0].start, 0);
        // The window runs past the four spaces at 100–103 to 104, while the trimmed text keeps
        // only the 100 units before them.
        QCOMPARE(chunks[0].end, 104);
        QCOMPARE(chunks[0].text, text.left(100));
        // The next chunk starts exactly at the window's end, so no unit falls between the two
        // chunks.
        QCOMPARE(chunks[1].start, 104);
    }

    void hardCutKeepsSurrogatePairsWhole() {
        // 𠀀 (U+20000) takes two code units; the limit falls between them.
        QString text = textWith(139, QChar(0xFF0C), {});
        text += QString::fromUcs4(U"\U00020000");
        text += textWith(100, QChar(0xFF0C), {});
        const QList<SpokenChunk> chunks = VelmoTtsService::_splitIntoChunks(text, 140, 220);
        // Units 0–138 are filler, the surrogate pair occupies 139 and 140, and 100 more units
        // follow, 241 in all. A hard cut at 140 would split the pair, so the cut moves back to
        // 139; the second chunk then holds 102 units, within 220.
        QCOMPARE(boundsOf(chunks), (Bounds{{0, 139}, {139, 241}}));
        QVERIFY(chunks[1].text.startsWith(QString::fromUcs4(U"\U00020000")));
    }

    // A character counts as punctuation when _punctRe matches it. Each row name gives a mark's
    // code as four zero-padded hex digits.
    void punctuationClass_data() {
        QTest::addColumn<QString>("ch");
        QTest::addColumn<bool>("punct");
        const QString marks = QStringLiteral("，。！？、；：,.!?;:\"'“”‘’（）()《》【】—…");
        for (const QChar c : marks)
            QTest::newRow(qPrintable(QStringLiteral("mark U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))))
                << QString(c) << true;
        QTest::newRow("space") << QStringLiteral(" ") << true;
        QTest::newRow("ideographic space") << QStringLiteral("\u3000") << true;
        QTest::newRow("line feed") << QStringLiteral("\n") << true;
        QTest::newRow("han") << QStringLiteral("月") << false;
        QTest::newRow("letter") << QStringLiteral("a") << false;
        QTest::newRow("digit") << QStringLiteral("7") << false;
        QTest::newRow("hyphen") << QStringLiteral("-") << false;
        QTest::newRow("middle dot") << QStringLiteral("·") << false;
    }

    void punctuationClass() {
        QFETCH(QString, ch);
        QFETCH(bool, punct);
        // Both classifiers must give the same answer for every row, so changing one without the
        // other fails here.
        QCOMPARE(VelmoTtsService::_punctRe().match(ch).hasMatch(), punct);
        QCOMPARE(detail::isPunct(ch.at(0)), punct);
    }

    void poemSpokenData_data() {
        QTest::addColumn<Poem>("poem");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QList<int>>("lineStarts");
        QTest::newRow("two lines") << poemWith(
                                          QStringLiteral("静夜思"), QStringLiteral("李白"),
                                          {QStringLiteral("床前明月光，"), QStringLiteral("疑是地上霜。")})
                                   << QStringLiteral("静夜思，李白。床前明月光，疑是地上霜。")
                                   << QList<int>{7, 13};
        // "T，A。" is 4 units and "一二。" is 3, so the empty line and the line after it both start at
        // 7.
        QTest::newRow("an empty line shares the next line's start")
            << poemWith(QStringLiteral("T"), QStringLiteral("A"),
                        {QStringLiteral("一二。"), QString(), QStringLiteral("三四。")})
            << QStringLiteral("T，A。一二。三四。") << QList<int>{4, 7, 7};
        // Without lines, the spoken text holds only the title and author, and no offsets are
        // given.
        QTest::newRow("no lines") << poemWith(QStringLiteral("T"), QStringLiteral("A"), {})
                                  << QStringLiteral("T，A。") << QList<int>{};
        // Offsets count UTF-16 units. The title's 𠀀 makes the head 5 units long, and "𠀀字" adds 3
        // more, so the second line starts at 8.
        QTest::newRow("characters beyond the BMP count two units")
            << poemWith(QStringLiteral("𠀀"), QStringLiteral("A"),
                        {QStringLiteral("𠀀字"), QStringLiteral("月")})
            << QStringLiteral("𠀀，A。𠀀字月") << QList<int>{5, 8};
    }

    void poemSpokenData() {
        QFETCH(Poem, poem);
        QFETCH(QString, spoken);
        QFETCH(QList<int>, lineStarts);
        LocaleItem zh; // zh-CN, simplified
        const PoemSpokenData data = buildPoemSpokenData(poem, zh);
        QCOMPARE(data.spokenText, spoken);
        QCOMPARE(data.lineStarts, lineStarts);
        // A second build from the same poem and locale must compare equal to the first, so the
        // result depends only on its inputs.
        QCOMPARE(buildPoemSpokenData(poem, zh), data);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestTtsText)
#include "tst_tts_text.moc"
