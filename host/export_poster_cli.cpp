/*
 * Turns command-line options into a share poster PNG without showing any window.
 * preparePosterExport only scans argv and picks the offscreen platform, so it must run before the
 * application object is built. runPosterExport then parses the options, sets up the preferences
 * store and fonts, and loads the corpus, lexicon and language catalogue. It builds the dialog
 * state the share dialog uses, lays the options over the saved toggles, renders the poster and
 * writes it atomically. Every failure goes through fail: 64 for malformed options or an unknown
 * language, 1 for missing data, an unknown poem or a failed render or write.
 */
#include "host/export_poster_cli.h"

#include "app/core/services/corpus_ota_service.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/services/prefs_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/share_card.h"
#include "app/core/theme/fonts.h"
#include "app/core/utils/share_saver.h"
#include "app/ui/share/share_poster.h"
#include "engine/asset_bundle.h"
#include "host/desktop_plugins.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace velmo::host {

namespace {

// Prints one line prefixed with the program name and hands back the exit code, so callers can
// write return fail(...).
int fail(const QString& message, int code = 1) {
    std::fprintf(stderr, "velmo: %s\n", qPrintable(message));
    return code;
}

// Only the exact lower-case words count; "On" or "yes" give nullopt, which the callers report as a
// usage error.
std::optional<bool> onOff(const QString& value) {
    if (value == QLatin1String("on"))
        return true;
    if (value == QLatin1String("off"))
        return false;
    return std::nullopt;
}

} // namespace

// Matches the bare flag and the --export-poster=SLUG form (16 is the length of
// "--export-poster="). A QT_QPA_PLATFORM the user already set is kept.
bool preparePosterExport(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--export-poster") == 0 ||
            std::strncmp(argv[i], "--export-poster=", 16) == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return true;
        }
    }
    return false;
}

