/*
 * Tests corpusHead, which keeps at most a given number of whole records from the front of a JSON
 * array and closes the array after them, and checks that the head it returns loads through
 * parseReceivedCorpus. Data rows show that string, escape and nesting state are tracked, and that
 * no head is returned when no whole record exists, the text is not an array, or it starts with a
 * byte-order mark.
 */
#include "app/core/models/corpus_head.h"
#include "app/core/models/poem.h"

#include <QtTest>

using namespace velmo;

// The _data slot is declared here and defined below with its rows.
class TstCorpusHead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutsAfterWholeRecords_data();
    void cutsAfterWholeRecords();
    void headParsesAsACorpus();
};

// Defined outside the class: moc reads class bodies, and raw strings full of
// brackets confuse it.
void TstCorpusHead::cutsAfterWholeRecords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("records");
    QTest::addColumn<QByteArray>("head"); // "-" for none
    const QByteArray three = R"([{"id":"a"},{"id":"b"},{"id":"c"}])";
    QTest::newRow("first two") << three << 2 << QByteArray(R"([{"id":"a"},{"id":"b"}])");
    QTest::newRow("all of them") << three << 3 << QByteArray(R"([{"id":"a"},{"id":"b"},{"id":"c"}])");
    // Asking for more records than exist returns the input bytes unchanged.
    QTest::newRow("more than there are: the whole") << three << 10 << three;
    // Leading whitespace is dropped, and the first record keeps its inner spacing, with "]" added
    // right after it.
    QTest::newRow("space and lines around") << QByteArray(" \n [\n  {\"id\": \"a\"},\n  {\"id\": \"b\"}\n]")
                                            << 1 << QByteArray("[\n  {\"id\": \"a\"}]");
    // Brackets, braces and quotes inside strings belong to the text.
    QTest::newRow("brackets in strings") << QByteArray(R"([{"id":"a}]","t":"{[\"}"},{"id":"b"}])") << 1
                                         << QByteArray(R"([{"id":"a}]","t":"{[\"}"}])");
    // The doubled backslash is one escaped character, so the quote after it closes the string.
    QTest::newRow("escaped backslash before a quote")
        << QByteArray(R"([{"id":"a\\"},{"id":"b"}])") << 1 << QByteArray(R"([{"id":"a\\"}])");
    QTest::newRow("nested arrays and objects") << QByteArray(R"([{"l":["x",{"y":[1]}]},{"id":"b"}])") << 1
                                               << QByteArray(R"([{"l":["x",{"y":[1]}]}])");
    // A record cut off mid-way is left out; the two whole ones remain.
    QTest::newRow("cut inside the third record")
        << QByteArray(R"([{"id":"a"},{"id":"b"},{"id":"c)") << 5 << QByteArray(R"([{"id":"a"},{"id":"b"}])");
    QTest::newRow("cut inside the first") << QByteArray(R"([{"id":"a)") << 5 << QByteArray("-");
    QTest::newRow("not an array") << QByteArray(R"({"id":"a"})") << 1 << QByteArray("-");
    QTest::newRow("empty") << QByteArray() << 1 << QByteArray("-");
    // Even a valid array behind a byte-order mark gives no head.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[{}]") << 1 << QByteArray("-");
}

void TstCorpusHead::cutsAfterWholeRecords() {
    QFETCH(QByteArray, text);
    QFETCH(int, records);
    QFETCH(QByteArray, head);
    const std::optional<QByteArray> got = corpusHead(text, records);
    if (head == "-") {
        QVERIFY(!got);
        return;
    }
    QVERIFY(got);
    QCOMPARE(*got, head);
}

void TstCorpusHead::headParsesAsACorpus() {
    // The text stops inside a third record, as a partly received download would.
    QByteArray text = R"([{"id":"a","slug":"a","titleSc":"静夜思","linesSc":["床前明月光"]},)";
    text += R"({"id":"b","slug":"b","titleSc":"春晓","linesSc":["春眠不觉晓"]},{"id":)";
    // 1000 exceeds the records present, so the two whole records form the head.
    const std::optional<QByteArray> head = corpusHead(text, 1000);
    QVERIFY(head);
    const CorpusParseResult parsed = parseReceivedCorpus(*head);
    QVERIFY2(parsed.poems, qPrintable(parsed.error));
    QCOMPARE(parsed.poems->size(), 2);
    QCOMPARE(parsed.poems->last().titleSc, QStringLiteral("春晓"));
}

QTEST_GUILESS_MAIN(TstCorpusHead)
#include "tst_corpus_head.moc"
