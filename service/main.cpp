// velmo-service: the companion web service the Velmo app talks to —
// corpus updates, notes, speech with word timings, and poem pages — served on
// loopback so every one of them works offline.

#include "asset_paths.h"
#include "corpus_store.h"
#include "http_routes.h"
#include "notes_store.h"
#include "server_tuning.h"
#include "service_options.h"
#include "speech_cache.h"
#include "speech_readings.h"
#include "speech_service.h"
#include "speech_synth.h"

#include <QStringList>
#include <csignal>
#include <cstdio>
#include <future>
#include <httplib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <pthread.h>
#include <thread>

using namespace velmo::service;

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "velmo-service: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int main(int argc, char** argv) {
    // SIGINT/SIGTERM are taken by a waiting thread, never by a handler that
    // interrupts a worker: every thread started later (espeak-ng's
    // included) inherits this mask, so it is set first.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const ParsedOptions parsed = parseServiceOptions(argumentsOf(argc, argv));
    if (parsed.help) {
        std::fputs(parsed.message.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parsed.options) {
        say(parsed.message);
        return 2;
    }
    const ServiceOptions& options = *parsed.options;

    // What does not depend on the corpus is read while the corpus is: with
    // hundreds of thousands of poems, reading it is most of the start.
    struct Loaded {
        std::optional<SpeechReadings::LexiconFile> lexicon;
        QString lexiconError;
        NotesStore notes;
        QStringList notesProblems;
        bool speechReady = false;
        QString speechError;
    };
    std::future<Loaded> sideLoad = std::async(std::launch::async, [&options] {
        Loaded loaded;
        loaded.lexicon = SpeechReadings::readLexicon(
            resolveAssetPath(QStringLiteral("data/char_lexicon.json")), &loaded.lexiconError);
        loaded.notes = NotesStore::loadDir(options.dataDir, &loaded.notesProblems);
        loaded.speechReady = SpeechSynth::initialize(&loaded.speechError);
        return loaded;
    });

    // A corpus named on the command line must load; the bundled default may
    // be missing in a partial checkout, and speech still works without it.
    QString error;
    std::optional<CorpusStore> corpus = CorpusStore::load(options.corpusPath, &error);
    if (!corpus) {
        say(error);
        if (options.corpusGiven)
            return 1;
        say(QStringLiteral("serving without a corpus: corpus endpoints answer 503, poem pages 404"));
    } else {
        say(QStringLiteral("corpus %1: %2 poems, version %3")
                .arg(options.corpusPath, QString::number(corpus->count()),
                     QString::fromStdString(corpus->version())));
    }
    Loaded loaded = sideLoad.get();

    // Chinese is spoken and shown with the app's readings; without its
    // lexicon it is spoken as written. Indexing a large corpus's readings
    // takes seconds: the service answers meanwhile, and only what needs the
    // index (Chinese speech and the titles on Chinese poem pages) waits for it.
    std::optional<SpeechReadings> readings;
    if (loaded.lexicon) {
        readings = SpeechReadings::indexingLater(
            corpus ? &*corpus : nullptr, std::move(*loaded.lexicon),
            [](const QString& version, qsizetype runs) {
                say(QStringLiteral("readings version %1: %2 runs of poem text in context")
                        .arg(version, QString::number(runs)));
                // The parse and the index leave much freed memory behind in
                // the allocator; a service that runs for days gives it back.
                releaseFreedMemory();
            });
    } else {
        say(loaded.lexiconError + QStringLiteral("; Chinese is spoken without readings"));
        readings.emplace();
    }

    for (const QString& problem : std::as_const(loaded.notesProblems))
        say(QStringLiteral("notes: ") + problem);
    const NotesStore& notes = loaded.notes;
    say(QStringLiteral("notes for %1 poems from %2")
            .arg(QString::number(notes.poemCount()), options.dataDir));

    if (!loaded.speechReady) {
        say(loaded.speechError);
        return 1;
    }
    SpeechCache cache(options.cacheDir, options.cacheMaxBytes);
    if (!cache.prepare(&error))
        say(error + QStringLiteral("; speech is synthesised on every request"));
    SpeechService speech(cache, &*readings);

    TunedServer server(options.threads);
    server.set_payload_max_length(64 * 1024); // every endpoint is a GET without a body
    installRoutes(server, ServiceContext{corpus ? &*corpus : nullptr, &notes, &speech, stderr, &*readings});

    const std::string host = options.host.toStdString();
    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(host);
        if (port < 0) {
            say(QStringLiteral("cannot listen on %1").arg(options.host));
            return 1;
        }
    } else if (!server.bind_to_port(host, port)) {
        say(QStringLiteral("cannot listen on %1:%2 (in use?)").arg(options.host, QString::number(port)));
        return 1;
    }
    say(QStringLiteral("listening on http://%1:%2 (speech cache %3)")
            .arg(options.host, QString::number(port), cache.directory()));

    std::thread stopper([&server, &speech, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Queued cold syntheses would each take a second or more before the
        // workers could be joined: they are answered "stopping" instead.
        speech.stop();
        server.stop();
    });
    const bool clean = server.listen_after_bind();
    if (stopper.joinable()) {
        // listen can also end without a signal (socket error): wake the waiter.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    say(QStringLiteral("stopped"));
    return clean ? 0 : 1;
}