int runPosterExport(const QStringList& arguments) {
    QCommandLineParser parser;
    // Options carry no help text because --help belongs to the main parser; each takes a value, so
    // a bare --phonetic makes parse fail.
    const QCommandLineOption slugOpt(QStringLiteral("export-poster"), QString(), QStringLiteral("slug"));
    const QCommandLineOption localeOpt(QStringLiteral("locale"), QString(), QStringLiteral("code"));
    const QCommandLineOption presetOpt(QStringLiteral("preset"), QString(), QStringLiteral("ratio"));
    const QCommandLineOption templateOpt(QStringLiteral("template"), QString(), QStringLiteral("name"));
    const QCommandLineOption phoneticOpt(QStringLiteral("phonetic"), QString(), QStringLiteral("on|off"));
    const QCommandLineOption codesOpt(QStringLiteral("codes"), QString(), QStringLiteral("on|off"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QString(), QStringLiteral("file"));
    parser.addOptions({slugOpt, localeOpt, presetOpt, templateOpt, phoneticOpt, codesOpt, outOpt});
    // parse rather than process, so a bad option returns 64 here instead of exiting inside the
    // parser.
    if (!parser.parse(arguments))
        return fail(parser.errorText(), 64);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()), 64);

    // The preset always holds a value: the default unless --preset names another, which makes the
    // later *preset valid.
    std::optional<SharePlatformPreset> preset = SharePlatformPreset::xiaohongshuWechat;
    if (parser.isSet(presetOpt) && !(preset = presetFromShortLabel(parser.value(presetOpt))))
        return fail(QStringLiteral("--preset wants 16:9, 3:4 or 9:16, not %1").arg(parser.value(presetOpt)),
                    64);
    // Template, phonetic and codes stay empty when not given, so the state keeps what it built
    // from the saved preferences.
    std::optional<ShareCardTemplate> tmpl;
    if (parser.isSet(templateOpt) && !(tmpl = templateFromName(parser.value(templateOpt))))
        return fail(QStringLiteral("--template wants riceInk, songCeladon, cinnabarSeal, obsidianGold or "
                                   "swissMinimal, not %1")
                        .arg(parser.value(templateOpt)),
                    64);
    std::optional<bool> phonetic, codes;
    if (parser.isSet(phoneticOpt) && !(phonetic = onOff(parser.value(phoneticOpt))))
        return fail(QStringLiteral("--phonetic wants on or off"), 64);
    if (parser.isSet(codesOpt) && !(codes = onOff(parser.value(codesOpt))))
        return fail(QStringLiteral("--codes wants on or off"), 64);

    // The user's saved choices and notes cache, read as the app reads them.
    engine::PluginRegistry& registry = engine::plugins();
    // Registers a store only when none is registered yet, so an existing one is left in place.
    if (!registry.preferencesStore())
        registry.registerPreferencesStore(std::make_shared<engine::JsonFileStore>(preferencesFilePath()));
    ensurePlatformInfo(registry);
    registerVelmoFontFamilies();

    // The cached corpus is tried first; an absent or empty cache falls back to the bundled file.
    std::optional<QList<Poem>> poems = QCoro::waitFor(CorpusOtaService::loadCachedPoems());
    if (!poems || poems->isEmpty()) {
        const engine::AssetData corpus =
            engine::AssetBundle::loadSync(QStringLiteral("assets/data/poems_corpus.json"));
        if (!corpus.bytes)
            return fail(QStringLiteral("cannot read the corpus (%1): %2").arg(corpus.path, corpus.error));
        CorpusParseResult parsed = parseCorpus(*corpus.bytes);
        if (!parsed.poems)
            return fail(QStringLiteral("the corpus (%1) is invalid: %2").arg(corpus.path, parsed.error));
        poems = std::move(parsed.poems);
    }
    const engine::AssetData lexiconData =
        engine::AssetBundle::loadSync(QStringLiteral("assets/data/char_lexicon.json"));
    // A missing file and an unparsable one both end as an empty lexicon with an error text, so one
    // check covers both.
    LexiconParseResult lexicon = lexiconData.bytes ? parseLexicon(*lexiconData.bytes)
                                                   : LexiconParseResult{std::nullopt, lexiconData.error};
    if (!lexicon.lexicon)
        return fail(QStringLiteral("cannot read the character lexicon: %1").arg(lexicon.error));
    const engine::AssetData catalogueData =
        engine::AssetBundle::loadSync(QStringLiteral("assets/i18n/locales_30.json"));
    CatalogueParseResult catalogue = catalogueData.bytes
                                         ? parseLocaleCatalogue(*catalogueData.bytes)
                                         : CatalogueParseResult{std::nullopt, catalogueData.error};
    // An empty catalogue counts as failure, since a locale has to be found in it below.
    if (!catalogue.locales || catalogue.locales->isEmpty())
        return fail(QStringLiteral("cannot read the language catalogue: %1").arg(catalogue.error));

    const QString slug = parser.value(slugOpt);
    const qsizetype index = findPoemByKey(*poems, slug);
    if (slug.isEmpty() || index < 0)
        return fail(QStringLiteral("no poem with the slug \"%1\"").arg(slug));

    QString code;
    // An explicit --locale wins; otherwise the saved code, with "auto" dropped to mean no choice,
    // goes through HomeShellState's detection.
    if (parser.isSet(localeOpt)) {
        code = parser.value(localeOpt);
    } else {
        std::optional<QString> saved = QCoro::waitFor(LocalPrefs::loadLocaleCode());
        if (saved == QStringLiteral("auto"))
            saved.reset();
        code = HomeShellState::_detectLocaleCode(*catalogue.locales, std::nullopt, saved);
    }
    const LocaleItem* locale = nullptr;
    // The loop does not break, so if two entries match, the last one is used.
    for (const LocaleItem& l : *catalogue.locales)
        if (l.code.compare(code, Qt::CaseInsensitive) == 0) // addresses spell them in lower case
            locale = &l;
    if (!locale)
        return fail(QStringLiteral("no language with the code \"%1\"").arg(code), 64);

    const AnnotationToggles toggles = QCoro::waitFor(LocalPrefs::loadAnnotationToggles());
    ShareCardInputs in;
    in.poem = (*poems)[index];
    in.locale = *locale;
    in.lexicon = *lexicon.lexicon;
    in.skin = QCoro::waitFor(LocalPrefs::loadSkin());
    // Unsaved toggles start as a new main screen starts.
    in.showPhonetic = toggles.phonetic.value_or(true);
    in.showCangjie = toggles.cangjie.value_or(false);
    in.useQuick = toggles.quick.value_or(false);
    // Preset first, then template, then the command-line toggles, each overriding what the saved
    // preferences gave.
    ShareCardDialogState state(std::move(in));
    state.selectPreset(*preset);
    if (tmpl)
        state.selectTemplate(*tmpl);
    if (phonetic)
        state.setShowPhonetic(*phonetic);
    if (codes)
        state.setShowCangjie(*codes);

    const PosterContent content = posterContentFor(state, false);
    // The size comes from the content and the preset alone, never from a window; an empty PNG is
    // treated as a failed render.
    const PosterPng out = exportPosterPng(content, standalonePosterSize(content, *preset));
    if (!out.rendered || out.png.isEmpty())
        return fail(QStringLiteral("the poster could not be rendered"));
    // --out is made absolute so the printed path works from any directory; without it the file
    // goes to the shares directory under the dialog's file name.
    const QString path = parser.isSet(outOpt) ? QFileInfo(parser.value(outOpt)).absoluteFilePath()
                                              : sharesDirectory() + QLatin1Char('/') + state.fileName();
    if (const std::optional<QString> error = writeFileAtomically(path, out.png))
        return fail(*error);
    // Only the path goes to stdout, flushed before returning, so a script can read it as the
    // command's whole output.
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    return 0;
}

} // namespace velmo::host
