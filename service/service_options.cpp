/*
 * Turns the program's arguments into either a filled ServiceOptions or a message to print.
 * parseServiceOptions declares every option on a QCommandLineParser and checks them in a fixed
 * order: parse errors, then help, then stray arguments, then the numeric ranges through numberIn.
 * The first failure returns a ParsedOptions that holds only its message. Path options that were
 * not given fall back through valueOr to the bundled asset paths or the default cache directory.
 */
#include "service_options.h"

#include "asset_paths.h"

#include <QCommandLineParser>

namespace velmo::service {

namespace {

// The option's value as a whole number from low to high; nothing otherwise.
std::optional<qint64> numberIn(const QCommandLineParser& parser, const QCommandLineOption& option, qint64 low,
                               qint64 high) {
    // Options with a default yield that default when unset, so the check also covers unset values;
    // text such as "80x" or "" fails toLongLong.
    bool ok = false;
    const qint64 n = parser.value(option).toLongLong(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

// Options declared without a default return an empty value when unset, so isSet decides rather
// than the value's emptiness.
QString valueOr(const QCommandLineParser& parser, const QCommandLineOption& option, const QString& fallback) {
    return parser.isSet(option) ? parser.value(option) : fallback;
}

} // namespace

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
    // An unknown option or a missing value ends here, with help false and no options.
    if (!parser.parse(args)) {
        result.message = parser.errorText();
        return result;
    }
    // Help wins over every later check, so "--help --port x" still prints help.
    if (parser.isSet(help)) {
        result.help = true;
        result.message = parser.helpText();
        return result;
    }
    // Positional arguments exclude args[0], so any of them is an error; only the first is named.
    if (!parser.positionalArguments().isEmpty()) {
        result.message = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return result;
    }

    ServiceOptions options;
    options.host = parser.value(host);
    const auto portNumber = numberIn(parser, port, 0, 65535);
    if (!portNumber) {
        result.message = QStringLiteral("--port needs a number from 0 to 65535");
        return result;
    }
    options.port = int(*portNumber);
    // The upper bound keeps the byte count below: 1024 * 1024 MiB is 2^40 bytes, well within
    // qint64.
    const auto maxMb = numberIn(parser, cacheMax, 1, 1024 * 1024);
    if (!maxMb) {
        result.message = QStringLiteral("--cache-max-mb needs a positive number of MiB");
        return result;
    }
    // For example, 256 MiB gives 256 * 1048576 = 268435456 bytes.
    options.cacheMaxBytes = *maxMb * 1024 * 1024;
    const auto threadCount = numberIn(parser, threads, 1, 256);
    if (!threadCount) {
        result.message = QStringLiteral("--threads needs a number from 1 to 256");
        return result;
    }
    options.threads = int(*threadCount);
    // Recorded apart from the path because corpusPath is filled in with the bundled path whenever
    // the flag is absent.
    options.corpusGiven = parser.isSet(corpus);
    options.corpusPath = valueOr(parser, corpus, resolveAssetPath(QStringLiteral("data/poems_corpus.json")));
    options.dataDir = valueOr(parser, data, resolveAssetPath(QStringLiteral("service")));
    options.cacheDir = valueOr(parser, cache, defaultCacheDir());
    // Options are set only once every check has passed.
    result.options = options;
    return result;
}

} // namespace velmo::service
