// Input checks, the voice per language, and the command line.

#include "request_checks.h"
#include "server_tuning.h"
#include "service_options.h"
#include "speech_synth.h"
#include "synthesis_queue.h"
#include "voices.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo::service;

// Unit tests for the service's request handling that need no running server: slug and text checks,
// the voice and speech rate per language, command-line options, when buffered request bytes form a
// whole request, and the synthesis queue's bound. Most slots are data-driven: QTest runs the slot
// once per row of its _data twin, and QFETCH reads that row's columns.
class ServiceRequestsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Accepted rows use only ASCII letters, digits, dashes and underscores, in either case. Dots,
    // slashes, angle brackets, spaces, Han characters, an empty slug and one of 129 characters are
    // all refused.
    void acceptsOnlyPlainSlugs_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("valid");
        QTest::newRow("pinyin") << "jingyesi" << true;
        QTest::newRow("id with dash and digits") << "tang-0001_b" << true;
        QTest::newRow("upper case") << "JingYeSi" << true;
        QTest::newRow("parent directory") << "../etc/passwd" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("markup") << "<b>" << false;
        QTest::newRow("space") << "a b" << false;
        QTest::newRow("chinese") << "静夜思" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("too long") << QString(129, u'a') << false;
    }

    void acceptsOnlyPlainSlugs() {
        QFETCH(QString, slug);
        QFETCH(bool, valid);
        QCOMPARE(isValidSlug(slug), valid);
    }

    // Columns: whether the text parameter was sent at all, its raw bytes, and the expected HTTP
    // status. Missing, empty, whitespace-only and invalid UTF-8 text get 400, and text over the
    // limit gets 413.
    void checksSpeechText_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        QTest::newRow("a line") << true << QString(QStringLiteral("床前明月光，")).toUtf8() << 200;
        QTest::newRow("missing") << false << QByteArray() << 400;
        QTest::newRow("empty") << true << QByteArray() << 400;
        QTest::newRow("blank") << true << QByteArray(" \n\t ") << 400;
        QTest::newRow("1000 units") << true << QByteArray(1000, 'a') << 200;
        QTest::newRow("1001 units") << true << QByteArray(1001, 'a') << 413;
        // Each of these Han characters is 3 bytes in UTF-8, so this row is 3000 bytes and still
        // passes. The limit counts UTF-16 units, not bytes, and lies between 1000 and 1001.
        QTest::newRow("1000 han characters") << true << QString(1000, QChar(0x6708)).toUtf8() << 200;
        // 501 code points but 1002 UTF-16 units: the app's unit decides.
        QTest::newRow("outside the BMP")
            << true << QString(QStringLiteral("𠀀")).repeated(501).toUtf8() << 413;
        QTest::newRow("huge") << true << QByteArray(100000, 'a') << 413;
        QTest::newRow("broken utf-8") << true << QByteArray("\xE6\x98") << 400;
    }

    // On success the check must hand back the decoded text unchanged. On refusal only the presence
    // of a reason is checked, not its wording.
    void checksSpeechText() {
        QFETCH(bool, present);
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        // toStdString keeps the bytes as they are, so invalid UTF-8 reaches the check unaltered.
        const TextCheck check = checkSpeechText(present, raw.toStdString());
        QCOMPARE(check.status, status);
        if (status == 200)
            QCOMPARE(check.text, QString::fromUtf8(raw));
        else
            QVERIFY(!check.reason.empty());
    }

    // Language codes match in any case, and zh-CN and zh-TW share the pinyin voice. Every code
    // that is not known, including an empty one or one with path segments such as ../../en, falls
    // back to the Mandarin pinyin voice instead of failing.
    void choosesAVoicePerLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("voice");
        QTest::newRow("mandarin") << "zh-CN"
                                  << "cmn-latn-pinyin";
        QTest::newRow("taiwan mandarin") << "zh-TW"
                                         << "cmn-latn-pinyin";
        QTest::newRow("cantonese") << "zh-HK"
                                   << "yue-Latn-jyutping";
        QTest::newRow("any case") << "ZH-hk"
                                  << "yue-Latn-jyutping";
        QTest::newRow("english") << "en"
                                 << "en-us";
        QTest::newRow("norwegian") << "no"
                                   << "nb";
        QTest::newRow("unknown") << "xx-YY"
                                 << "cmn-latn-pinyin";
        QTest::newRow("missing") << ""
                                 << "cmn-latn-pinyin";
        QTest::newRow("hostile") << "../../en"
                                 << "cmn-latn-pinyin";
    }

    void choosesAVoicePerLanguage() {
        QFETCH(QString, lang);
        QFETCH(QString, voice);
        QCOMPARE(voiceForLang(lang), voice);
    }

    // Needs the speech engine itself. Every known locale code must map to a voice that really
    // synthesises the text "1" at the voice's own rate, so a mapping to a voice that is not
    // installed fails with the code and voice named. The counts pin the table at 34 codes over 32
    // voices.
    void everyLocaleHasAnInstalledVoice() {
        QString error;
        QVERIFY2(SpeechSynth::initialize(&error), qPrintable(error));
        QCOMPARE(knownLocaleCodes().size(), 34);
        QSet<QString> distinct;
        for (const QString& code : knownLocaleCodes()) {
            const QString voice = voiceForLang(code);
            QVERIFY2(
                SpeechSynth::synthesize(voice, speechRateForVoice(voice), QStringLiteral("1")).has_value(),
                qPrintable(code + u' ' + voice));
            distinct.insert(voice);
        }
        QCOMPARE(distinct.size(), 32); // zh-CN/zh-TW share one, tl borrows Indonesian
    }

    // Checks the word marks that timings are built from, on a short Mandarin line at rate 140.
    // There must be at least four words, the first at code point 0, with code point positions
    // strictly rising and sample positions never going back. A voice name that does not exist
    // yields no result.
    void synthesisesWordsWithPositions() {
        QString error;
        QVERIFY2(SpeechSynth::initialize(&error), qPrintable(error));
        const std::optional<Synthesis> s = SpeechSynth::synthesize(QStringLiteral("cmn-latn-pinyin"), 140,
                                                                   QStringLiteral("明月光，地上霜。"));
        QVERIFY(s.has_value());
        QVERIFY(s->sampleRate > 0);
        // More than half a second of audio; at 22050 Hz that is over 11025 samples.
        QVERIFY(s->pcm.size() > size_t(s->sampleRate) / 2);
        QVERIFY(s->words.size() >= 4);
        QCOMPARE(s->words.front().codePointIndex, 0);
        for (size_t i = 1; i < s->words.size(); ++i) {
            QVERIFY(s->words[i].codePointIndex > s->words[i - 1].codePointIndex);
            QVERIFY(s->words[i].sample >= s->words[i - 1].sample);
        }
        QVERIFY(!SpeechSynth::synthesize(QStringLiteral("zz-unknown"), 140, QStringLiteral("x")).has_value());
    }

    void defaultsStayOnLoopback() {
        QTemporaryDir dir;
        qputenv("VELMO_ASSETS_DIR", dir.path().toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("xdg-cache")).toUtf8());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        QFile corpus(dir.filePath(QStringLiteral("data/poems_corpus.json")));
        QVERIFY(corpus.open(QIODevice::WriteOnly));
        corpus.close();

        const ParsedOptions parsed = parseServiceOptions({QStringLiteral("velmo-service")});
        QVERIFY2(parsed.options.has_value(), qPrintable(parsed.message));
        QCOMPARE(parsed.options->host, QStringLiteral("127.0.0.1"));
        QCOMPARE(parsed.options->port, 8787);
        QCOMPARE(parsed.options->corpusPath, dir.filePath(QStringLiteral("data/poems_corpus.json")));
        QVERIFY(!parsed.options->corpusGiven);
        QCOMPARE(parsed.options->cacheDir, dir.filePath(QStringLiteral("xdg-cache/velmo-service")));
        qunsetenv("VELMO_ASSETS_DIR");
        qunsetenv("XDG_CACHE_HOME");
    }

    // Each flag takes the next argument as its value. Port 0 is accepted and corpusGiven turns
    // true. --cache-max-mb is read in mebibytes, so 10 becomes 10 * 1024 * 1024 = 10485760 bytes.
    void readsFlags() {
        const ParsedOptions parsed = parseServiceOptions(
            {QStringLiteral("velmo-service"), QStringLiteral("--host"), QStringLiteral("0.0.0.0"),
             QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--corpus"),
             QStringLiteral("/c.json"), QStringLiteral("--data"), QStringLiteral("/d"),
             QStringLiteral("--cache"), QStringLiteral("/k"), QStringLiteral("--cache-max-mb"),
             QStringLiteral("10")});
        QVERIFY2(parsed.options.has_value(), qPrintable(parsed.message));
        QCOMPARE(parsed.options->host, QStringLiteral("0.0.0.0"));
        QCOMPARE(parsed.options->port, 0);
        QCOMPARE(parsed.options->corpusPath, QStringLiteral("/c.json"));
        QVERIFY(parsed.options->corpusGiven);
        QCOMPARE(parsed.options->dataDir, QStringLiteral("/d"));
        QCOMPARE(parsed.options->cacheDir, QStringLiteral("/k"));
        QCOMPARE(parsed.options->cacheMaxBytes, qint64(10) * 1024 * 1024);
    }

    // Every row must fail with a message and without asking for help. The rows are a port that is
    // not a number, a port of 70000 above the 65535 maximum, an unknown flag, a positional
    // argument, and a cache of 0 MB.
    void rejectsBadFlags_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("port not a number") << QStringList{QStringLiteral("--port"), QStringLiteral("http")};
        QTest::newRow("port too large") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")};
        QTest::newRow("unknown flag") << QStringList{QStringLiteral("--verbose")};
        QTest::newRow("stray argument") << QStringList{QStringLiteral("serve")};
        QTest::newRow("no cache") << QStringList{QStringLiteral("--cache-max-mb"), QStringLiteral("0")};
    }

    void rejectsBadFlags() {
        QFETCH(QStringList, args);
        // The program name comes first as in argv, so rows hold only what follows it.
        args.prepend(QStringLiteral("velmo-service"));
        const ParsedOptions parsed = parseServiceOptions(args);
        QVERIFY(!parsed.options.has_value());
        QVERIFY(!parsed.help);
        QVERIFY(!parsed.message.isEmpty());
    }

    // The gate passes a connection to a worker only with a request it can
    // answer without waiting on the client.
    void knowsWhenARequestIsWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ready");
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("half a request line") << QByteArray("GET /api/corp") << false;
        QTest::newRow("head without its blank line") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n") << false;
        QTest::newRow("whole head") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n\r\n") << true;
        QTest::newRow("bare request line") << QByteArray("GET / HTTP/1.1\r\n\r\n") << true;
        // The header name matches in any case, and its value is read past extra spaces. Only 3 of
        // the 5 declared body bytes are in, so the request is not whole.
        QTest::newRow("body still coming")
            << QByteArray("POST / HTTP/1.1\r\ncontent-LENGTH:  5\r\n\r\nabc") << false;
        QTest::newRow("body in") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde") << true;
        // Bytes of a following request do not hold back the first, complete one.
        QTest::newRow("next request behind")
            << QByteArray("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n") << true;
        // Refused or read by the HTTP layer, within the request's time.
        QTest::newRow("body over the limit")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 70000\r\n\r\n") << true;
        QTest::newRow("unreadable length")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << true;
        QTest::newRow("chunked") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                 << true;
        // 70000 bytes with no blank line is already past the 65536-byte limit, so it counts as
        // ready to be refused rather than waited on.
        QTest::newRow("head past the limit") << QByteArray("GET /" + QByteArray(70000, 'a')) << true;
    }

    void knowsWhenARequestIsWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ready);
        // Both limits passed are 64 * 1024 = 65536 bytes, which the 70000-byte rows exceed.
        QCOMPARE(
            requestIsReady(std::string_view(bytes.constData(), size_t(bytes.size())), 64 * 1024, 64 * 1024),
            ready);
    }

    // Past its bound the queue answers at once instead of making the
    // request wait (the route then says "busy"); a finished turn frees a place.
    void turnsColdSynthesesAwayPastItsBound() {
        // With a bound of 1, the first Turn takes the only place and converts to true, and a
        // second one made while it lives converts to false at once. The braces end the refused
        // Turn first, then reset destroys the first Turn and frees the place for the next.
        SynthesisQueue queue(1);
        std::optional<SynthesisQueue::Turn> first;
        // emplace builds the Turn inside the optional so that reset can end its life before the
        // scope does.
        first.emplace(queue);
        QVERIFY(bool(*first));
        {
            const SynthesisQueue::Turn refused(queue);
            QVERIFY(!refused);
        }
        first.reset();
        const SynthesisQueue::Turn next(queue);
        QVERIFY(bool(next));
    }
};

QTEST_GUILESS_MAIN(ServiceRequestsTest)
#include "service_requests_test.moc"
