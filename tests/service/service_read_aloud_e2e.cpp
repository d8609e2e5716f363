// A whole poem read aloud the way the app reads it: the real controller, the
// desktop audio player (GStreamer, a null sink when no audio server runs) and
// a real velmo-service process, with nothing faked but the preferences.

#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/services/tts_service.h"
#include "app/core/services/tts_text.h"
#include "app/core/utils/tts_disk_cache_io.h"
#include "host/desktop_audio_player.h"
#include "service_harness.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <algorithm>
#include <qcoro/qcorotask.h>

using velmo::KaraokeHighlight;
using velmo::PoemPlaybackState;
using velmo::VelmoTtsService;
using velmo::detail::SpokenChunk;

namespace {

const QString kCorpus = QStringLiteral(VELMO_SERVICE_FIXTURES "/poems_corpus.json");
const QString kData = QStringLiteral(VELMO_SERVICE_DATA);
const QString kLang = QStringLiteral("zh-CN");

// Downloads, synthesis and playback of a poem of a few seconds; a machine
// under load may be many times slower than usual.
constexpr int kReadingLimitMs = 60000;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<velmo::Poem> poemFromCorpus(const QString& slug) {
    const velmo::CorpusParseResult corpus = velmo::parseCorpus(readFile(kCorpus));
    if (!corpus.poems)
        return std::nullopt;
    const qsizetype i = velmo::findPoemByKey(*corpus.poems, slug);
    return i < 0 ? std::nullopt : std::optional(corpus.poems->at(i));
}

// One published highlight and whether the chunk's timings were in use for it.
struct Lit {
    KaraokeHighlight highlight;
    int chunkIndex = 0;
    bool timed = false;
};

// "start-end" per highlight, "?" after one that came from the estimate.
QString describe(const QList<Lit>& lit) {
    QStringList parts;
    for (const Lit& l : lit)
        parts
            << QStringLiteral("%1-%2%3").arg(l.highlight.start).arg(l.highlight.end).arg(l.timed ? "" : "?");
    return parts.join(QLatin1Char(' '));
}

} // namespace

