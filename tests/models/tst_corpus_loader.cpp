// The corpus loader against the record reader it stands in for, and the
// checks a corpus from outside must pass.

#include "app/core/models/corpus_loader.h"
#include "app/core/state/search_index.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace velmo;

namespace {

// Returns the name of the first field that differs, or an empty string when the poems agree;
// assertion messages use it to name the field.
QString differenceBetween(const Poem& a, const Poem& b) {
    const std::pair<const char*, bool> fields[] = {
        {"id", a.id == b.id},
        {"slug", a.slug == b.slug},
        {"titleSc", a.titleSc == b.titleSc},
        {"titleTw", a.titleTw == b.titleTw},
        {"titleHk", a.titleHk == b.titleHk},
        {"authorSc", a.authorSc == b.authorSc},
        {"authorTc", a.authorTc == b.authorTc},
        {"dynastySc", a.dynastySc == b.dynastySc},
        {"dynastyTc", a.dynastyTc == b.dynastyTc},
        {"form", a.form == b.form},
        {"theme", a.theme == b.theme},
        {"emotion", a.emotion == b.emotion},
        {"source", a.source == b.source},
        {"linesSc", a.linesSc == b.linesSc},
        {"linesTw", a.linesTw == b.linesTw},
        {"linesHk", a.linesHk == b.linesHk},
        {"translations", a.translations == b.translations},
        {"appreciation", a.appreciation == b.appreciation},
        {"readings", a.readings == b.readings},
        // Absent and empty must stay apart where callers test for null.
        {"titleSc null", a.titleSc.isNull() == b.titleSc.isNull()},
    };
    for (const auto& [name, same] : fields)
        if (!same)
            return QString::fromLatin1(name);
    return {};
}

// What the loader must agree with: the QJsonObject reader, record by record.
std::optional<QList<Poem>> referenceParse(const QByteArray& json) {
    // Any non-array or any record Poem::fromJson refuses makes the whole reference fail.
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray())
        return std::nullopt;
    QList<Poem> out;
    for (const QJsonValue& v : doc.array()) {
        auto p = Poem::fromJson(v.toObject());
        if (!p)
            return std::nullopt;
        out.append(*p);
    }
    return out;
}

// Builds an array of count copies with each @ replaced by the index; for example "p@" three times
// gives p0, p1 and p2.
QByteArray repeated(const QByteArray& record, int count) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        // The record is copied first because replace() changes the array it is called on.
        out += QByteArray(record).replace("@", QByteArray::number(i));
    }
    return out + "]";
}

// A valid first record, so errors in the built corpora come from the second record.
const QByteArray kGood = R"({"id": "a", "titleSc": "甲", "linesSc": ["床前明月光"]})";

} // namespace

class TstCorpusLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void agreesWithRecordReader_data();
    void agreesWithRecordReader();
    void agreesOnTheBundledCorpus();
    void rejectsBrokenText_data();
    void rejectsBrokenText();
    void boundsOfReceivedRecords_data();
    void boundsOfReceivedRecords();
    void largeCorpusMatchesOneThread();
    void paddingAndByteOrderMark();
    void quitCancelsCorpusWork();
};

// Runs after each test function, even a failed one, so a cancellation from quitCancelsCorpusWork
// cannot spill into later tests.
void TstCorpusLoader::cleanup() {
    resumeCorpusWork();
}

