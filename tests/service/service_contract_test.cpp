// The service as the app meets it: a real velmo-service process on a free
// loopback port, spoken to over HTTP with the app's form encoding.

#include "app/core/models/poem.h"
#include "mp3_probe.h"
#include "service_harness.h"
#include "velmo_build_config.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

namespace {

// Fixture and data directories come from the build configuration. kCorpus is the corpus the shared
// service starts with, and several tests compare served bodies with it byte for byte.
const QString kFixtures = QStringLiteral(VELMO_SERVICE_FIXTURES);
const QString kCorpus = kFixtures + QStringLiteral("/poems_corpus.json");
const QString kData = QStringLiteral(VELMO_SERVICE_DATA);

using Query = QList<QPair<QString, QString>>;

// An unreadable file gives an empty array, so a comparison against it fails as a mismatch instead
// of aborting the test.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isWhole(const QJsonValue& v) {
    return v.isDouble() && v.toDouble() == std::floor(v.toDouble());
}

// What the timings must name, in order: every Han character on its own and
// every run of other letters or digits.
QStringList expectedWords(const QString& text) {
    // Trace for "明月 moon, 2x": 明 and 月 are pushed one by one; "moon" builds a run that the comma
    // flushes; "2x" is flushed at the end. The result is [明, 月, moon, 2x]. Apostrophes and hyphens
    // end a run, so "don't" expects "don" and "t".
    QStringList words;
    QString run;
    // Working on UCS-4 code points keeps characters outside the BMP whole, instead of splitting
    // them into two surrogate units.
    const QList<uint> cps = text.toUcs4();
    for (const uint c : cps) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        // Ideograph blocks only: \\p{Han} also takes the ideographic comma and stop.
        const bool han = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
                         (c >= 0x20000 && c <= 0x323AF) || (c >= 0xF900 && c <= 0xFAFF);
        if (han) {
            if (!run.isEmpty())
                words << run;
            run.clear();
            words << ch;
        } else if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            run += ch;
        } else {
            if (!run.isEmpty())
                words << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        words << run;
    return words;
}

// One entry of a timings body, holding the JSON fields t, d and s. The tests add t and d and
// compare the sum with audio lengths in milliseconds.
struct Timing {
    qint64 t;
    qint64 d;
    QString s;
};