class ServiceReadAloudE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The speech cache lives under the application's name in the cache dir.
        QCoreApplication::setApplicationName(QStringLiteral("velmo"));
    }

    void readsAWholePoemThroughTheService() {
        velmo::test::TempEnv env;
        ServiceProcess service;
        QVERIFY2(service.start(kCorpus, kData), qPrintable(service.log()));
        // Read on every request, so setting it now points the controller at this process.
        env.set("VELMO_SERVICE_BASE_URL", service.baseUrl());

        velmo::test::FakePlugins plugins; // in-memory preferences
        velmo::engine::plugins().registerAudioPlayer(std::make_shared<velmo::host::DesktopAudioPlayer>());

        const std::optional<velmo::Poem> poem = poemFromCorpus(QStringLiteral("jingyesi"));
        QVERIFY(poem);
        const velmo::LocaleItem locale; // simplified Chinese
        const QString spoken = velmo::buildPoemSpokenData(*poem, locale).spokenText;
        QVERIFY(spoken.contains(QStringLiteral("床前明月光")));
        // The same cut the controller makes for a poem.
        const QList<SpokenChunk> chunks = VelmoTtsService::_splitIntoChunks(spoken, 600, 600);
        QVERIFY(!chunks.isEmpty());

        VelmoTtsService tts;
        QList<PoemPlaybackState> states;
        QList<Lit> lit;
        connect(&tts, &VelmoTtsService::stateChanged, this, [&](PoemPlaybackState s) { states.append(s); });
        connect(&tts, &VelmoTtsService::highlightChanged, this, [&] {
            if (const std::optional<KaraokeHighlight> h = tts.highlight())
                lit.append(Lit{*h, tts.chunkIndex(), !tts.wordSpans().isEmpty()});
        });

        QCoro::waitFor(tts.playPoem(kLang, spoken));
        QCOMPARE(tts.state(), PoemPlaybackState::playing);
        QCOMPARE(tts.chunks(), chunks);
        QTRY_COMPARE_WITH_TIMEOUT(tts.state(), PoemPlaybackState::idle, kReadingLimitMs);

        // Ended as a finished reading does: nothing left on screen.
        QCOMPARE(tts.scope(), QString());
        QCOMPARE(tts.progress(), 0);
        QVERIFY(!tts.highlight());
        QList<PoemPlaybackState> expectedStates;
        for (qsizetype i = 0; i < chunks.size(); ++i)
            expectedStates << PoemPlaybackState::loading << PoemPlaybackState::playing;
        expectedStates << PoemPlaybackState::idle;
        QCOMPARE(states, expectedStates);

        // Every chunk's audio and timings are on disk under its key, exactly as
        // the service answers them, and nothing half-written is left behind.
        velmo::waitForTtsCacheFileWork();
        const QString cacheDir = env.path() + QStringLiteral("/cache/velmo/velmo_tts_cache");
        QCOMPARE(velmo::ttsCacheDir(), cacheDir);
        QStringList expectedFiles;
        HttpClient http;
        for (const SpokenChunk& chunk : chunks) {
            const QString key = VelmoTtsService::_diskKeyFor(kLang, chunk.text);
            expectedFiles << key + QStringLiteral(".mp3") << key + QStringLiteral(".timings.json");
            const QList<QPair<QString, QString>> query{{QStringLiteral("lang"), kLang},
                                                       {QStringLiteral("text"), chunk.text}};

            const QByteArray audio = readFile(cacheDir + QLatin1Char('/') + key + QStringLiteral(".mp3"));
            QVERIFY2(audio.size() > 200, qPrintable(chunk.text));
            const HttpReply served =
                http.get(serviceUrl(service.baseUrl(), QStringLiteral("/api/tts"), query));
            QCOMPARE(served.status, 200);
            QVERIFY(audio == served.body);

            const QByteArray timings =
                readFile(cacheDir + QLatin1Char('/') + key + QStringLiteral(".timings.json"));
            const HttpReply servedTimings =
                http.get(serviceUrl(service.baseUrl(), QStringLiteral("/api/tts-timings"), query));
            QCOMPARE(servedTimings.status, 200);
            QCOMPARE(timings, servedTimings.body);
        }
        QStringList files = QDir(cacheDir).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        expectedFiles.sort();
        QCOMPARE(files, expectedFiles);

        // The highlight went through the poem in reading order, each chunk's
        // part of it within that chunk. Until a chunk's timings arrive its
        // highlight is an estimate that may run ahead of them; once they are in
        // use they stay, and the highlight only moves forward.
        QVERIFY(!lit.isEmpty());
        const QString detail = describe(lit);
        int lastTimedStart = -1;
        for (qsizetype i = 0; i < lit.size(); ++i) {
            const Lit& l = lit.at(i);
            const SpokenChunk& chunk = chunks.at(l.chunkIndex);
            QCOMPARE(l.highlight.scope, QStringLiteral("poem"));
            QCOMPARE(l.highlight.chunkStart, chunk.start);
            QCOMPARE(l.highlight.chunkEnd, chunk.end);
            QVERIFY2(chunk.start <= l.highlight.start && l.highlight.start < l.highlight.end &&
                         l.highlight.end <= chunk.end,
                     qPrintable(detail));
            const bool sameChunk = i > 0 && lit.at(i - 1).chunkIndex == l.chunkIndex;
            if (i > 0)
                QVERIFY2(lit.at(i - 1).chunkIndex <= l.chunkIndex, qPrintable(detail));
            if (sameChunk && lit.at(i - 1).timed)
                QVERIFY2(l.timed, qPrintable(detail));
            if (l.timed) {
                QVERIFY2(l.highlight.start >= lastTimedStart, qPrintable(detail));
                lastTimedStart = l.highlight.start;
            }
        }
        // Each chunk ended on its timings, not on the estimate.
        for (int c = 0; c < chunks.size(); ++c) {
            const auto last =
                std::find_if(lit.crbegin(), lit.crend(), [c](const Lit& l) { return l.chunkIndex == c; });
            QVERIFY2(last != lit.crend() && last->timed, qPrintable(detail));
        }
        // Every Han character of the poem (title and author included) was lit.
        for (qsizetype i = 0; i < spoken.size(); ++i) {
            if (spoken.at(i).script() != QChar::Script_Han)
                continue;
            const bool covered = std::any_of(lit.cbegin(), lit.cend(), [i](const Lit& l) {
                return l.highlight.start <= i && i < l.highlight.end;
            });
            QVERIFY2(
                covered,
                qPrintable(QStringLiteral("%1 at %2 never lit: %3").arg(spoken.at(i)).arg(i).arg(detail)));
        }

        http.dropConnections();
    }
};

QTEST_MAIN(ServiceReadAloudE2E)
#include "service_read_aloud_e2e.moc"
