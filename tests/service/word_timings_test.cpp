// Word events of a synthesis become the timings the karaoke highlight follows.

#include "word_timings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace velmo::service;

namespace {

// Because samples equal milliseconds here, an event at sample 400 expects t = 400, and a word's d
// is the gap to the next kept start or to totalSamples.
constexpr int kRate = 1000; // one sample per millisecond keeps the tables readable

// One expected timing: s is the character or word shown, t its start and d its length in
// milliseconds, checked field by field against TimingEntry.
struct Expected {
    QString s;
    qint64 t;
    qint64 d;
};

} // namespace

// Registering both vector types lets QTest::addColumn and QFETCH carry them through the data rows.
Q_DECLARE_METATYPE(std::vector<WordEvent>)
Q_DECLARE_METATYPE(std::vector<Expected>)

class WordTimingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsOneEntryPerCharacterOrWord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<WordEvent>>("events");
        QTest::addColumn<qint64>("totalSamples");
        QTest::addColumn<std::vector<Expected>>("expected");

        // Events pair a code-point index with a sample offset. 光 starts at 400 and the next event,
        // 地, is at 1000, so 光 gets 600 and the comma gets no entry; 霜 runs from 1300 to the total
        // 2000, giving 700.
        QTest::newRow("one event per character, punctuation skipped")
            << QStringLiteral("明月光，地上霜。")
            << std::vector<WordEvent>{{0, 0}, {1, 200}, {2, 400}, {4, 1000}, {5, 1200}, {6, 1300}}
            << qint64(2000)
            << std::vector<Expected>{{QStringLiteral("明"), 0, 200},    {QStringLiteral("月"), 200, 200},
                                     {QStringLiteral("光"), 400, 600},  {QStringLiteral("地"), 1000, 200},
                                     {QStringLiteral("上"), 1200, 100}, {QStringLiteral("霜"), 1300, 700}};
        // The event at 0 covers 地 and 上 up to sample 300, so each gets 300 / 2 = 150; 霜 runs from
        // 300 to 500.
        QTest::newRow("a grouped or skipped character shares the word's time evenly")
            << QStringLiteral("地上霜") << std::vector<WordEvent>{{0, 0}, {2, 300}} << qint64(500)
            << std::vector<Expected>{{QStringLiteral("地"), 0, 150},
                                     {QStringLiteral("上"), 150, 150},
                                     {QStringLiteral("霜"), 300, 200}};
        // Index 7 is the w of world; Hello runs 0–400 and world 400–900, with the comma, space and
        // ! left out.
        QTest::newRow("latin words are timed whole")
            << QStringLiteral("Hello, world!") << std::vector<WordEvent>{{0, 0}, {7, 400}} << qint64(900)
            << std::vector<Expected>{{QStringLiteral("Hello"), 0, 400}, {QStringLiteral("world"), 400, 500}};
        // The only event is at index 2, yet 「明 is folded into the word that starts at 100; 明 and 月
        // split the 400 samples up to 500 evenly.
        QTest::newRow("text before the first event joins the first word")
            << QStringLiteral("「明月") << std::vector<WordEvent>{{2, 100}} << qint64(500)
            << std::vector<Expected>{{QStringLiteral("明"), 100, 200}, {QStringLiteral("月"), 300, 200}};
        // 𠀀 is two UTF-16 code units, so index 1 must mean the second code point, 好, not the low
        // surrogate.
        QTest::newRow("characters outside the BMP count as one code point")
            << QStringLiteral("𠀀好") << std::vector<WordEvent>{{0, 0}, {1, 250}} << qint64(600)
            << std::vector<Expected>{{QStringLiteral("𠀀"), 0, 250}, {QStringLiteral("好"), 250, 350}};
        // {0, 50} does not move past index 0 and {9, 60} lies beyond the two characters, so only
        // the events at 0 and 100 set the timings.
        QTest::newRow("events that go back or leave the text are dropped")
            << QStringLiteral("春眠") << std::vector<WordEvent>{{0, 0}, {0, 50}, {9, 60}, {1, 100}}
            << qint64(300)
            << std::vector<Expected>{{QStringLiteral("春"), 0, 100}, {QStringLiteral("眠"), 100, 200}};
        // Both events fall at 100; 春 is given 1 ms and 眠 is pushed to 101, still ending at 300.
        QTest::newRow("starts never coincide")
            << QStringLiteral("春眠") << std::vector<WordEvent>{{0, 100}, {1, 100}} << qint64(300)
            << std::vector<Expected>{{QStringLiteral("春"), 100, 1}, {QStringLiteral("眠"), 101, 199}};
        QTest::newRow("no events, no timings")
            << QStringLiteral("春眠") << std::vector<WordEvent>{} << qint64(300) << std::vector<Expected>{};
        // Even with an event, a text of only punctuation leaves nothing to highlight.
        QTest::newRow("punctuation alone has no entry")
            << QStringLiteral("，。！") << std::vector<WordEvent>{{0, 0}} << qint64(300)
            << std::vector<Expected>{};
    }

    void buildsOneEntryPerCharacterOrWord() {
        QFETCH(QString, text);
        QFETCH(std::vector<WordEvent>, events);
        QFETCH(qint64, totalSamples);
        QFETCH(std::vector<Expected>, expected);

        const std::vector<TimingEntry> timings = buildWordTimings(text, events, kRate, totalSamples);
        // Sizes are compared first so the loop never indexes past the end of timings; entries must
        // come in text order.
        QCOMPARE(timings.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(timings[i].s, expected[i].s);
            QCOMPARE(timings[i].t, expected[i].t);
            QCOMPARE(timings[i].d, expected[i].d);
        }
    }

    void convertsSamplesToMilliseconds() {
        // At 22050 Hz, 11025 samples are 500 ms and the 33075 total is 1500 ms.
        const std::vector<TimingEntry> timings =
            buildWordTimings(QStringLiteral("明月"), {{0, 0}, {1, 11025}}, 22050, 33075);
        QCOMPARE(timings.size(), size_t(2));
        QCOMPARE(timings[1].t, qint64(500));
        QCOMPARE(timings[1].t + timings[1].d, qint64(1500)); // the last word ends with the audio
    }

    // 〇 counts as Han though it sits among the CJK symbols, beside the ideographic stop that does
    // not; the extension B row needs a value above 0xFFFF.
    void recognisesHanCharacters_data() {
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<bool>("han");
        QTest::newRow("basic block") << uint(0x6708) << true; // 月
        QTest::newRow("extension A") << uint(0x3400) << true;
        QTest::newRow("extension B") << uint(0x20000) << true;
        QTest::newRow("ling zero") << uint(0x3007) << true; // 〇
        QTest::newRow("full-width comma") << uint(0xFF0C) << false;
        QTest::newRow("ideographic stop") << uint(0x3002) << false;
        QTest::newRow("kana") << uint(0x3042) << false;
        QTest::newRow("latin") << uint('a') << false;
    }

    void recognisesHanCharacters() {
        QFETCH(uint, codePoint);
        QFETCH(bool, han);
        QCOMPARE(isHanCodePoint(char32_t(codePoint)), han);
    }

    void writesTheClientFormat() {
        // Entries are given as start, duration, text and reading; the second one has an empty
        // reading.
        const QByteArray json = timingsToJson({{0, 320, QStringLiteral("床"), QStringLiteral("chuang2")},
                                               {320, 180, QStringLiteral("前"), QString()}});
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        QVERIFY(doc.isObject());
        const QJsonArray timings = doc.object().value(QStringLiteral("timings")).toArray();
        QCOMPARE(timings.size(), 2);
        // The reading spoken is there only where there is one.
        QCOMPARE(timings.at(0).toObject().value(QStringLiteral("r")).toString(), QStringLiteral("chuang2"));
        const QJsonObject second = timings.at(1).toObject();
        // QJsonObject::keys() comes back sorted, so this checks that the empty reading left no r
        // key at all.
        QCOMPARE(second.keys(), (QStringList{QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("t")}));
        // The -1 default makes a missing key fail instead of reading as 0.
        QCOMPARE(second.value(QStringLiteral("t")).toInteger(-1), 320);
        QCOMPARE(second.value(QStringLiteral("d")).toInteger(-1), 180);
        QCOMPARE(second.value(QStringLiteral("s")).toString(), QStringLiteral("前"));
        // An empty list gives exactly this compact text, with no whitespace.
        QCOMPARE(timingsToJson({}), QByteArray(R"({"timings":[]})"));
    }
};

QTEST_GUILESS_MAIN(WordTimingsTest)
#include "word_timings_test.moc"
