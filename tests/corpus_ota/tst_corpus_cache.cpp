/*
 * Tests the cache file of the downloaded corpus: its path, writes that replace it whole through a
 * temporary name, and which contents readCachedCorpusJson accepts. It also covers how
 * CorpusOtaService parses the cache, either in full or only its head. Each test builds its own
 * TempEnv, so corpusCachePath points into a fresh directory. The coroutine calls are driven to
 * completion with QCoro::waitFor.
 */
#include "app/core/services/corpus_ota_service.h"
#include "app/core/utils/corpus_cache.h"
#include "corpus_samples.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace velmo;

namespace {

// A failed QVERIFY here marks the test failed but only returns from this helper; the calling test
// runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A valid one-poem corpus padded with spaces to exactly `chars` characters.
QByteArray paddedCorpus(int chars, const QString& id = QStringLiteral("a")) {
    QString text = QStringLiteral("[{\"id\": \"%1\"}]").arg(id);
    // The spaces go right after the opening bracket, where JSON allows them. For the id "a" the
    // text is 13 characters, so 100 gets 87 spaces. chars must be at least the unpadded length.
    text.insert(1, QString(chars - text.size(), QLatin1Char(' ')));
    return text.toUtf8();
}

} // namespace

class TstCorpusCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cacheLivesInTheDocumentsDirectory() {
        test::TempEnv env;
        QCOMPARE(corpusCachePath(), env.path() + "/data/velmo/velmo_poems_corpus_ota.json");
    }

    void writeReplacesTheFileWhole() {
        test::TempEnv env;
        const QByteArray first = test::corpusOf(3);
        QCoro::waitFor(writeCachedCorpusJson(first));
        QCOMPARE(readFile(corpusCachePath()), first);
        // A large text goes through in many slices and arrives byte for byte.
        QByteArray big = test::corpusOf(20000);
        // 20000 records exceed 3 MiB, so the write has to go out in many slices.
        QVERIFY(big.size() > 3 * (1 << 20));
        QCoro::waitFor(writeCachedCorpusJson(big));
        QCOMPARE(readFile(corpusCachePath()), big);
        QVERIFY(!QFile::exists(corpusCachePath() + ".tmp"));
        QCOMPARE(QCoro::waitFor(readCachedCorpusJson()), std::optional(big));
    }

    void failedWriteKeepsTheOldCache() {
        test::TempEnv env;
        const QByteArray old = test::corpusOf(3);
        QCoro::waitFor(writeCachedCorpusJson(old));
        // The temporary name is taken by a folder: the write cannot even start.
        QDir().mkpath(corpusCachePath() + ".tmp");
        QCoro::waitFor(writeCachedCorpusJson(test::corpusOf(5)));
        QCOMPARE(readFile(corpusCachePath()), old);
    }

    void read_data() {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<bool>("kept");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        // 100 characters are refused and 101 kept. In the row below, 12 ASCII characters plus a
        // 40-character id make 52 characters, and that id takes 120 of the 132 bytes.
        QTest::newRow("100 characters") << paddedCorpus(100) << false;
        QTest::newRow("101 characters") << paddedCorpus(101) << true;
        // Characters, not bytes: 132 bytes that are only 52 characters.
        QTest::newRow("52 characters in 132 bytes") << paddedCorpus(52, QString(40, QChar(0x8BD7))) << false;
        // 121 bytes, long enough, but the final 0xFF can never appear in UTF-8, so the cache is
        // refused.
        QTest::newRow("malformed UTF-8") << QByteArray(120, 'x').append("\xFF") << false;
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        test::TempEnv env;
        // A null array writes no file at all, while the "empty" row writes a file of zero bytes.
        if (!content.isNull())
            writeFile(corpusCachePath(), content);
        const std::optional<QByteArray> text = QCoro::waitFor(readCachedCorpusJson());
        QCOMPARE(text.has_value(), kept);
        if (kept)
            QCOMPARE(*text, content);
    }

    void loadCachedPoems_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("poems"); // -1: none
        QTest::newRow("a corpus") << test::corpusOf(4) << 4;
        // 200 spaces get past the length check. The empty array then parses to zero poems, which
        // still counts as a result.
        QTest::newRow("an empty corpus") << QByteArray("[" + QByteArray(200, ' ') + "]") << 0;
        QTest::newRow("too short") << paddedCorpus(100) << -1;
        QTest::newRow("not a corpus") << QByteArray("{\"poems\": []}" + QByteArray(200, ' ')) << -1;
        QTest::newRow("a poem of the wrong shape")
            << QByteArray(test::corpusOf(3)).replace("\"唐五代\"", "7") << -1;
        QByteArray truncated = test::corpusOf(3);
        truncated.chop(1);
        QTest::newRow("cut off") << truncated << -1;
        QByteArray splitChar = test::corpusOf(3);
        // Keeps the bytes up to and including the first byte of 床. Its UTF-8 sequence is three
        // bytes long, so the text stops mid-character.
        splitChar.chop(splitChar.size() - splitChar.indexOf("床") - 1); // ends inside a character
        QTest::newRow("ends inside a character") << splitChar << -1;
    }
    void loadCachedPoems() {
        QFETCH(QByteArray, content);
        QFETCH(int, poems);
        test::TempEnv env;
        writeFile(corpusCachePath(), content);
        const std::optional<QList<Poem>> list = QCoro::waitFor(CorpusOtaService::loadCachedPoems());
        QCOMPARE(list.has_value(), poems >= 0);
        if (list) {
            QCOMPARE(list->size(), poems);
            if (poems)
                QCOMPARE(list->last().id, QStringLiteral("p%1").arg(poems - 1));
        }
    }

    void headOfALargeCache() {
        test::TempEnv env;
        // A small cache is read whole; a head would not save anything.
        writeFile(corpusCachePath(), test::corpusOf(50));
        // 50 records stay below kHeadFromBytes, so no head is returned and the whole file must be
        // parsed.
        QVERIFY(!QCoro::waitFor(CorpusOtaService::loadCachedHead(10)));

        // kHeadFromBytes / 300 records. The next line checks that they really reach the threshold.
        QByteArray big = test::corpusOf(int(CorpusOtaService::kHeadFromBytes / 300));
        QVERIFY(big.size() >= CorpusOtaService::kHeadFromBytes);
        writeFile(corpusCachePath(), big);
        const std::optional<QList<Poem>> head = QCoro::waitFor(CorpusOtaService::loadCachedHead(1000));
        QVERIFY(head);
        QCOMPARE(head->size(), 1000);
        QCOMPARE(head->first().id, QStringLiteral("p0"));
        QCOMPARE(head->last().id, QStringLiteral("p999"));

        // A record of the head that cannot be shown: no head, the whole parse decides.
        big.replace(R"("id": "p5")", R"("id": 5)");
        writeFile(corpusCachePath(), big);
        QVERIFY(!QCoro::waitFor(CorpusOtaService::loadCachedHead(1000)));
    }

    void malformedUtf8FailsTheParse() {
        // Inside a string, where a lenient reader would slip in a replacement character.
        QByteArray bad = test::corpusOf(3);
        QVERIFY(parseCorpus(bad).poems);
        // 0x80 is a lone continuation byte, and C0 AF below is an overlong encoding. Each must
        // fail the parse.
        bad.replace("Moonlight", "Moon\x80light");
        QVERIFY(!parseCorpus(bad).poems);
        QByteArray overlong = test::corpusOf(3);
        overlong.replace("Moonlight", "Moon\xC0\xAFlight");
        QVERIFY(!parseCorpus(overlong).poems);
    }
};

QTEST_GUILESS_MAIN(TstCorpusCache)
#include "tst_corpus_cache.moc"
