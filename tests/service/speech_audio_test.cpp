// MP3 encoding with an exact-length tag, and the disk cache that keeps each
// synthesis's audio and timings together.

#include "mp3_encoder.h"
#include "mp3_probe.h"
#include "speech_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace velmo::service;

namespace {

// A 440 Hz sine at amplitude 8000, well inside the int16 range, gives the encoder sound rather
// than silence. At 22050 Hz one cycle spans about 50 samples.
std::vector<int16_t> tone(int samples, int sampleRate) {
    std::vector<int16_t> pcm(size_t(samples), 0);
    for (int i = 0; i < samples; ++i)
        pcm[size_t(i)] = int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / sampleRate));
    return pcm;
}

QByteArray bytesOf(char fill, int count) {
    return QByteArray(count, fill);
}

// The cache tests use the .mp3's modification time as an entry's last use. QFile::setFileTime
// works only on an open file, hence the ReadWrite open.
void setAge(const QString& path, int secondsAgo) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
                             QFileDevice::FileModificationTime));
}

} // namespace

class SpeechAudioTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodesWithAnExactLengthTag_data() {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("samples");
        QTest::newRow("espeak's rate, 1.5 s") << 22050 << 33075;
        QTest::newRow("espeak's rate, a few frames") << 22050 << 2000;
        QTest::newRow("MPEG-1 rate") << 44100 << 44100;
    }

    // The encoder must emit no leading ID3 tag, but a first frame carrying Info and LAME tags at
    // the input's sample rate. The tagged length must equal the input exactly: 33075 samples at
    // 22050 Hz is 1.5 s, and 2000 samples fill only a few frames.
    void encodesWithAnExactLengthTag() {
        QFETCH(int, sampleRate);
        QFETCH(int, samples);
        const std::optional<QByteArray> mp3 = encodeMp3(tone(samples, sampleRate), sampleRate);
        QVERIFY(mp3.has_value());
        QVERIFY(!mp3->startsWith("ID3"));

        const Mp3Probe probe = probeMp3(*mp3);
        QVERIFY(probe.frameHeader);
        QVERIFY(probe.infoTag);
        QVERIFY(probe.lameTag);
        QCOMPARE(probe.sampleRate, sampleRate);
        QCOMPARE(probe.taggedSamples(), qint64(samples));
        // A decoder gets every frame: the audio plus the delay and padding
        // the tag tells a player to drop.
        QCOMPARE(probe.decodedSamples, probe.frames * probe.samplesPerFrame);
    }

    // Empty PCM or a zero sample rate gives no MP3 at all rather than an empty one.
    void refusesNothingToEncode() {
        QVERIFY(!encodeMp3({}, 22050).has_value());
        QVERIFY(!encodeMp3(tone(100, 22050), 0).has_value());
    }

    // Keys are 32 lowercase hex characters. They are the same for the same voice and text and
    // differ when either changes.
    void keysDependOnVoiceAndText() {
        const QString key = SpeechCache::keyFor(QStringLiteral("cmn-latn-pinyin"), QStringLiteral("明月"));
        QCOMPARE(key.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch());
        QCOMPARE(SpeechCache::keyFor(QStringLiteral("cmn-latn-pinyin"), QStringLiteral("明月")), key);
        QVERIFY(SpeechCache::keyFor(QStringLiteral("yue"), QStringLiteral("明月")) != key);
        QVERIFY(SpeechCache::keyFor(QStringLiteral("cmn-latn-pinyin"), QStringLiteral("明月光")) != key);
    }

    // The nested directory does not exist yet, so prepare must create it. A write stores two files
    // named by the key, and a read answers only when both are present.
    void storesAudioAndTimingsTogether() {
        QTemporaryDir dir;
        SpeechCache cache(dir.filePath(QStringLiteral("nested/cache")), 1024 * 1024);
        QVERIFY(cache.prepare(nullptr));
        const QString key = SpeechCache::keyFor(QStringLiteral("en-us"), QStringLiteral("hello"));
        QVERIFY(!cache.read(key).has_value());

        QVERIFY(cache.write(key, {bytesOf('m', 500), QByteArrayLiteral(R"({"timings":[]})")}));
        const std::optional<SpeechEntry> entry = cache.read(key);
        QVERIFY(entry.has_value());
        QCOMPARE(entry->mp3, bytesOf('m', 500));
        QCOMPARE(entry->timingsJson, QByteArrayLiteral(R"({"timings":[]})"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("nested/cache/") + key + QStringLiteral(".mp3"))));

        // Audio without its timings is not a hit: the pair is made anew.
        QVERIFY(QFile::remove(
            dir.filePath(QStringLiteral("nested/cache/") + key + QStringLiteral(".timings.json"))));
        QVERIFY(!cache.read(key).has_value());
        // No temporary files are left behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("nested/cache"))).entryList(QDir::Files).size(), 1);
    }

    // Each entry is 250 + 50 = 300 bytes. Removing "a" (4000 s old) alone would leave 900, still
    // above 800, so "b" (3000 s) goes too and 600 remain. A second trim then finds nothing over
    // the bound, and each entry's timings file goes with its audio.
    void trimsLeastRecentlyUsedEntriesBelowTheBound() {
        QTemporaryDir dir;
        SpeechCache cache(dir.path(), 1000);
        QVERIFY(cache.prepare(nullptr));
        // Four entries of 300 bytes: 1200 > 1000, trimmed to at most 800.
        const QStringList keys{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                               QStringLiteral("d")};
        for (int i = 0; i < keys.size(); ++i) {
            QVERIFY(cache.write(keys[i], {bytesOf('m', 250), bytesOf('t', 50)}));
            setAge(dir.filePath(keys[i] + QStringLiteral(".mp3")), 4000 - i * 1000); // "a" is the oldest
        }
        cache.trimIfNeeded();
        QVERIFY(!cache.read(QStringLiteral("a")).has_value());
        QVERIFY(!cache.read(QStringLiteral("b")).has_value());
        QVERIFY(cache.read(QStringLiteral("c")).has_value());
        QVERIFY(cache.read(QStringLiteral("d")).has_value());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.timings.json"))));

        // Under the bound nothing goes.
        cache.trimIfNeeded();
        QVERIFY(cache.read(QStringLiteral("c")).has_value());
    }

    // Three entries of 350 + 50 = 400 bytes make 1200. Reading "old" marks it used now despite its
    // earlier age, so the trim takes "mid", now the oldest, leaving 800.
    void aHitKeepsAnEntryFromBeingTrimmed() {
        QTemporaryDir dir;
        SpeechCache cache(dir.path(), 1000);
        QVERIFY(cache.prepare(nullptr));
        for (const QString& key : {QStringLiteral("old"), QStringLiteral("mid"), QStringLiteral("new")}) {
            QVERIFY(cache.write(key, {bytesOf('m', 350), bytesOf('t', 50)}));
        }
        setAge(dir.filePath(QStringLiteral("old.mp3")), 9000);
        setAge(dir.filePath(QStringLiteral("mid.mp3")), 8000);
        setAge(dir.filePath(QStringLiteral("new.mp3")), 7000);
        QVERIFY(cache.read(QStringLiteral("old")).has_value()); // used just now
        cache.trimIfNeeded();
        QVERIFY(cache.read(QStringLiteral("old")).has_value());
        QVERIFY(!cache.read(QStringLiteral("mid")).has_value());
    }

    // A regular file stands where a directory must be created, so prepare fails and names the
    // path. Afterwards writes fail and reads miss rather than raising an error.
    void anUnwritableDirectoryDisablesTheCache() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SpeechCache cache(dir.filePath(QStringLiteral("file/sub")), 1000);
        QString error;
        QVERIFY(!cache.prepare(&error));
        QVERIFY(error.contains(QStringLiteral("file/sub")));
        QVERIFY(!cache.write(QStringLiteral("k"), {bytesOf('m', 10), bytesOf('t', 10)}));
        QVERIFY(!cache.read(QStringLiteral("k")).has_value());
    }
};

QTEST_GUILESS_MAIN(SpeechAudioTest)
#include "speech_audio_test.moc"