void TstCorpusLoader::agreesWithRecordReader_data() {
    QTest::addColumn<QByteArray>("corpus");
    QTest::newRow("only an id") << QByteArray(R"([{"id": "x"}])");
    QTest::newRow("fallback chains") << QByteArray(
        R"([{"id": "x", "titleSc": "简", "titleTc": "繁", "authorSc": "李白",
            "dynastySc": "唐", "lines": ["一", "二"], "linesTw": ["一", "貳"]}])");
    QTest::newRow("nulls are absent")
        << QByteArray(R"([{"id": "x", "slug": null, "titleTw": null, "linesSc": ["a"], "linesHk": null,
            "translations": null, "readings": null}])");
    QTest::newRow("escapes and astral characters") << QByteArray(
        "[{\"id\": \"x\\u0041\", \"titleSc\": \"\\ud840\\udc00\\n\\\"\", "
        "\"linesSc\": [\"𠀀𠀁\"], \"translations\": {\"en\": \"a\\tb\", \"zh-CN\": \"\\u4e2d\"}}]");
    QTest::newRow("readings in context")
        << QByteArray(R"([{"id": "x", "linesSc": ["行"], "readings": {"p": "0.0háng", "j": "0.0hong4"}}])");
    // Readings of the wrong shape are skipped, not reported as errors, by both readers.
    QTest::newRow("readings of another shape are ignored")
        << QByteArray(R"([{"id": "x", "readings": {"p": 3, "j": ["x"]}}, {"id": "y", "readings": "p"}])");
    QTest::newRow("empty texts stay empty")
        << QByteArray(R"([{"id": "", "titleSc": "", "linesSc": [""], "translations": {"en": ""}}])");
    // Unknown keys, nested values included, are skipped by both readers.
    QTest::newRow("keys we do not know")
        << QByteArray(R"([{"id": "x", "imagery": ["月"], "extra": {"deep": [1, 2.5e3, true, null]}}])");
}

void TstCorpusLoader::agreesWithRecordReader() {
    QFETCH(QByteArray, corpus);
    const auto expected = referenceParse(corpus);
    QVERIFY(expected);
    // loadCorpus must agree with referenceParse on each row, down to every field compared above.
    const CorpusParseResult r = loadCorpus(corpus);
    QVERIFY2(r.poems, qPrintable(r.error));
    QCOMPARE(r.poems->size(), expected->size());
    for (qsizetype i = 0; i < expected->size(); ++i)
        QVERIFY2(differenceBetween(r.poems->at(i), expected->at(i)).isEmpty(),
                 qPrintable(QStringLiteral("poem %1: %2")
                                .arg(i)
                                .arg(differenceBetween(r.poems->at(i), expected->at(i)))));
}

