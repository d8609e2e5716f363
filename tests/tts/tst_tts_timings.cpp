/*
 * Checks the timing side of read-aloud. _parseTimingsJson turns a speech service's per-word JSON
 * into WordSpans placed within a chunk. _buildWeightedCdf spreads a chunk over its characters by
 * weight for use when no timings exist. highlightRangeFor then picks the lit range for a playback
 * position from either source, while isEastAsianReading decides whether one character or a whole
 * word is lit. chunkAt places a text at a start offset, so every expected span uses offsets into
 * the whole text rather than into the chunk.
 */
#include "app/core/services/tts_service.h"
#include "app/core/services/tts_timings.h"

#include <QtTest>

using namespace velmo;
using detail::HighlightRange;
using detail::SpokenChunk;
using detail::WordSpan;

namespace {

SpokenChunk chunkAt(const QString& text, int start) {
    // end is start plus the text's UTF-16 length.
    return SpokenChunk{text, start, start + int(text.size())};
}

} // namespace

class TestTtsTimings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The columns are the chunk text, its start offset, the JSON reply and the expected spans.
    // Each span is written as start and end time in milliseconds, then start and end offset in the
    // whole text; the end time is t + d.
    void alignment_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<WordSpan>>("spans");

        // With the chunk at 10, 床前 lands on 10–12, 明月 on 12–14 and 光 on 14–15; each word is
        // searched for from where the one before it ended.
        QTest::newRow("words left to right, placed at the chunk start")
            << QStringLiteral("床前明月光") << 10
            << QByteArray(R"({"timings":[{"t":0,"d":300,"s":"床前"},{"t":300,"d":300,"s":"明月"},
                                          {"t":600,"d":200,"s":"光"}]})")
            << QList<WordSpan>{{0, 300, 10, 12}, {300, 600, 12, 14}, {600, 800, 14, 15}};
        // 霜 is not found after 床前, so it yields no span, and the search for 明 still starts at 2.
        QTest::newRow("a service word not in the text is skipped")
            << QStringLiteral("床前明月光") << 0
            << QByteArray(R"({"timings":[{"t":0,"d":100,"s":"床前"},{"t":100,"d":100,"s":"霜"},
                                          {"t":200,"d":100,"s":"明"}]})")
            << QList<WordSpan>{{0, 100, 0, 2}, {200, 300, 2, 3}};
        // After abcdef ends at 6, the search restarts four units back at 2, where cde is found.
        QTest::newRow("overlap of up to four units is found again")
            << QStringLiteral("abcdefgh") << 0
            << QByteArray(R"({"timings":[{"t":0,"d":100,"s":"abcdef"},{"t":100,"d":100,"s":"cde"}]})")
            << QList<WordSpan>{{0, 100, 0, 6}, {100, 200, 2, 5}};
        // After abcdefg ends at 7, the search starts at 3, so ab at 0 is never reached and is
        // dropped; h is then found at 7.
        QTest::newRow("a repeat further back than four units is dropped")
            << QStringLiteral("abcdefgh") << 0
            << QByteArray(R"({"timings":[{"t":0,"d":100,"s":"abcdefg"},{"t":100,"d":100,"s":"ab"},
                                          {"t":200,"d":100,"s":"h"}]})")
            << QList<WordSpan>{{0, 100, 0, 7}, {200, 300, 7, 8}};
        // The 120 ms are counted from t: 0 → 120, 200 → 320 and 400 → 520.
        QTest::newRow("missing, zero or negative d lasts 120 ms")
            << QStringLiteral("一二三") << 0
            << QByteArray(
                   R"({"timings":[{"t":0,"s":"一"},{"t":200,"d":0,"s":"二"},{"t":400,"d":-5,"s":"三"}]})")
            << QList<WordSpan>{{0, 120, 0, 1}, {200, 320, 1, 2}, {400, 520, 2, 3}};
        // 100.9 and 250.7 are cut to 100 and 250 before they are added, giving 350 rather than
        // 351. A null t becomes 0, a null d becomes 120 ms, and the unknown member x is ignored.
        QTest::newRow("fractions truncated, null members defaulted")
            << QStringLiteral("一二") << 0
            << QByteArray(
                   R"({"timings":[{"t":100.9,"d":250.7,"s":"一"},{"t":null,"d":null,"s":"二","x":1}]})")
            << QList<WordSpan>{{100, 350, 0, 1}, {0, 120, 1, 2}};
        // Only s is matched against the text and r is ignored, so 地 is placed at 2 by its
        // character alone.
        QTest::newRow("the reading spoken is not needed to place a character")
            << QStringLiteral("疑是地上霜") << 0
            << QByteArray(
                   R"({"timings":[{"t":0,"d":200,"s":"地","r":"di4"},{"t":200,"d":200,"s":"上","r":"shang4"}]})")
            << QList<WordSpan>{{0, 200, 2, 3}, {200, 400, 3, 4}};
        // " BRIGHT " is trimmed and matched without regard to case at 0–6; moon follows at 7–11,
        // after the space.
        QTest::newRow("case and surrounding white space ignored")
            << QStringLiteral("Bright Moon") << 0
            << QByteArray(R"({"timings":[{"t":0,"d":300,"s":" BRIGHT "},{"t":300,"d":300,"s":"moon"}]})")
            << QList<WordSpan>{{0, 300, 0, 6}, {300, 600, 7, 11}};
        // "İ" lower-cases to two units: offsets must still index the text as written.
        QTest::newRow("letters whose lower case is longer keep their offsets")
            << QStringLiteral("İİİ İstanbul") << 0
            << QByteArray(R"({"timings":[{"t":0,"d":300,"s":"İİİ"},{"t":300,"d":300,"s":"İstanbul"}]})")
            << QList<WordSpan>{{0, 300, 0, 3}, {300, 600, 4, 12}};
        // A word that is blank after trimming, or that has no s, gives no span. Its time is lost
        // rather than merged into the next word, which keeps 100–200.
        QTest::newRow("empty or missing words skipped")
            << QStringLiteral("明月") << 0
            << QByteArray(R"({"timings":[{"t":0,"d":100,"s":"  "},{"t":50},{"t":100,"d":100,"s":"月"}]})")
            << QList<WordSpan>{{100, 200, 1, 2}};
        // A reply without a timings member is still valid and gives an empty list, unlike the
        // malformed replies below.
        QTest::newRow("no timings member")
            << QStringLiteral("明月") << 0 << QByteArray(R"({"other":1})") << QList<WordSpan>{};
        // A null timings value is treated the same as a missing one.
        QTest::newRow("null timings")
            << QStringLiteral("明月") << 0 << QByteArray(R"({"timings":null})") << QList<WordSpan>{};
    }

    void alignment() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(QByteArray, json);
        QFETCH(QList<WordSpan>, spans);
        // The parse returns an optional, which is present for every row here, even when no span
        // results.
        const auto parsed = VelmoTtsService::_parseTimingsJson(json, chunkAt(text, start));
        QVERIFY(parsed.has_value());
        QCOMPARE(*parsed, spans);
    }

    // Each row breaks the expected shape in one place, and any such break rejects the whole reply.
    // Null and missing members are defaulted, but a value of the wrong type is not.
    void malformedResponses_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
        QTest::newRow("root is an array") << QByteArray(R"([{"t":0,"s":"明"}])");
        QTest::newRow("timings is not an array") << QByteArray(R"({"timings":{"t":0}})");
        // The first element is valid, yet the 3 after it makes the whole parse fail instead of
        // returning one span.
        QTest::newRow("element is not an object") << QByteArray(R"({"timings":[{"t":0,"s":"明"},3]})");
        QTest::newRow("t is a string") << QByteArray(R"({"timings":[{"t":"0","s":"明"}]})");
        QTest::newRow("d is a boolean") << QByteArray(R"({"timings":[{"t":0,"d":true,"s":"明"}]})");
        QTest::newRow("s is a number") << QByteArray(R"({"timings":[{"t":0,"s":1}]})");
    }

    void malformedResponses() {
        QFETCH(QByteArray, json);
        // The absence of a value signals failure; an empty list would instead mean a valid reply
        // with no words.
        QVERIFY(!VelmoTtsService::_parseTimingsJson(json, chunkAt(QStringLiteral("明月"), 0)).has_value());
    }

    void weightedCdf() {
        // 明 月 ， 光 。  weigh 1, 1, 2.2, 1, 3.2 of 8.4.
        const QList<double> cdf = VelmoTtsService::_buildWeightedCdf(QStringLiteral("明月，光。"));
        // Each entry is the running sum divided by the total: 1/8.4, then 2/8.4, then the comma
        // raises it to 4.2/8.4, and the last entry is exactly 1.
        const QList<double> expected{1 / 8.4, 2 / 8.4, 4.2 / 8.4, 5.2 / 8.4, 1.0};
        QCOMPARE(cdf.size(), expected.size());
        for (qsizetype i = 0; i < cdf.size(); ++i)
            QVERIFY2(qAbs(cdf[i] - expected[i]) < 1e-9, qPrintable(QString::number(i)));
        // In "a b\n!", a space and a line feed each weigh 0.35 and "!" weighs 3.2. That gives 1 +
        // 0.35 = 1.35 after the space and 1.35 + 1 + 0.35 = 2.7 after the line feed, out of a
        // total of 5.9.
        const QList<double> spaced = VelmoTtsService::_buildWeightedCdf(QStringLiteral("a b\n!"));
        QVERIFY(qAbs(spaced[1] - 1.35 / 5.9) < 1e-9);
        QVERIFY(qAbs(spaced[3] - 2.7 / 5.9) < 1e-9);
        // An empty text gives an empty list, not a list holding a single 1.
        QVERIFY(VelmoTtsService::_buildWeightedCdf(QString()).isEmpty());
    }

    // Only the exact codes listed are probed: zh with a region counts as East Asian, and bare ja
    // does, but ja-JP does not.
    void eastAsianReadings_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("eastAsian");
        QTest::newRow("zh-CN") << QStringLiteral("zh-CN") << true;
        QTest::newRow("zh-HK") << QStringLiteral("zh-HK") << true;
        QTest::newRow("ja") << QStringLiteral("ja") << true;
        QTest::newRow("ko") << QStringLiteral("ko") << true;
        QTest::newRow("ja-JP") << QStringLiteral("ja-JP") << false;
        QTest::newRow("en") << QStringLiteral("en") << false;
    }

    void eastAsianReadings() {
        QFETCH(QString, lang);
        QFETCH(bool, eastAsian);
        QCOMPARE(detail::isEastAsianReading(lang), eastAsian);
    }

    // The columns are the chunk and its word spans (an empty list means no timings), whether
    // single characters are lit, the playback position in milliseconds, the played fraction the
    // estimate uses, and the expected lit range in whole-text offsets.
    void highlight_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<WordSpan>>("spans");
        QTest::addColumn<bool>("eastAsian");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<HighlightRange>("range");

        // 明月 runs from 1000 to 2000 ms over units 0–2, and 光 runs from 2000 to 2400 ms over unit
        // 2.
        const QList<WordSpan> moon{{1000, 2000, 0, 2}, {2000, 2400, 2, 3}};
        // p = (position + 35 − 1000) ÷ 1000
        QTest::newRow("明月 at 40 % lights 明")
            << QStringLiteral("明月光") << 0 << moon << true << qint64(1365) << 0.0 << HighlightRange{0, 1};
        // 1565 + 35 − 1000 = 600, so p = 0.6 and the second of the word's two characters, 月, is
        // lit; 1365 gives 0.4 and lights 明.
        QTest::newRow("明月 at 60 % lights 月")
            << QStringLiteral("明月光") << 0 << moon << true << qint64(1565) << 0.0 << HighlightRange{1, 2};
        // 1965 + 35 = 2000 reaches the start of 光, so the next word is lit 35 ms before its time;
        // 1964 falls 1 ms short.
        QTest::newRow("lead of 35 ms reaches the next word")
            << QStringLiteral("明月光") << 0 << moon << true << qint64(1965) << 0.0 << HighlightRange{2, 3};
        QTest::newRow("just short of the lead stays on the word")
            << QStringLiteral("明月光") << 0 << moon << true << qint64(1964) << 0.0 << HighlightRange{1, 2};
        // Position 0 is before 1000, so the first character of the first word is lit rather than
        // nothing.
        QTest::newRow("before the first word starts, the first word")
            << QStringLiteral("明月光") << 0 << moon << true << qint64(0) << 0.0 << HighlightRange{0, 1};
        // With eastAsian false, the whole span 20–26 is lit, using the whole-text offsets the span
        // already carries.
        QTest::newRow("other languages light the whole word, offsets in the whole text")
            << QStringLiteral("Bright moon") << 20 << QList<WordSpan>{{300, 600, 20, 26}, {600, 900, 27, 31}}
            << false << qint64(0) << 0.0 << HighlightRange{20, 26};
        // p = 535 ÷ 1000 lands on the comma, at unit 1 of 3. The comma is passed over and 光 at 2
        // is lit.
        QTest::newRow("punctuation inside a word is never lit")
            << QStringLiteral("月，光") << 0 << QList<WordSpan>{{0, 1000, 0, 3}} << true << qint64(500) << 0.0
            << HighlightRange{2, 3};
        // 35 ÷ 80 puts the lit character in the first half; 35 ÷ 10 would put it at the end.
        QTest::newRow("short word durations count as 80 ms")
            << QStringLiteral("明月") << 0 << QList<WordSpan>{{0, 10, 0, 2}} << true << qint64(0) << 0.0
            << HighlightRange{0, 1};

        // Estimated: cdf of 明月，光。 = .119 .238 .5 .619 1
        QTest::newRow("estimated zh steps back over the comma")
            << QStringLiteral("明月，光。") << 0 << QList<WordSpan>{} << true << qint64(900) << 0.3
            << HighlightRange{1, 2};
        // In the row above, 0.3 falls on the comma's step (.238 to .5) and steps back to 月. Here,
        // with the chunk at 5, fraction 1.0 reaches 。 at chunk index 4; stepping back gives 光 at
        // index 3, which is 8–9 in the whole text.
        QTest::newRow("estimated zh at the end steps back over the full stop")
            << QStringLiteral("明月，光。") << 5 << QList<WordSpan>{} << true << qint64(900) << 1.0
            << HighlightRange{8, 9};
        // The 《 at index 0 has no earlier character to step back to, so the mark itself is lit.
        QTest::newRow("estimated zh lights a mark only as the chunk's first character")
            << QStringLiteral("《静夜思》") << 0 << QList<WordSpan>{} << true << qint64(0) << 0.0
            << HighlightRange{0, 1};
        // Without East Asian reading and without timings, eight units from the estimated point are
        // lit.
        QTest::newRow("estimated en lights eight units")
            << QStringLiteral("The moon rises.") << 0 << QList<WordSpan>{} << false << qint64(0) << 0.0
            << HighlightRange{0, 8};
        // At fraction 1.0, the eight units are cut at the chunk's end, leaving only unit 14 of 15.
        QTest::newRow("estimated en is cut at the chunk end")
            << QStringLiteral("The moon rises.") << 0 << QList<WordSpan>{} << false << qint64(0) << 1.0
            << HighlightRange{14, 15};
        // A negative position ignores the spans: 0.5 on the cdf 1/3, 2/3, 1 of 明月光 lands on 月.
        QTest::newRow("a negative position falls back to the estimate")
            << QStringLiteral("明月光") << 0 << moon << true << qint64(-1) << 0.5 << HighlightRange{1, 2};
    }

    void highlight() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(QList<WordSpan>, spans);
        QFETCH(bool, eastAsian);
        QFETCH(qint64, position);
        QFETCH(double, fraction);
        QFETCH(HighlightRange, range);
        const SpokenChunk chunk = chunkAt(text, start);
        // The cdf is built from the chunk text alone, so its indices are relative to the chunk
        // while the expected ranges include start.
        const QList<double> cdf = VelmoTtsService::_buildWeightedCdf(text);
        QCOMPARE(detail::highlightRangeFor(chunk, spans, cdf, eastAsian, position, fraction), range);
    }
};

QTEST_GUILESS_MAIN(TestTtsTimings)
#include "tst_tts_timings.moc"
