/*
 * Runs the program as a command-line tool that prints a poem's reading-screen content as JSON
 * without a window. wantsPrintPoem only scans the arguments. runPrintPoem then creates a
 * QCoreApplication, loads the bundled lexicon, locale catalogue and corpus, prefers a cached
 * downloaded corpus over the bundled one, and looks up the locale and the poem. It writes each
 * line as an array of per-character cells holding the reading and the input code. Every failure
 * prints one message to stderr and returns 1.
 */
#include "host/print_poem.h"

#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/models/readings_in_context.h"
#include "app/core/services/corpus_ota_service.h"
#include "app/core/state/reader_cells.h"
#include "app/core/utils/text_utils.h"
#include "engine/asset_bundle.h"
#include "host/app_delegate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstring>
#include <qcoro/qcorotask.h>

namespace velmo::host {

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "velmo: %s\n", qPrintable(message));
    return 1;
}

// Fills error on failure and leaves it alone on success, so when several loads fail only the last
// one's message reaches fail.
std::optional<QByteArray> asset(const QString& key, QString& error) {
    const engine::AssetData data = engine::AssetBundle::loadSync(key);
    if (!data.bytes)
        error = QStringLiteral("cannot read %1 (%2): %3").arg(key, data.path, data.error);
    return data.bytes;
}

} // namespace

bool wantsPrintPoem(int argc, char* argv[]) {
    // Starts at 1 to skip the program name; the prefix compare covers --print-poem=SLUG, 13 being
    // the length of "--print-poem=".
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print-poem") == 0 || std::strncmp(argv[i], "--print-poem=", 13) == 0)
            return true;
    return false;
}

int runPrintPoem(int argc, char* argv[]) {
    // No window and no display: a tool for people and tests alike.
    AppDelegate::setIdentity();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption printPoem(QStringLiteral("print-poem"),
                                 QStringLiteral("Print what the reading screen shows for a poem as JSON."),
                                 QStringLiteral("slug"));
    QCommandLineOption locale(QStringLiteral("locale"),
                              QStringLiteral("Interface language, e.g. zh-HK (default zh-CN)."),
                              QStringLiteral("code"), QStringLiteral("zh-CN"));
    parser.addOption(printPoem);
    parser.addOption(locale);
    // process handles --help and unknown options itself, ending the process before anything below
    // runs.
    parser.process(app);

    QString error;
    const auto lexiconBytes = asset(QStringLiteral("assets/data/char_lexicon.json"), error);
    const auto catalogueBytes = asset(QStringLiteral("assets/i18n/locales_30.json"), error);
    const auto corpusBytes = asset(QStringLiteral("assets/data/poems_corpus.json"), error);
    // All three assets are loaded before this check, and the bundled corpus is required even when
    // a cached one will be used.
    if (!lexiconBytes || !catalogueBytes || !corpusBytes)
        return fail(error);
    LexiconParseResult lexicon = parseLexicon(*lexiconBytes);
    CatalogueParseResult catalogue = parseLocaleCatalogue(*catalogueBytes);
    if (!lexicon.lexicon || !catalogue.locales)
        return fail(QStringLiteral("the lexicon or the locale catalogue cannot be read"));

    // The reading screen shows the last downloaded corpus when there is one.
    std::optional<QList<Poem>> poems = QCoro::waitFor(CorpusOtaService::loadCachedPoems());
    // An empty cached list counts as none and falls back to the bundled corpus.
    if (!poems || poems->isEmpty()) {
        CorpusParseResult parsed = parseCorpus(*corpusBytes);
        if (!parsed.poems)
            return fail(QStringLiteral("the corpus cannot be read: %1").arg(parsed.error));
        poems = std::move(parsed.poems);
    }

    const QString code = parser.value(locale);
    const LocaleItem* item = nullptr;
    // Without a break, a code listed twice resolves to its last entry.
    for (const LocaleItem& l : *catalogue.locales)
        if (l.code == code)
            item = &l;
    if (!item)
        return fail(QStringLiteral("unknown locale \"%1\"").arg(code));
    const QString slug = parser.value(printPoem);
    const qsizetype at = findPoemByKey(*poems, slug);
    // findPoemByKey reports a missing slug as a negative index.
    if (at < 0)
        return fail(QStringLiteral("no poem \"%1\"").arg(slug));
    const Poem& poem = poems->at(at);

    QJsonArray lines;
    const QStringList texts = poem.linesFor(*item);
    for (qsizetype li = 0; li < texts.size(); ++li) {
        QJsonArray cells;
        const QStringList chars = graphemes(texts[li]);
        for (qsizetype ci = 0; ci < chars.size(); ++ci) {
            // The annotation is looked up with the line and column index as well as the character
            // itself.
            const CharAnnotation a = annotationInPoem(poem, *lexicon.lexicon, chars[ci], int(li), int(ci));
            cells.append(QJsonObject{{QStringLiteral("char"), chars[ci]},
                                     {QStringLiteral("reading"), reader::phoneticFor(a, *item)},
                                     {QStringLiteral("code"), reader::inputCodeFor(a, false)}});
        }
        lines.append(cells);
    }
    const QJsonObject out{{QStringLiteral("slug"), poem.slug},
                          {QStringLiteral("locale"), item->code},
                          {QStringLiteral("phonetic"), item->defaultPhonetic},
                          {QStringLiteral("title"), poem.titleFor(*item)},
                          {QStringLiteral("lines"), lines}};
    // Indented JSON goes to stdout through fwrite; the returned 0 becomes the exit code.
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

} // namespace velmo::host