// Every record of the bundled corpus reads as the record reader reads it.
void TstCorpusLoader::agreesOnTheBundledCorpus() {
    QFile file(qEnvironmentVariable("VELMO_ASSETS_DIR") + QStringLiteral("/data/poems_corpus.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto expected = referenceParse(bytes);
    QVERIFY(expected);
    // The bundled corpus must also pass the bounds for received text.
    const CorpusParseResult r = parseReceivedCorpus(bytes);
    QVERIFY2(r.poems, qPrintable(r.error));
    QCOMPARE(r.poems->size(), expected->size());
    qsizetype withReadings = 0;
    for (qsizetype i = 0; i < expected->size(); ++i) {
        QVERIFY2(differenceBetween(r.poems->at(i), expected->at(i)).isEmpty(), qPrintable(r.poems->at(i).id));
        withReadings += r.poems->at(i).readings.isEmpty() ? 0 : 1;
    }
    // At least one poem with readings must be present, so the readings path is exercised on real
    // data.
    QVERIFY(withReadings > 0);
}

void TstCorpusLoader::rejectsBrokenText_data() {
    QTest::addColumn<QByteArray>("corpus");
    QTest::addColumn<QString>("error");
    // Invalid UTF-8 is rejected even inside a key the loader otherwise skips.
    QTest::newRow("invalid UTF-8 in a text") << QByteArray("[{\"id\": \"a\xff\"}]") << "UTF-8";
    QTest::newRow("invalid UTF-8 in a key we skip")
        << QByteArray("[{\"id\": \"a\", \"x\xc3\": 1}]") << "UTF-8";
    QTest::newRow("an overlong encoding") << QByteArray("[{\"id\": \"\xc0\xaf\"}]") << "UTF-8";
    QTest::newRow("an encoded surrogate") << QByteArray("[{\"id\": \"\xed\xa0\x80\"}]") << "UTF-8";
    QTest::newRow("a cut-off character") << QByteArray("[{\"id\": \"\xe6\x9c\"}]") << "UTF-8";
    // An escaped lone surrogate and a broken number are reported as invalid JSON, the second even
    // under a skipped key.
    QTest::newRow("a lone escaped surrogate") << QByteArray(R"([{"id": "\ud800"}])") << "invalid JSON";
    QTest::newRow("a broken number we skip") << QByteArray(R"([{"id": "a", "n": 01}])") << "invalid JSON";
    QTest::newRow("trailing text") << QByteArray(R"([{"id": "a"}] x)") << "invalid JSON";
    QTest::newRow("cut short") << QByteArray(R"([{"id": "a"},)") << "invalid JSON";
    QTest::newRow("not an array") << QByteArray(R"({"id": "a"})") << "not an array";
    // Poem indices in messages count from zero, so "poem 1" is the second record.
    QTest::newRow("a record not an object") << QByteArray(R"([{"id": "a"}, "b"])") << "poem 1 is not";
    QTest::newRow("a wrong type names the key")
        << QByteArray(R"([{"id": "a"}, {"id": "b", "linesHk": "x"}])") << "poem 1: \"linesHk\"";
    // titleTc is type-checked even when titleSc is present.
    QTest::newRow("a shadowed key is checked")
        << QByteArray(R"([{"id": "a", "titleSc": "x", "titleTc": 5}])") << "\"titleTc\"";
    QTest::newRow("a translation not a text")
        << QByteArray(R"([{"id": "a", "appreciation": {"en": null}}])") << "\"appreciation\"";
}

void TstCorpusLoader::rejectsBrokenText() {
    QFETCH(QByteArray, corpus);
    QFETCH(QString, error);
    const CorpusParseResult r = loadCorpus(corpus);
    QVERIFY(!r.poems);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
}

// Bounds count UTF-16 units, as the screens lay them out, not bytes.
void TstCorpusLoader::boundsOfReceivedRecords_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("ok");
    // 月 is one UTF-16 unit in three UTF-8 bytes; a line may hold 4000 units, so 2000 astral
    // characters, at two units each, are the limit too.
    const QByteArray han = "月";
    const QByteArray astral = "𠀀"; // two units
    QTest::newRow("4000 Han characters") << "[\"" + han.repeated(4000) + "\"]" << true;
    QTest::newRow("4001 Han characters") << "[\"" + han.repeated(4001) + "\"]" << false;
    QTest::newRow("2000 astral characters") << "[\"" + astral.repeated(2000) + "\"]" << true;
    QTest::newRow("2001 astral characters") << "[\"" + astral.repeated(2001) + "\"]" << false;
    // A single field may hold at most 2000 lines.
    QTest::newRow("2000 lines") << "[" + QByteArray("\"x\",").repeated(1999) + "\"x\"]" << true;
    QTest::newRow("2001 lines") << "[" + QByteArray("\"x\",").repeated(2000) + "\"x\"]" << false;
}

void TstCorpusLoader::boundsOfReceivedRecords() {
    QFETCH(QByteArray, record);
    QFETCH(bool, ok);
    // The same record goes under each of the three line keys in turn.
    for (const QByteArray key : {"linesSc", "linesTw", "linesHk"}) {
        // For linesTw and linesHk a one-line linesSc is added first.
        const QByteArray lines = key == "linesSc" ? "" : R"("linesSc": ["y"], )";
        const QByteArray corpus =
            "[" + kGood + R"(, {"id": "b", "titleSc": "乙", )" + lines + "\"" + key + "\": " + record + "}]";
        const CorpusParseResult r = parseReceivedCorpus(corpus);
        QVERIFY2(r.poems.has_value() == ok, key.constData());
        // The format alone takes them: only outside text is bounded.
        QVERIFY(parseCorpus(corpus).poems);
    }
}

// Records are built on several threads for a large corpus: the result and
// the record an error names must not depend on how the work was split.
void TstCorpusLoader::largeCorpusMatchesOneThread() {
    // Each @ becomes the record's index, so ids, titles and readings differ from record to record.
    const QByteArray record =
        R"({"id": "p@", "slug": "s@", "titleSc": "静夜思@", "titleTw": "靜夜思@", "authorSc": "李白",
            "linesSc": ["床前明月光", "疑是地上霜"], "linesTw": ["床前明月光", "疑是地上霜"],
            "readings": {"p": "0.1x@"}})";
    // 90,000 records, enough for the loader to split the work across threads.
    const QByteArray corpus = repeated(record, 90'000);
    CorpusLoadOptions one;
    one.threads = 1;
    const CorpusParseResult a = loadCorpus(corpus);
    const CorpusParseResult b = loadCorpus(corpus, one);
    QVERIFY(a.poems && b.poems);
    QCOMPARE(a.poems->size(), 90'000);
    // Every 997th poem is compared with the one-thread result.
    for (qsizetype i = 0; i < a.poems->size(); i += 997)
        QVERIFY(differenceBetween(a.poems->at(i), b.poems->at(i)).isEmpty());
    // The last record's reading shows its @ was replaced with 89999.
    QCOMPARE(a.poems->at(89'999).readings.pinyin, QStringLiteral("0.1x89999"));

    QByteArray broken = corpus;
    // Two records are broken; the error must name poem 30000, the earlier one in record order, on
    // any thread count.
    broken.replace(R"("id": "p80000")", R"("id": 80000)");
    broken.replace(R"("id": "p30000")", R"("id": 30000)");
    for (const CorpusParseResult& r : {loadCorpus(broken), loadCorpus(broken, one)}) {
        QVERIFY(!r.poems);
        QVERIFY2(r.error.startsWith(QStringLiteral("poem 30000:")), qPrintable(r.error));
    }
}

// The buffer the cache reader fills has room past its end and is parsed
// in place; any other is copied first. Both read alike, a mark in front too.
void TstCorpusLoader::paddingAndByteOrderMark() {
    // Ten records; the roomy copy reserves the loader's padding past its end, while the squeezed
    // one has no spare capacity.
    const QByteArray text = repeated(R"({"id": "p@", "linesSc": ["x"]})", 10);
    QByteArray roomy;
    roomy.reserve(text.size() + corpusParsePadding());
    roomy.append(text);
    QByteArray tight = text;
    tight.squeeze();
    // The third buffer starts with a byte-order mark; all three must give ten poems ending with
    // p9.
    for (const QByteArray& bytes : {roomy, tight, "\xEF\xBB\xBF" + text}) {
        const CorpusParseResult r = loadCorpus(bytes);
        QVERIFY2(r.poems, qPrintable(r.error));
        QCOMPARE(r.poems->size(), 10);
        QCOMPARE(r.poems->last().id, QStringLiteral("p9"));
    }
}

// Quit stops a parse and an index build between records; nothing
// half-built passes for a corpus.
void TstCorpusLoader::quitCancelsCorpusWork() {
    // 5000 records give the cancelled work enough records to stop between.
    const QByteArray corpus = repeated(R"({"id": "p@", "titleSc": "题@", "linesSc": ["x"]})", 5'000);
    const CorpusParseResult parsed = loadCorpus(corpus);
    QVERIFY(parsed.poems);
    // Nothing may still be running once a load returns.
    QVERIFY(!corpusWorkInFlight());
    cancelCorpusWork();
    // While cancelled, a load reports "cancelled" instead of poems.
    const CorpusParseResult cancelled = loadCorpus(corpus);
    QVERIFY(!cancelled.poems);
    QCOMPARE(cancelled.error, QStringLiteral("cancelled"));
    const SearchIndex index = buildSearchIndex(*parsed.poems);
    // While cancelled, the index is either empty or its last entry has no title, so the build did
    // not finish.
    QVERIFY(index.isEmpty() || index.keys(index.size() - 1).titleSc.isEmpty());
    QVERIFY(!corpusWorkInFlight());
    // After resuming, loading and indexing work again, and the full index reaches entry 4999.
    resumeCorpusWork();
    QVERIFY(loadCorpus(corpus).poems);
    const SearchIndex whole = buildSearchIndex(*parsed.poems);
    QCOMPARE(whole.size(), 5'000);
    QCOMPARE(whole.keys(4'999).titleSc, QStringLiteral("题4999"));
}

QTEST_GUILESS_MAIN(TstCorpusLoader)
#include "tst_corpus_loader.moc"
