/*
 * Tests two functions on a speech MP3 fixture. findMp3InfoFrame locates the leading info frame,
 * with its offset, length and duration, after any ID3v2 tag, and withoutInfoFrame cuts exactly
 * that frame out. The tests check that the audio left behind starts on a frame header, is
 * byte-for-byte the rest of the file, and that a tag in front survives the cut. A table of inputs
 * that are not MP3, are too short, or carry an oversized tag must give no info frame.
 */
#include "host/mp3_info_frame.h"

#include <QFile>
#include <QTest>

using namespace velmo::host;

namespace {

// Returns an empty array when the file cannot be opened, so every test checks isEmpty before
// relying on it. An unset VELMO_TEST_FIXTURES gives the path "/tts/bright_moon.mp3".
QByteArray fixture() {
    QFile f(qEnvironmentVariable("VELMO_TEST_FIXTURES") + QStringLiteral("/tts/bright_moon.mp3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An MPEG frame starts with eleven set sync bits: the whole first byte (0xFF) and the top three
// bits of the second (mask 0xE0). The size check keeps both reads inside the array.
bool isFrameHeader(const QByteArray& b, qsizetype at) {
    return b.size() >= at + 2 && quint8(b[at]) == 0xFF && (quint8(b[at + 1]) & 0xE0) == 0xE0;
}

} // namespace

class TstMp3InfoFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speechFileLosesOnlyItsInfoFrame() {
        const QByteArray mp3 = fixture();
        QVERIFY(!mp3.isEmpty());
        const auto info = findMp3InfoFrame(mp3);
        QVERIFY(info);
        // Offset 0 means the fixture has no tag, so the info frame is the very first byte.
        QCOMPARE(info->offset, 0);
        QVERIFY(info->length > 0);
        // A window of 1.5 to 3 seconds rather than an exact value. QVERIFY2 prints the measured
        // duration when the check fails.
        QVERIFY2(info->durationMs > 1500 && info->durationMs < 3000,
                 qPrintable(QString::number(info->durationMs)));
        const QByteArray audio = withoutInfoFrame(mp3, *info);
        QCOMPARE(audio.size(), mp3.size() - info->length);
        QVERIFY(isFrameHeader(audio, 0));       // the first audio frame now leads
        QVERIFY(!findMp3InfoFrame(audio));      // and it is no info frame
        QCOMPARE(audio, mp3.mid(info->length)); // the audio itself untouched
    }

    void tagInFrontIsKept() {
        const QByteArray mp3 = fixture();
        // An ID3v2 tag of 16 bytes (syncsafe size), as some encoders write.
        const QByteArray tag = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, '\0');
        const QByteArray tagged = tag + mp3;
        const auto info = findMp3InfoFrame(tagged);
        QVERIFY(info);
        // The info frame is found right after the tag: 10 header bytes plus the 16-byte body gives
        // offset 26.
        QCOMPARE(info->offset, tag.size());
        QVERIFY(withoutInfoFrame(tagged, *info).startsWith(tag));
    }

    void notAnInfoFrame_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray mp3 = fixture();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not audio") << QByteArray("<html>not found</html>");
        QTest::newRow("cut short") << mp3.left(40);
        QTest::newRow("plain audio frame first") << mp3.mid(findMp3InfoFrame(mp3)->length);
        // All four size bytes are 0x7f, the largest syncsafe size, which claims far more than the
        // 10 bytes actually present.
        QTest::newRow("tag larger than the file") << QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10);
    }
    void notAnInfoFrame() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!findMp3InfoFrame(bytes));
    }
};

QTEST_GUILESS_MAIN(TstMp3InfoFrame)
#include "tst_mp3_info_frame.moc"
