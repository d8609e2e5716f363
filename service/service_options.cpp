#include "service_options.h"

#include "asset_paths.h"

#include <QCommandLineParser>

namespace velmo::service {

ParsedOptions parseServiceOptions(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Velmo companion service: speech, word timings, notes, corpus updates and poem pages."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks a free one (default 8787)."),
                                  QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption corpus(QStringLiteral("corpus"),
                                    QStringLiteral("Corpus file to serve (default: the bundled corpus)."),
                                    QStringLiteral("file"));
    const QCommandLineOption data(
        QStringLiteral("data"), QStringLiteral("Notes data directory (default: the bundled assets/service)."),
        QStringLiteral("dir"));
    const QCommandLineOption cache(
        QStringLiteral("cache"),
        QStringLiteral("Speech cache directory (default $XDG_CACHE_HOME/velmo-service)."),
        QStringLiteral("dir"));
    const QCommandLineOption cacheMax(QStringLiteral("cache-max-mb"),
                                      QStringLiteral("Speech cache size bound in MiB (default 256)."),
                                      QStringLiteral("mib"), QStringLiteral("256"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Worker threads answering requests (default 8)."),
                                     QStringLiteral("count"), QStringLiteral("8"));
    parser.addOptions({help, host, port, corpus, data, cache, cacheMax, threads});

    ParsedOptions result;
    if (!parser.parse(args)) {
        result.message = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.help = true;
        result.message = parser.helpText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.message = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return result;
    }

    ServiceOptions options;
    options.host = parser.value(host);
    bool ok = false;
    options.port = parser.value(port).toInt(&ok);
    if (!ok || options.port < 0 || options.port > 65535) {
        result.message = QStringLiteral("--port needs a number from 0 to 65535");
        return result;
    }
    const qint64 maxMb = parser.value(cacheMax).toLongLong(&ok);
    if (!ok || maxMb < 1 || maxMb > 1024 * 1024) {
        result.message = QStringLiteral("--cache-max-mb needs a positive number of MiB");
        return result;
    }
    options.cacheMaxBytes = maxMb * 1024 * 1024;
    options.threads = parser.value(threads).toInt(&ok);
    if (!ok || options.threads < 1 || options.threads > 256) {
        result.message = QStringLiteral("--threads needs a number from 1 to 256");
        return result;
    }
    options.corpusGiven = parser.isSet(corpus);
    options.corpusPath = options.corpusGiven ? parser.value(corpus)
                                             : resolveAssetPath(QStringLiteral("data/poems_corpus.json"));
    options.dataDir = parser.isSet(data) ? parser.value(data) : resolveAssetPath(QStringLiteral("service"));
    options.cacheDir = parser.isSet(cache) ? parser.value(cache) : defaultCacheDir();
    result.options = options;
    return result;
}

} // namespace velmo::service