// Parses a timings body and checks its types and order; empty on failure.
std::optional<std::vector<Timing>> parseTimings(const QByteArray& body, QString* problem) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("timings")).isArray()) {
        *problem = QStringLiteral("no timings array");
        return std::nullopt;
    }
    std::vector<Timing> out;
    for (const QJsonValue& value : doc.object().value(QStringLiteral("timings")).toArray()) {
        const QJsonObject o = value.toObject();
        const QJsonValue t = o.value(QStringLiteral("t")), d = o.value(QStringLiteral("d")),
                         s = o.value(QStringLiteral("s"));
        // A non-object entry turns into an empty object, whose missing fields also fail isWhole;
        // the isObject test still catches it first in the message.
        if (!value.isObject() || !isWhole(t) || !isWhole(d) || !s.isString()) {
            *problem = QStringLiteral("wrong types in ") + QString::fromUtf8(QJsonDocument(o).toJson());
            return std::nullopt;
        }
        // The conversion to qint64 is exact because isWhole already ruled out fractions.
        out.push_back({qint64(t.toDouble()), qint64(d.toDouble()), s.toString()});
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // A start of 0 is allowed, but every duration must be positive and every word non-empty.
        if (out[i].t < 0 || out[i].d <= 0 || out[i].s.isEmpty()) {
            *problem = QStringLiteral("bad entry %1").arg(i);
            return std::nullopt;
        }
        // Each word lasts until the next one starts.
        if (i + 1 < out.size() && out[i].t + out[i].d != out[i + 1].t) {
            *problem = QStringLiteral("entry %1 does not end where %2 starts").arg(i).arg(i + 1);
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

// One service process, started once in initTestCase, serves every test. Its cache and log
// therefore build up across tests, which run in declaration order, and some later checks rely on
// what earlier tests left behind. Tests that need another corpus start their own local
// ServiceProcess.
class ServiceContractTest : public QObject {
    Q_OBJECT

    ServiceProcess _service;
    HttpClient _http;

    // Builds a URL relative to the shared service. Tests that talk to their own process call
    // serviceUrl directly with that process's base URL.
    QUrl url(const QString& path, const Query& query = {}) const {
        return serviceUrl(_service.baseUrl(), path, query);
    }

private Q_SLOTS:
    // If the start fails, the service's log becomes the failure message, so a startup error is
    // visible in the test output.
    void initTestCase() { QVERIFY2(_service.start(kCorpus, kData), qPrintable(_service.log())); }

    void cleanupTestCase() {
        _http.dropConnections();
        _service.stop();
    }

    // The manifest count has to equal the number of poems the app's own parser finds in the served
    // corpus, and the corpus must match the file on disk exactly.
    void servesTheCorpusAndItsManifest() {
        const HttpReply manifest = _http.get(url(QStringLiteral("/api/corpus/manifest")));
        QCOMPARE(manifest.status, 200);
        QVERIFY(manifest.header("content-type").startsWith("application/json"));
        const QJsonObject m = QJsonDocument::fromJson(manifest.body).object();
        QVERIFY(m.value(QStringLiteral("version")).isString());
        QVERIFY(!m.value(QStringLiteral("version")).toString().isEmpty());
        QVERIFY(isWhole(m.value(QStringLiteral("count"))));

        const HttpReply corpus = _http.get(url(QStringLiteral("/api/corpus/poems.json")));
        QCOMPARE(corpus.status, 200);
        QVERIFY(corpus.header("content-type").startsWith("application/json"));
        QVERIFY(corpus.body.size() >= 1000); // the app ignores shorter downloads
        QCOMPARE(corpus.body, readFile(kCorpus));
        // The app's own parser takes it, and finds as many poems as announced.
        const velmo::CorpusParseResult parsed = velmo::parseCorpus(corpus.body);
        QVERIFY2(parsed.poems.has_value(), qPrintable(parsed.error));
        QCOMPARE(m.value(QStringLiteral("count")).toInt(), int(parsed.poems->size()));
    }

    // Starting with an empty corpus path makes the service fall back to the bundled corpus. That
    // corpus is compared with the copy in the source asset tree.
    void servesTheBundledCorpusByDefault() {
        // No --corpus: the asset bundle's corpus (VELMO_ASSETS_DIR is set for tests).
        ServiceProcess bundled;
        QVERIFY2(bundled.start(QString(), kData), qPrintable(bundled.log()));
        const HttpReply manifest =
            _http.get(serviceUrl(bundled.baseUrl(), QStringLiteral("/api/corpus/manifest")));
        QCOMPARE(manifest.status, 200);
        const int count =
            QJsonDocument::fromJson(manifest.body).object().value(QStringLiteral("count")).toInt(-1);
        const HttpReply corpus =
            _http.get(serviceUrl(bundled.baseUrl(), QStringLiteral("/api/corpus/poems.json")));
        QCOMPARE(corpus.status, 200);
        QCOMPARE(corpus.body, readFile(QStringLiteral(VELMO_SOURCE_ASSETS_DIR "/data/poems_corpus.json")));
        const velmo::CorpusParseResult parsed = velmo::parseCorpus(corpus.body);
        QVERIFY2(parsed.poems.has_value(), qPrintable(parsed.error));
        QCOMPARE(count, int(parsed.poems->size()));

        // A shared link to a real poem leads to its page, with its notes.
        const HttpReply page =
            _http.get(serviceUrl(bundled.baseUrl(), QStringLiteral("/en/poems/jingyesi/")));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Quiet Night Thoughts"));
        QVERIFY(page.body.contains("<audio"));
        // The local process ends with this scope, so the shared client closes the connections it
        // holds to that process first.
        _http.dropConnections();
    }

    // Changing one character of poem text must change the manifest version, while the unchanged
    // service reports the same version twice. If the replaced line were missing from the fixture,
    // both corpora would be the same and the last check would fail.
    void theVersionFollowsTheContent() {
        QTemporaryDir dir;
        QByteArray changed = readFile(kCorpus);
        changed.replace("疑是地上霜", "疑是地上雪");
        const QString path = dir.filePath(QStringLiteral("changed.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(changed);
        file.close();

        ServiceProcess other;
        QVERIFY2(other.start(path, kData), qPrintable(other.log()));
        const auto version = [this](const QString& base) {
            const HttpReply r = _http.get(serviceUrl(base, QStringLiteral("/api/corpus/manifest")));
            return QJsonDocument::fromJson(r.body).object().value(QStringLiteral("version")).toString();
        };
        const QString original = version(_service.baseUrl());
        QCOMPARE(version(_service.baseUrl()), original);
        QVERIFY(version(other.baseUrl()) != original);
        _http.dropConnections();
    }

    // start returns false, and the log names the missing file, so a bad path cannot be confused
    // with some other failure.
    void aCorpusThatCannotLoadStopsTheStart() {
        ServiceProcess broken;
        QVERIFY(!broken.start(kFixtures + QStringLiteral("/no-such-corpus.json"), kData));
        QVERIFY(broken.log().contains(QStringLiteral("no-such-corpus.json")));
    }

    // A known poem in a language without notes answers 404, like an unknown poem. A slug holding a
    // path and a missing parameter both answer 400.
    void answersNotes_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("chinese") << "jingyesi"
                                 << "zh-CN" << 200 << "静夜思";
        QTest::newRow("english") << "jingyesi"
                                 << "en" << 200 << "Quiet Night Thoughts";
        QTest::newRow("letter case ignored") << "JingYeSi"
                                             << "ZH-cn" << 200 << "静夜思";
        QTest::newRow("another poem") << "dengguanquelou"
                                      << "zh-CN" << 200 << "登鹳雀楼";
        QTest::newRow("language without notes") << "jingyesi"
                                                << "fr" << 404 << "";
        QTest::newRow("unknown poem") << "nosuchpoem"
                                      << "zh-CN" << 404 << "";
        QTest::newRow("path in slug") << "../../etc/passwd"
                                      << "zh-CN" << 400 << "";
        QTest::newRow("missing slug") << ""
                                      << "zh-CN" << 400 << "";
        QTest::newRow("missing lang") << "jingyesi"
                                      << "" << 400 << "";
    }

    void answersNotes() {
        QFETCH(QString, slug);
        QFETCH(QString, lang);
        QFETCH(int, status);
        QFETCH(QString, title);
        Query query;
        // Empty row values leave the parameter out entirely, so the "missing" rows send no key at
        // all rather than an empty one.
        if (!slug.isEmpty())
            query << qMakePair(QStringLiteral("slug"), slug);
        if (!lang.isEmpty())
            query << qMakePair(QStringLiteral("lang"), lang);
        const HttpReply reply =
            _http.get(url(QStringLiteral("/api/poem-notes"), query), {{"accept", "application/json"}});
        QCOMPARE(reply.status, status);
        // Errors are JSON too, so this check comes before the status branch.
        QVERIFY(reply.header("content-type").startsWith("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        if (status != 200) {
            QVERIFY(body.value(QStringLiteral("error")).isString()); // says what was wrong
            return;
        }
        for (const char* key :
             {"title", "author", "theme", "emotion", "translation", "appreciation", "notes"}) {
            QVERIFY2(body.value(QLatin1StringView(key)).isString(), key);
            QVERIFY2(!body.value(QLatin1StringView(key)).toString().isEmpty(), key);
        }
        QVERIFY(body.value(QStringLiteral("hasExternal")).isBool());
        // Seven non-empty strings plus hasExternal make 8 keys, so any extra field in the answer
        // fails the test.
        QCOMPARE(body.size(), 8);
        QCOMPARE(body.value(QStringLiteral("title")).toString(), title);
    }

    // timingsFirst switches which endpoint is asked first, so each one must work both as the first
    // request and as the follow-up for the same text.
    void speaksWithTimingsOfTheSameAudio_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("timingsFirst");
        QTest::newRow("mandarin poem") << "zh-CN"
                                       << "床前明月光，疑是地上霜。举头望明月，低头思故乡。" << false;
        QTest::newRow("mandarin, timings asked first") << "zh-CN"
                                                       << "白日依山尽，黄河入海流。" << true;
        QTest::newRow("taiwan, traditional") << "zh-TW"
                                             << "舉頭望明月，低頭思故鄉。" << false;
        QTest::newRow("cantonese") << "zh-HK"
                                   << "春眠不覺曉，處處聞啼鳥。" << true;
        QTest::newRow("english") << "en"
                                 << "Before my bed the moonlight gleams, like frost upon the ground."
                                 << false;
        QTest::newRow("german") << "de"
                                << "Vor meinem Bett das helle Mondlicht." << true;
    }

    void speaksWithTimingsOfTheSameAudio() {
        QFETCH(QString, lang);
        QFETCH(QString, text);
        QFETCH(bool, timingsFirst);
        const Query query{{QStringLiteral("lang"), lang}, {QStringLiteral("text"), text}};
        HttpReply audio, timings;
        if (timingsFirst) {
            timings = _http.get(url(QStringLiteral("/api/tts-timings"), query));
            audio = _http.get(url(QStringLiteral("/api/tts"), query));
        } else {
            audio = _http.get(url(QStringLiteral("/api/tts"), query));
            timings = _http.get(url(QStringLiteral("/api/tts-timings"), query));
        }
        QCOMPARE(audio.status, 200);
        QCOMPARE(audio.header("content-type"), QByteArray("audio/mpeg"));
        QVERIFY(audio.body.size() > 200);
        QCOMPARE(timings.status, 200);
        QVERIFY(timings.header("content-type").startsWith("application/json"));

        const Mp3Probe mp3 = probeMp3(audio.body);
        QVERIFY(mp3.frameHeader);
        QVERIFY(mp3.infoTag);
        QVERIFY(mp3.lameTag);
        // The tag's frame count must agree with what a plain decoder produces before delay and
        // padding are trimmed.
        QCOMPARE(mp3.decodedSamples, mp3.frames * mp3.samplesPerFrame);
        // The frame header is already verified at this point, so sampleRate is non-zero.
        const double decodedMs = mp3.decodedSamples * 1000.0 / mp3.sampleRate;

        QString problem;
        const std::optional<std::vector<Timing>> parsed = parseTimings(timings.body, &problem);
        QVERIFY2(parsed.has_value(), qPrintable(problem));
        QStringList words;
        for (const Timing& t : *parsed)
            words << t.s;
        // Punctuation produces no entry, so the Chinese rows expect one word per Han character,
        // without the commas and stops.
        QCOMPARE(words, expectedWords(text));
        // Both the exact length a player reads from the tag and the length a
        // plain decoder produces agree with where the timings end.
        const double end = double(parsed->back().t + parsed->back().d);
        // Both lengths must land within 5% of the timings' end. Example: 100 frames of 576 samples
        // at 24000 Hz, with delay 576 and padding 1000, gives a tagged length of 56024 samples,
        // about 2334 ms, and a decoded length of 2400 ms. An end at 2334 ms passes against both.
        for (const double audioMs : {mp3.taggedMs(), decodedMs}) {
            QVERIFY2(
                std::abs(end - audioMs) <= 0.05 * audioMs,
                qPrintable(QStringLiteral("timings end at %1 ms, audio lasts %2 ms").arg(end).arg(audioMs)));
        }
    }

    // Chinese is spoken through the readings the app shows: each Han entry
    // names the reading spoken, and the audio still ends where the timings do.
    void speaksTheReadingsTheAppShows_data() {
        // Readings are the expected r values for the five Han characters; the final ideographic
        // stop gets no entry.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("readings");
        QTest::newRow("mandarin") << "zh-CN"
                                  << "疑是地上霜。" << QStringList{"yi2", "shi4", "di4", "shang4", "shuang1"};
        QTest::newRow("taiwan") << "zh-TW"
                                << "疑是地上霜。" << QStringList{"yi2", "shi4", "di4", "shang4", "shuang1"};
        QTest::newRow("cantonese") << "zh-HK"
                                   << "疑是地上霜。" << QStringList{"ji4", "si6", "dei6", "soeng6", "soeng1"};
    }

    void speaksTheReadingsTheAppShows() {
        QFETCH(QString, lang);
        QFETCH(QString, text);
        QFETCH(QStringList, readings);
        const Query query{{QStringLiteral("lang"), lang}, {QStringLiteral("text"), text}};
        const HttpReply timings = _http.get(url(QStringLiteral("/api/tts-timings"), query));
        const HttpReply audio = _http.get(url(QStringLiteral("/api/tts"), query));
        QCOMPARE(timings.status, 200);
        QCOMPARE(audio.status, 200);
        // The r fields are read from the raw JSON because Timing does not keep them. A missing r
        // reads as an empty string and fails the comparison.
        QStringList words, spoken;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(timings.body).object().value(u"timings").toArray()) {
            words << v.toObject().value(u"s").toString();
            spoken << v.toObject().value(u"r").toString();
        }
        QCOMPARE(words, expectedWords(text));
        QCOMPARE(spoken, readings);
        QString problem;
        const std::optional<std::vector<Timing>> parsed = parseTimings(timings.body, &problem);
        QVERIFY2(parsed.has_value(), qPrintable(problem));
        const double end = double(parsed->back().t + parsed->back().d);
        const double audioMs = probeMp3(audio.body).taggedMs();
        QVERIFY2(std::abs(end - audioMs) <= 0.05 * audioMs,
                 qPrintable(QStringLiteral("timings end at %1 ms, audio lasts %2 ms").arg(end).arg(audioMs)));
    }

    // Audio cached under the key of a text before readings were spoken (voice
    // and text only) is never served for it again.
    void audioMadeBeforeTheReadingsIsNotServed() {
        const QString text = QStringLiteral("举头望明月，低头思故乡。");
        // Builds the key from the SHA-256 of a fixed prefix and the text, hex-encoded and cut to
        // 32 characters, and writes stale files under it in the service's cache directory.
        const QByteArray oldKey =
            QCryptographicHash::hash("v1|cmn-latn-pinyin|" + text.toUtf8(), QCryptographicHash::Sha256)
                .toHex()
                .left(32);
        const QString base = _service.cacheDir() + u'/' + QString::fromLatin1(oldKey);
        const QByteArray stale(4096, 'x');
        QFile mp3(base + QStringLiteral(".mp3")), json(base + QStringLiteral(".timings.json"));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(R"({"timings":[{"t":0,"d":100,"s":"举"}]})");
        json.close();
        QVERIFY(mp3.open(QIODevice::WriteOnly));
        mp3.write(stale);
        mp3.close();

        const Query query{{QStringLiteral("lang"), QStringLiteral("zh-CN")}, {QStringLiteral("text"), text}};
        const HttpReply audio = _http.get(url(QStringLiteral("/api/tts"), query));
        QCOMPARE(audio.status, 200);
        // "miss" shows the stale files under the old key were not used. The body must be neither
        // the 4096 filler bytes nor anything without a LAME tag.
        QCOMPARE(audio.header("x-velmo-cache"), QByteArray("miss"));
        QVERIFY(audio.body != stale);
        QVERIFY(probeMp3(audio.body).lameTag);
        // The audio request just stored fresh timings under the current key, so this is a hit, and
        // it carries the spoken reading rather than the stale single entry.
        const HttpReply timings = _http.get(url(QStringLiteral("/api/tts-timings"), query));
        QCOMPARE(timings.header("x-velmo-cache"), QByteArray("hit"));
        QVERIFY(timings.body.contains(R"("r":"ju3")"));
    }

    void repeatsComeFromTheCache() {
        const Query query{{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                          {QStringLiteral("text"), QStringLiteral("欲穷千里目，更上一层楼。")}};
        const HttpReply first = _http.get(url(QStringLiteral("/api/tts"), query));
        // The second request must be served from the cache, with exactly the same bytes as the
        // first.
        const HttpReply again = _http.get(url(QStringLiteral("/api/tts"), query));
        QCOMPARE(first.status, 200);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.header("x-velmo-cache"), QByteArray("hit"));
        QCOMPARE(again.body, first.body);

        // On disk every audio file has its timings beside it.
        const QDir cache(_service.cacheDir());
        // The cache directory is shared by the whole run, so this covers every text synthesized by
        // earlier tests, not just this one.
        const QStringList audio = cache.entryList({QStringLiteral("*.mp3")}, QDir::Files);
        QVERIFY(!audio.isEmpty());
        for (const QString& name : audio) {
            const QString key = name.chopped(4);
            QVERIFY2(QFile::exists(cache.filePath(key + QStringLiteral(".timings.json"))), qPrintable(key));
        }
        // Exactly two files per audio entry, so any leftover partial or temporary file makes the
        // count too high.
        QCOMPARE(cache.entryList(QDir::Files).size(), 2 * audio.size()); // no temporary files left
    }

    void audioAndTimingsAskedTogetherShareOneSynthesis() {
        const QUrl audioUrl = url(QStringLiteral("/api/tts"),
                                  {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                                   {QStringLiteral("text"), QStringLiteral("夜来风雨声，花落知多少。")}});
        const QUrl timingsUrl = url(QStringLiteral("/api/tts-timings"),
                                    {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                                     {QStringLiteral("text"), QStringLiteral("夜来风雨声，花落知多少。")}});
        // A separate QNetworkAccessManager sends both requests without waiting, so they are in
        // flight at the same time. QTRY keeps the event loop running until both finish or 30 s
        // pass.
        QNetworkAccessManager manager;
        QNetworkReply* audio = manager.get(QNetworkRequest(audioUrl));
        QNetworkReply* timings = manager.get(QNetworkRequest(timingsUrl));
        QTRY_VERIFY_WITH_TIMEOUT(audio->isFinished() && timings->isFinished(), 30000);
        QCOMPARE(audio->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(timings->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const Mp3Probe mp3 = probeMp3(audio->readAll());
        QString problem;
        const auto parsed = parseTimings(timings->readAll(), &problem);
        QVERIFY2(parsed.has_value(), qPrintable(problem));
        // Timings from another synthesis would not end where this audio ends.
        QCOMPARE(double(parsed->back().t + parsed->back().d), std::floor(mp3.taggedMs()));
        // The manager is the replies' parent, so an early return from a failed check still frees
        // them when manager goes out of scope.
        delete audio;
        delete timings;
    }

    void unknownLanguagesAreReadInMandarin_data() {
        QTest::addColumn<Query>("query");
        QTest::newRow("unknown code") << Query{{QStringLiteral("lang"), QStringLiteral("xx-YY")},
                                               {QStringLiteral("text"), QStringLiteral("明月")}};
        QTest::newRow("no code") << Query{{QStringLiteral("text"), QStringLiteral("明月")}};
        QTest::newRow("taiwan shares the voice") << Query{{QStringLiteral("lang"), QStringLiteral("zh-TW")},
                                                          {QStringLiteral("text"), QStringLiteral("明月")}};
    }

    // The body for each row must be byte-identical to zh-CN audio of the same text.
    void unknownLanguagesAreReadInMandarin() {
        QFETCH(Query, query);
        const HttpReply mandarin =
            _http.get(url(QStringLiteral("/api/tts"), {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                                                       {QStringLiteral("text"), QStringLiteral("明月")}}));
        const HttpReply other = _http.get(url(QStringLiteral("/api/tts"), query));
        QCOMPARE(other.status, 200);
        QCOMPARE(other.body, mandarin.body);
    }

    // The value holds a plus, an ampersand and an equals sign. If & or = were sent unencoded they
    // would split the query, the text would stop at "two+three", and four and five would be
    // missing.
    void decodesTheAppsFormEncoding() {
        // "+" is a space; a literal plus sign arrives as %2B.
        const HttpReply reply =
            _http.get(url(QStringLiteral("/api/tts-timings"),
                          {{QStringLiteral("lang"), QStringLiteral("en")},
                           {QStringLiteral("text"), QStringLiteral("one two+three & four=five")}}));
        QCOMPARE(reply.status, 200);
        QString problem;
        const auto parsed = parseTimings(reply.body, &problem);
        QVERIFY2(parsed.has_value(), qPrintable(problem));
        QStringList words;
        for (const Timing& t : *parsed)
            words << t.s;
        QCOMPARE(words, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                     QStringLiteral("four"), QStringLiteral("five")}));
    }

    void refusesBadSpeechRequests_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("status");
        // Every row is added once for each endpoint, so both share the same limits and error
        // answers.
        for (const QString& path : {QStringLiteral("/api/tts"), QStringLiteral("/api/tts-timings")}) {
            const QByteArray p = path.toUtf8();
            QTest::newRow(p + " missing text") << path << QByteArray("lang=zh-CN") << 400;
            QTest::newRow(p + " empty text") << path << QByteArray("lang=zh-CN&text=") << 400;
            QTest::newRow(p + " blank text") << path << QByteArray("lang=zh-CN&text=+++") << 400;
            // %E6%98 is an incomplete UTF-8 sequence: a three-byte lead byte followed by one
            // continuation byte only.
            QTest::newRow(p + " broken utf-8") << path << QByteArray("lang=zh-CN&text=%E6%98") << 400;
            QTest::newRow(p + " 1001 units") << path << "lang=en&text=" + QByteArray(1001, 'a') << 413;
            // Each such character takes two UTF-16 units, so 501 of them make 1002 units, just
            // past the 1001 of the row before.
            QTest::newRow(p + " 501 characters outside the BMP")
                << path << "lang=zh-CN&text=" + formValue(QString(QStringLiteral("𠀀")).repeated(501)) << 413;
            QTest::newRow(p + " huge") << path << "lang=en&text=" + QByteArray(6000, 'a') << 413;
            // 9000 bytes is over the request-line limit, so the answer is 414 and not the 413 of
            // the shorter oversized texts.
            QTest::newRow(p + " longer than a request line")
                << path << "lang=en&text=" + QByteArray(9000, 'a') << 414;
        }
    }

    void refusesBadSpeechRequests() {
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(int, status);
        // The query is already encoded and is joined raw, so bytes like %E6%98 and +++ reach the
        // service exactly as written instead of being re-encoded by url().
        const QUrl target = QUrl::fromEncoded(_service.baseUrl().toUtf8() + path.toUtf8() + '?' + query);
        const HttpReply reply = _http.get(target);
        QCOMPARE(reply.status, status);
        QVERIFY(reply.header("content-type").startsWith("application/json"));
        QVERIFY(QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error")).isString());
    }

    void answersRangesAndHead() {
        const QUrl audioUrl =
            url(QStringLiteral("/api/tts"), {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                                             {QStringLiteral("text"), QStringLiteral("处处闻啼鸟。")}});
        const HttpReply full = _http.get(audioUrl);
        QCOMPARE(full.status, 200);
        const QByteArray size = QByteArray::number(full.body.size());

        // HEAD must report the same type and length as the full GET, with no body.
        const HttpReply head = _http.head(audioUrl);
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("content-type"), QByteArray("audio/mpeg"));
        QCOMPARE(head.header("content-length"), size);
        QVERIFY(head.body.isEmpty());
        QCOMPARE(full.header("accept-ranges"), QByteArray("bytes"));

        struct Case {
            QByteArray range;
            int status;
            qsizetype from;
            qsizetype length;
        };
        const qsizetype n = full.body.size();
        // Example with n = 5000: bytes=-50 is a suffix range giving bytes 4950 to 4999, and the
        // expected content-range is "bytes 4950-4999/5000".
        const Case cases[] = {
            {"bytes=0-99", 206, 0, 100},
            {"bytes=100-", 206, 100, n - 100},
            {"bytes=-50", 206, n - 50, 50},
        };
        for (const Case& c : cases) {
            const HttpReply part = _http.get(audioUrl, {{"range", c.range}});
            QCOMPARE(part.status, c.status);
            QCOMPARE(part.body, full.body.mid(c.from, c.length));
            QCOMPARE(part.header("content-range"), "bytes " + QByteArray::number(c.from) + '-' +
                                                       QByteArray::number(c.from + c.length - 1) + '/' +
                                                       size);
        }
        // A range starting at the body's size begins past the last byte, so it cannot be
        // satisfied.
        const HttpReply beyond = _http.get(audioUrl, {{"range", "bytes=" + size + '-'}});
        QCOMPARE(beyond.status, 416);

        // Many ranges in one request get the whole body once, never one part per range.
        QByteArray many = "bytes=0-0";
        for (int i = 1; i < 1800; ++i) // as many as fit in one header line
            many += ",0-" + QByteArray::number(i % 10);
        const HttpReply corpus = _http.get(url(QStringLiteral("/api/corpus/poems.json")), {{"range", many}});
        QCOMPARE(corpus.status, 200);
        QCOMPARE(corpus.body, readFile(kCorpus));
        const HttpReply two = _http.get(audioUrl, {{"range", "bytes=0-9,20-29"}});
        QCOMPARE(two.status, 200);
        QCOMPARE(two.body, full.body);
    }

    void servesPoemPages_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Present snippets check the ruby readings, the author line, the translation heading and
        // the audio element. Absent ones make sure no form from the other script leaks in.
        QTest::newRow("simplified")
            << QByteArray("/zh-cn/poems/jingyesi/") << 200
            << QStringList{QStringLiteral("<ruby>静<rt>jìng</rt></ruby>"),
                           QStringLiteral("<p><ruby>举<rt>jǔ</rt></ruby><ruby>头<rt>tóu</rt></ruby>"),
                           QStringLiteral("<ruby>乡<rt>xiāng</rt></ruby>。</p>"),
                           QStringLiteral("唐五代 · 李白"),
                           QStringLiteral("白话译文"),
                           QStringLiteral("<audio")}
            << QStringList{QStringLiteral("<ruby>舉")};
        QTest::newRow("taiwan")
            << QByteArray("/zh-tw/poems/jingyesi/") << 200
            << QStringList{QStringLiteral("<ruby>靜<rt>ㄐㄧㄥˋ</rt></ruby>"),
                           QStringLiteral("<p><ruby>舉<rt>ㄐㄩˇ</rt></ruby><ruby>頭<rt>ㄊㄡˊ</rt></ruby>"),
                           QStringLiteral("lang=zh-TW")}
            << QStringList{QStringLiteral("<ruby>举"), QStringLiteral("<rt>jǔ</rt>")};
        QTest::newRow("hong kong falls back to the traditional keys")
            << QByteArray("/zh-hk/poems/chunxiao/") << 200
            << QStringList{QStringLiteral("<ruby>春<rt>ceon1</rt></ruby><ruby>曉<rt>hiu2</rt></ruby>"),
                           QStringLiteral("<p><ruby>春<rt>ceon1</rt></ruby><ruby>眠<rt>min4</rt></ruby>"),
                           QStringLiteral("lang=zh-HK")}
            << QStringList{};
        QTest::newRow("english with notes")
            << QByteArray("/en/poems/jingyesi/") << 200
            << QStringList{QStringLiteral("Quiet Night Thoughts"), QStringLiteral("Translation"),
                           QStringLiteral("Tang · ")}
            << QStringList{};
        // Uppercase locale and slug, with no trailing slash, still find the page.
        QTest::newRow("letter case and missing slash")
            << QByteArray("/EN/poems/JingYeSi") << 200 << QStringList{QStringLiteral("静夜思")}
            << QStringList{};
        QTest::newRow("found by id") << QByteArray("/zh-cn/poems/markup/") << 200 << QStringList{}
                                     << QStringList{};
        QTest::newRow("markup in the data is shown, not run")
            << QByteArray("/en/poems/markup-test/") << 200
            << QStringList{QStringLiteral("&lt;script&gt;alert(&#39;t&#39;)&lt;/script&gt;标题"),
                           QStringLiteral("A &amp; B &quot;Q&quot;"), QStringLiteral("&lt;b&gt;粗&lt;/b&gt;"),
                           QStringLiteral("&lt;img src=x onerror=alert(1)&gt; &amp; more")}
            << QStringList{QStringLiteral("<script>alert"), QStringLiteral("<b>粗"), QStringLiteral("<img"),
                           QStringLiteral("<i>era")};
        QTest::newRow("unknown poem") << QByteArray("/zh-cn/poems/nosuchpoem/") << 404
                                      << QStringList{QStringLiteral("Poem not found")} << QStringList{};
        QTest::newRow("unknown locale")
            << QByteArray("/xx/poems/jingyesi/") << 404 << QStringList{} << QStringList{};
        QTest::newRow("unknown path")
            << QByteArray("/zh-cn/poem/jingyesi/") << 404 << QStringList{} << QStringList{};
        // An encoded parent path answers 404 as an unknown page, while dots or markup in a slug
        // answer 400. The markup row also checks that the raw tag is not echoed back.
        QTest::newRow("encoded parent directory")
            << QByteArray("/zh-cn/poems/..%2F..%2Fetc%2Fpasswd/") << 404 << QStringList{} << QStringList{};
        QTest::newRow("dots in slug")
            << QByteArray("/zh-cn/poems/a..b/") << 400 << QStringList{} << QStringList{};
        QTest::newRow("markup as slug") << QByteArray("/zh-cn/poems/%3Cb%3E/") << 400 << QStringList{}
                                        << QStringList{QStringLiteral("<b>")};
    }

    void servesPoemPages() {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // fromEncoded keeps escapes like %2F and %3C exactly as written in the row.
        const HttpReply reply = _http.get(QUrl::fromEncoded(_service.baseUrl().toUtf8() + path));
        QCOMPARE(reply.status, status);
        // Only the content type of 400 answers goes unchecked; every other status must be served
        // as UTF-8 HTML.
        if (status != 400)
            QCOMPARE(reply.header("content-type"), QByteArray("text/html; charset=utf-8"));
        const QString html = QString::fromUtf8(reply.body);
        for (const QString& snippet : present)
            QVERIFY2(html.contains(snippet), qPrintable(snippet));
        for (const QString& snippet : absent)
            QVERIFY2(!html.contains(snippet), qPrintable(snippet));
    }

    void thePagesReadingPlays() {
        const HttpReply page = _http.get(url(QStringLiteral("/zh-hk/poems/jingyesi/")));
        QCOMPARE(page.status, 200);
        // Requires a space before src inside the audio tag. The captured value is HTML-escaped, so
        // &amp; is turned back into & before the URL is requested.
        const QRegularExpressionMatch src = QRegularExpression(QStringLiteral("<audio[^>]* src=\"([^\"]+)\""))
                                                .match(QString::fromUtf8(page.body));
        QVERIFY(src.hasMatch());
        const QString path = src.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        QVERIFY(path.startsWith(QStringLiteral("/api/tts?lang=zh-HK&text=")));
        const HttpReply audio = _http.get(QUrl::fromEncoded(_service.baseUrl().toUtf8() + path.toUtf8()));
        QCOMPARE(audio.status, 200);
        QCOMPARE(audio.header("content-type"), QByteArray("audio/mpeg"));
        QVERIFY(probeMp3(audio.body).lameTag);
    }

    void unknownApiPathsAnswerJson() {
        const HttpReply reply = _http.get(url(QStringLiteral("/api/nothing")));
        QCOMPARE(reply.status, 404);
        QVERIFY(reply.header("content-type").startsWith("application/json"));
    }

    // Relies on requests made earlier in this run against the shared service: HEAD and 413 from
    // the speech tests, the unknown poem page, the over-long request line, and English text
    // containing "moonlight".
    void logsOneLinePerRequest() {
        const HttpReply reply = _http.get(url(QStringLiteral("/api/corpus/manifest")));
        QCOMPARE(reply.status, 200);
        // An empty text answers 400, and its log line is the marker to wait for. The log is
        // collected from the process output, so it may lag behind the reply.
        _http.get(url(QStringLiteral("/api/tts"), {{QStringLiteral("text"), QStringLiteral("")}}));
        QTRY_VERIFY_WITH_TIMEOUT(_service.log().contains(QStringLiteral("GET /api/tts 400")), 5000);
        const QStringList lines = _service.log().split(u'\n', Qt::SkipEmptyParts);
        // Each request line is the method, path, three-digit status and duration in ms, with "-"
        // for any part that is unknown.
        static const QRegularExpression request(
            QStringLiteral("^(GET|HEAD|-) (/\\S*|-) (\\d{3}) (\\d+|-)ms$"));
        QStringList seen;
        for (const QString& line : lines) {
            // Lines with this prefix are the service's own messages, not request lines, so they
            // are skipped.
            if (line.startsWith(QStringLiteral("velmo-service:")))
                continue;
            const QRegularExpressionMatch m = request.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            seen << m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3);
        }
        QVERIFY(seen.contains(QStringLiteral("GET /api/corpus/manifest 200")));
        QVERIFY(seen.contains(QStringLiteral("HEAD /api/tts 200")));
        QVERIFY(seen.contains(QStringLiteral("GET /api/tts 413")));
        QVERIFY(seen.contains(QStringLiteral("GET /zh-cn/poems/nosuchpoem/ 404")));
        // A request line cut off unread names neither method nor path.
        QVERIFY(seen.contains(QStringLiteral("- - 414")));
        // Query values (what users have read aloud) stay out of the log.
        QVERIFY(!_service.log().contains(QStringLiteral("moonlight")));
    }
};

// A GUI-less main still provides the event loop that QNetworkAccessManager and the QTRY waits
// depend on.
QTEST_GUILESS_MAIN(ServiceContractTest)
#include "service_contract_test.moc"
