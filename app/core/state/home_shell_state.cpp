#include "app/core/state/home_shell_state.h"

#include "app/core/models/char_lexicon.h"
#include "app/core/models/corpus_loader.h"
#include "app/core/models/readings_in_context.h"
#include "app/core/services/corpus_ota_service.h"
#include "app/core/services/poem_notes_service.h"
#include "app/core/state/latin_search.h"
#include "app/core/state/locale_detection.h"
#include "app/core/state/startup_prefetch.h"
#include "app/core/utils/text_utils.h"
#include "app/core/utils/web_url.h"
#include "engine/asset_bundle.h"
#include "engine/future_wait.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace velmo {

using engine::AssetBundle;

namespace {
const QString kCatalogueAsset = QStringLiteral("assets/i18n/locales_30.json");
const QString kManifestAsset = QStringLiteral("assets/data/audio_manifest.json");
// Poems of a large cached corpus shown before the rest is parsed: pages of the
// library to browse, a small parse.
constexpr qsizetype kHeadRecords = 1000;

QString describe(const engine::AssetData& data, const QString& key) {
    return QStringLiteral("%1 (%2): %3").arg(key, data.path, data.error);
}

// What start-up needs of the corpus beyond the poems, worked out on a worker
// because it grows with the corpus.
struct CorpusLookups {
    SearchIndex searchIndex;
    int routeIndex = -1; // the poem the start address names
};

// What a new corpus needs before it replaces the one on screen.
struct PrepareInputs {
    PoemFilters filters;
    QString q; // normalized
    QString shownId;
    bool latin = false;
    CharLexicon lexicon;
    QHash<QString, PoemNotesResult> notes;
    qsizetype notesCount = 0;
};

struct PreparedCorpus {
    SearchIndex index;
    std::optional<PoemSelection> list; // what the filters and query leave of it
    qsizetype shownRow = -1;           // where the poem on screen stands in list
    std::shared_ptr<const latin::Index> latinKeys;
    qsizetype latinNotes = -1;
};

PreparedCorpus prepareCorpus(const QList<Poem>& poems, const PrepareInputs& in) {
    PreparedCorpus out;
    out.index = HomeShellState::_buildSearchIndex(poems);
    if (corpusWorkCancelled())
        return out;
    if (in.latin) {
        out.latinKeys = std::make_shared<const latin::Index>(
            HomeShellState::_buildLatinKeys(poems, in.lexicon, in.notes));
        out.latinNotes = in.notesCount;
        if (corpusWorkCancelled())
            return {};
    }
    out.list = selectPoems(poems, out.index, in.filters, in.q, out.latinKeys.get());
    if (!in.shownId.isEmpty())
        out.shownRow = out.list->indexOfId(in.shownId);
    return out;
}

CorpusLookups prepareLookups(const QList<Poem>& poems, const std::optional<QString>& slug) {
    CorpusLookups out;
    out.searchIndex = HomeShellState::_buildSearchIndex(poems);
    if (slug) {
        for (qsizetype i = 0; i < poems.size(); ++i) {
            if (poems[i].matchesKey(*slug)) {
                out.routeIndex = int(i);
                break;
            }
        }
    }
    return out;
}
} // namespace

HomeShellState::HomeShellState(VelmoSkin skin, QObject* parent) : QObject(parent), m_skin(skin) {
    installDesktopIntegration();
    // Connected before any view, so that views already see the followed state.
    connect(this, &HomeShellState::changed, this, &HomeShellState::followCurrentPoem);
    // Every render asks for the current poem's notes; the page title reads the cached ones.
    connect(this, &HomeShellState::changed, this, &HomeShellState::ensureNotesForCurrentPoem);
    hooks.cachedNotesHeading = [this](const QString& slug, const QString& code) {
        std::optional<CachedNotesHeading> heading;
        if (const std::optional<PoemNotesResult> notes = notesService().getCachedSync(slug, code))
            heading = CachedNotesHeading{notes->title, notes->author};
        return heading;
    };
}

namespace {
// A large corpus left for the process's end on quit.
struct ParkedCorpus {
    QList<Poem> poems;
    SearchIndex searchIndex;
    std::optional<PoemSelection> filtered;
    std::shared_ptr<const latin::Index> latinKeys;
};
std::vector<ParkedCorpus*> g_parked;
} // namespace

HomeShellState::~HomeShellState() {
    // Giving back a corpus of hundreds of thousands of poems string by string
    // takes seconds; on quit the process's end gives it back at once.
    if (corpusWorkCancelled() && _poems.size() >= 50'000)
        g_parked.push_back(new ParkedCorpus{std::move(_poems), std::move(_searchIndex),
                                            std::move(_filteredCache), std::move(_latinKeys)});
}

void HomeShellState::setSkin(VelmoSkin skin) {
    if (skin == m_skin)
        return;
    m_skin = skin;
    if (!_loading && !_poems.isEmpty() && hooks.syncDailyWidget)
        hooks.syncDailyWidget(_poems, _activeLocale, m_skin);
    Q_EMIT changed();
}

QString HomeShellState::_detectLocaleCode(const QList<LocaleItem>& catalogue,
                                          const std::optional<QString>& addressLanguage,
                                          const std::optional<QString>& savedCode) {
    return detectLocaleCode(catalogue, addressLanguage, savedCode);
}

std::optional<Poem> HomeShellState::currentPoem() const {
    const PoemSelection list = _filteredSelection();
    if (!list.isEmpty())
        return list.at(std::clamp<qsizetype>(_selectedIndex, 0, list.size() - 1));
    if (!_poems.isEmpty())
        return _poems.first();
    return std::nullopt;
}

ShellLayout HomeShellState::layoutFor(int windowWidth) const {
    if (_loadError)
        return ShellLayout::failed;
    if (_loading)
        return ShellLayout::loading;
    if (_miniMode)
        return ShellLayout::mini;
    return windowWidth >= kDesktopMinWidth ? ShellLayout::desktop : ShellLayout::narrow;
}

void HomeShellState::dispose() {
    cancelSearchDebounce();
    dropRunningSearches();
    _searchText.clear();
    m_disposed = true;
    _tts.stop();
}

void HomeShellState::fail(const QString& message) {
    _loadError = message;
    Q_EMIT changed();
    Q_EMIT loaded();
}

QCoro::Task<> HomeShellState::_loadData() {
    QPointer<HomeShellState> self(this);
    auto gone = [&self] { return !self || self->m_disposed; };

    // 1. The built-in assets, one after the other. The interface language is
    // settled first (steps 7 to 9 come early): while the corpus parses, the
    // UI prepares the screen in that language's fonts.
    const engine::AssetData catalogueData = co_await AssetBundle::load(kCatalogueAsset);
    if (gone())
        co_return;
    CatalogueParseResult catalogue =
        catalogueData.bytes ? parseLocaleCatalogue(*catalogueData.bytes) : CatalogueParseResult{};
    const std::optional<QString> addressLang = addressLanguage(WebUrl::baseAddress());
    std::optional<QString> savedLocale = co_await LocalPrefs::loadLocaleCode();
    if (gone())
        co_return;
    if (savedLocale == QStringLiteral("auto"))
        savedLocale.reset();
    QString localeCode;
    if (catalogue.locales && !catalogue.locales->isEmpty()) {
        localeCode = _detectLocaleCode(*catalogue.locales, addressLang, savedLocale);
        _upcomingLocale = localeForCode(*catalogue.locales, localeCode);
    }
    Q_EMIT upcomingLocaleKnown();
    // The lexicon is read and parsed on a worker beside the corpus; the host
    // may have started both before it built its window.
    std::optional<QFuture<PrefetchedLexicon>> lexiconTask = takeLexiconPrefetch();
    if (!lexiconTask)
        lexiconTask = QtConcurrent::run(readLexicon);
    std::optional<QFuture<PrefetchedCorpus>> corpusTask = takeCorpusPrefetch();
    if (!corpusTask)
        corpusTask = QtConcurrent::run(readBundledCorpus, false);
    PrefetchedCorpus bundled = co_await engine::untilFinished(std::move(*corpusTask));
    if (gone())
        co_return;
    const engine::AssetData& corpusData = bundled.data;

    // 2. The audio manifest is optional: whatever was read before an error stays.
    const engine::AssetData manifestData = co_await AssetBundle::load(kManifestAsset);
    if (gone())
        co_return;
    AudioManifest manifest = manifestData.bytes ? readAudioManifest(*manifestData.bytes) : AudioManifest{};

    // 3. The cached corpus of the last update wins over the built-in one. Of a
    // large one, only the first poems are parsed before the screen shows; the
    // whole joins them once parsed (step 12).
    const QUrl address = WebUrl::baseAddress();
    const WebAppRoute route = parseInitialWebAppRoute(address);
    std::optional<QList<Poem>> cached;
    bool headOnly = false;
    if (hooks.loadCachedHead || !hooks.loadCachedPoems) {
        if (hooks.loadCachedHead)
            cached = co_await hooks.loadCachedHead();
        else
            cached = co_await CorpusOtaService::loadCachedHead(kHeadRecords);
        if (gone())
            co_return;
        // A start address naming a poem beyond the head waits for the whole.
        headOnly = cached && !cached->isEmpty() && (!route.slug || findPoemByKey(*cached, *route.slug) >= 0);
        if (!headOnly)
            cached.reset();
    }
    if (!headOnly) {
        if (hooks.loadCachedPoems)
            cached = co_await hooks.loadCachedPoems();
        else
            cached = co_await CorpusOtaService::loadCachedPoems();
        if (gone())
            co_return;
    }
    QList<Poem> poems;
    if (cached && !cached->isEmpty()) {
        poems = std::move(*cached);
    } else {
        if (!corpusData.bytes) {
            fail(describe(corpusData, kCorpusAsset));
            co_return;
        }
        if (!bundled.parsed) {
            bundled.parsed =
                co_await engine::untilFinished(QtConcurrent::run(parseCorpus, *corpusData.bytes));
            if (gone())
                co_return;
        }
        CorpusParseResult& parsed = *bundled.parsed;
        if (!parsed.poems) {
            fail(QStringLiteral("%1 (%2): %3").arg(kCorpusAsset, corpusData.path, parsed.error));
            co_return;
        }
        poems = std::move(*parsed.poems);
    }
    if (poems.isEmpty()) {
        fail(QStringLiteral("%1 (%2): the corpus holds no poems").arg(kCorpusAsset, corpusData.path));
        co_return;
    }

    // 4. The version label of the corpus in use.
    const QString version =
        hooks.savedCorpusVersion ? hooks.savedCorpusVersion() : CorpusOtaService::getSavedVersion();

    // 5. The search index over the chosen corpus, and the poem the start
    // address names.
    CorpusLookups lookups =
        co_await engine::untilFinished(QtConcurrent::run(prepareLookups, poems, route.slug));
    if (gone())
        co_return;

    // 6. Lexicon and catalogue.
    PrefetchedLexicon lexiconRead = co_await engine::untilFinished(std::move(*lexiconTask));
    if (gone())
        co_return;
    const engine::AssetData& lexiconData = lexiconRead.data;
    if (!lexiconData.bytes) {
        fail(describe(lexiconData, kLexiconAsset));
        co_return;
    }
    LexiconParseResult& lexicon = lexiconRead.parsed;
    if (!lexicon.lexicon) {
        fail(QStringLiteral("%1 (%2): %3").arg(kLexiconAsset, lexiconData.path, lexicon.error));
        co_return;
    }
    if (!catalogueData.bytes) {
        fail(describe(catalogueData, kCatalogueAsset));
        co_return;
    }
    if (!catalogue.locales) {
        fail(QStringLiteral("%1 (%2): %3").arg(kCatalogueAsset, catalogueData.path, catalogue.error));
        co_return;
    }
    if (catalogue.locales->isEmpty()) {
        fail(QStringLiteral("%1 (%2): the catalogue lists no languages")
                 .arg(kCatalogueAsset, catalogueData.path));
        co_return;
    }

    // 7 to 9 (the address's language, the saved one and the interface
    // language they choose) came before the corpus; the other saved choices.
    const std::optional<QString> savedDialect = co_await LocalPrefs::loadTtsDialect();
    if (gone())
        co_return;
    const BookmarkSet savedBookmarks = co_await LocalPrefs::loadBookmarks();
    const bool bookmarksChosen = co_await LocalPrefs::bookmarksSaved();
    if (gone())
        co_return;
    const AnnotationToggles toggles = co_await LocalPrefs::loadAnnotationToggles();
    if (gone())
        co_return;

    // 10. The poem the address names, else the first.
    const int initialIndex = std::max(lookups.routeIndex, 0);

    // 11. Everything in one re-render.
    _poems = std::move(poems);
    _searchIndex = std::move(lookups.searchIndex);
    _filteredCache.reset();
    _filteredCacheKey.clear();
    _corpusVersion = version;
    _lexicon = std::move(*lexicon.lexicon);
    _audioManifest = std::move(manifest);
    _locales = std::move(*catalogue.locales);
    _selectedIndex = initialIndex;
    _followSystemLocale = !savedLocale.has_value();
    _activeLocale = localeForCode(_locales, localeCode);
    _upcomingLocale.reset();
    if (savedDialect && !savedDialect->isEmpty())
        _ttsDialect = *savedDialect;
    else if (_activeLocale.code.startsWith(QLatin1String("zh")))
        _ttsDialect = _activeLocale.code;
    _showPhonetic = toggles.phonetic.value_or(true);
    _showCangjie = toggles.cangjie.value_or(_activeLocale.defaultCangjie);
    _useQuick = toggles.quick.value_or(false);
    if (!savedBookmarks.isEmpty() || bookmarksChosen)
        _bookmarks = savedBookmarks; // a saved empty list stays empty: the user removed them all
    else
        _bookmarks.insert(_poems.constFirst().id); // in memory only until the user changes a bookmark
    const Poem& first = _poems.at(initialIndex);
    const QStringList lines = first.linesFor(_activeLocale);
    const QString firstLine = lines.isEmpty() ? QString() : lines.first();
    if (!firstLine.isEmpty()) {
        const QStringList chars = graphemes(firstLine);
        _inspectedChar = annotationInPoem(first, _lexicon, chars.first(), 0, 0);
        _inspectedPhrase = chars.mid(0, 2).join(QString());
    }
    // The title bar and the widget need a poem, not its lines in this script.
    if (hooks.syncPageIdentity)
        hooks.syncPageIdentity(first, _activeLocale);
    // The poem of the day is picked from the whole corpus.
    if (hooks.syncDailyWidget && !headOnly)
        hooks.syncDailyWidget(_poems, _activeLocale, m_skin);
    _corpusIncomplete = headOnly;
    // Until the whole is in, the count the service compares is not the corpus's.
    _corpusChecking = headOnly;
    _loading = false;
    Q_EMIT changed();
    Q_EMIT loaded();

    // 12. Work that follows start-up.
    if (hooks.afterStartup)
        hooks.afterStartup(*this);
    if (gone())
        co_return;
    if (headOnly) {
        co_await joinWholeCorpus(corpusData.bytes);
        if (gone())
            co_return;
    }
    _checkCorpusOta(true);
}

QCoro::Task<> HomeShellState::joinWholeCorpus(std::optional<QByteArray> bundledText) {
    QPointer<HomeShellState> self(this);
    std::optional<QList<Poem>> whole;
    if (hooks.loadCachedPoems)
        whole = co_await hooks.loadCachedPoems();
    else
        whole = co_await CorpusOtaService::loadCachedPoems();
    if (!self || m_disposed)
        co_return;
    if ((!whole || whole->isEmpty()) && bundledText) {
        // The cache broke past its first records: the built-in corpus, as a
        // start without a usable cache would have shown.
        CorpusParseResult parsed =
            co_await engine::untilFinished(QtConcurrent::run(parseCorpus, *bundledText));
        if (!self || m_disposed)
            co_return;
        whole = std::move(parsed.poems);
    }
    if (whole && !whole->isEmpty()) {
        const bool adopted = co_await adoptCorpus(std::move(*whole), std::nullopt);
        if (!adopted)
            co_return;
    } else {
        _corpusIncomplete = false;
        _corpusChecking = false;
        Q_EMIT changed();
    }
    if (const std::optional<QString> slug = std::exchange(m_slugAfterJoin, std::nullopt))
        _openPoemBySlug(*slug);
}

// ---- poem notes ----

PoemNotesService& HomeShellState::notesService() const {
    return m_notes ? *m_notes : PoemNotesService::instance();
}

PoemTexts HomeShellState::_displayedTexts(const Poem& poem, const LocaleItem& locale) const {
    return poemTextsFor(poem, locale, notesService().getCachedSync(poem.slug, locale.code));
}

bool HomeShellState::notesBusy() const {
    if (!_notesLoading)
        return false;
    const std::optional<Poem> poem = currentPoem();
    return poem && !notesService().getCachedSync(poem->slug, _activeLocale.code);
}

void HomeShellState::ensureNotesForCurrentPoem() {
    if (_loading || m_disposed)
        return;
    if (const std::optional<Poem> poem = currentPoem())
        _ensureNotesLoaded(*poem, _activeLocale);
}

void HomeShellState::_ensureNotesLoaded(const Poem& poem, const LocaleItem& locale) {
    const QString key = PoemNotesService::requestKey(poem.slug, locale.code);
    if (_notesRequestKey == key)
        return;
    _notesRequestKey = key; // no re-render: nothing on screen changes yet
    if (notesService().getCachedSync(poem.slug, locale.code))
        return;
    // After the frame that shows the poem; by then the user may have moved on.
    QTimer::singleShot(
        0, this, [this, key, slug = poem.slug, code = locale.code] { loadNotesAfterFrame(key, slug, code); });
}

QCoro::Task<> HomeShellState::loadNotesAfterFrame(QString key, QString slug, QString code, int attempt) {
    if (m_disposed || _notesRequestKey != key)
        co_return;
    if (attempt == 0) {
        _notesLoading = true;
        Q_EMIT changed();
    }
    QPointer<HomeShellState> self(this);
    QPointer<PoemNotesService> service(&notesService());
    const std::optional<PoemNotesResult> notes = co_await service->fetchNotes(slug, code);
    if (!self || m_disposed || _notesRequestKey != key)
        co_return; // the caches are filled all the same
    const bool wasLoading = std::exchange(_notesLoading, false);
    if (!notes && service && service->lastFetchUnanswered() && attempt < kNotesRetries) {
        // Nothing answered: most often the service the app starts with it is
        // not listening yet. The poem on screen asks again, quietly, while it
        // stays; an answer (notes or none) ends the tries.
        if (wasLoading)
            Q_EMIT changed();
        QTimer::singleShot(kNotesRetryFirstMs << attempt, this, [this, key, slug, code, attempt] {
            loadNotesAfterFrame(key, slug, code, attempt + 1);
        });
        co_return;
    }
    if (wasLoading || notes)
        Q_EMIT changed();
    if (notes && !notes->title.isEmpty() && hooks.syncPageIdentity) {
        // The window title can now use the fetched title.
        if (const std::optional<Poem> poem = currentPoem())
            hooks.syncPageIdentity(*poem, _activeLocale);
    }
}

// ---- corpus updates ----

QCoro::Task<> HomeShellState::_checkCorpusOta(bool silent) {
    if (_corpusChecking)
        co_return;
    _corpusChecking = true;
    if (!silent && !m_disposed) {
        _corpusStatus.reset();
        Q_EMIT changed();
    }
    QPointer<HomeShellState> self(this);
    CorpusOtaResult result = co_await CorpusOtaService::checkAndUpdate(_poems.size(), !silent);
    if (!self || m_disposed)
        co_return;
    if (result.updated && result.poems && !result.poems->isEmpty()) {
        co_await adoptCorpus(std::move(*result.poems), result.version);
        co_return;
    }
    const bool zh = _activeLocale.code.startsWith(QLatin1String("zh"));
    _corpusChecking = false;
    _corpusVersion = result.version;
    if (!silent) {
        const QString n = QString::number(_poems.size());
        if (!result.error)
            _corpusStatus = zh ? QStringLiteral("✓ 当前已是最新诗词库（") + n + QStringLiteral(" 篇）")
                               : QStringLiteral("✓ Up to date (") + n + QStringLiteral(" poems)");
        else
            _corpusStatus = zh ? QStringLiteral("检查失败，当前使用本地词库")
                               : QStringLiteral("Offline — using local corpus");
    }
    Q_EMIT changed();
}

QCoro::Task<bool> HomeShellState::adoptCorpus(QList<Poem> poems, std::optional<QString> updateVersion) {
    QPointer<HomeShellState> self(this);
    // The new corpus's index, and the list the filters and query leave of
    // it, are made on a worker; the screen keeps the old corpus meanwhile.
    PrepareInputs in;
    in.filters = currentFilters();
    in.q = normalizedQuery(_searchQuery);
    if (const std::optional<Poem> shown = currentPoem())
        in.shownId = shown->id;
    if (latin::parseQuery(in.q).latin) {
        in.latin = true;
        in.lexicon = _lexicon;
        in.notesCount = notesService().cachedCount();
        if (in.notesCount != 0)
            in.notes = notesService().cachedSnapshot();
    }
    const QString preparedKey = filterSignature(poems.size(), in.filters, in.q);
    const QString shownId = in.shownId;
    PreparedCorpus prepared =
        co_await engine::untilFinished(QtConcurrent::run(prepareCorpus, poems, std::move(in)));
    if (!self || m_disposed)
        co_return false;
    const std::optional<Poem> shown = currentPoem();
    // The poem on screen may have changed meanwhile: the row found is for the one asked about.
    if (!shown || shown->id != shownId)
        prepared.shownRow = -2;

    // A search still running reads the old corpus: its list would not fit.
    // It starts again over the new one below.
    const std::optional<QString> searchAgain = m_pendingQuery;
    dropRunningSearches();
    QList<Poem> replaced = std::exchange(_poems, std::move(poems));
    SearchIndex replacedIndex = std::exchange(_searchIndex, std::move(prepared.index));
    std::shared_ptr<const latin::Index> replacedKeys =
        std::exchange(_latinKeys, std::move(prepared.latinKeys));
    _latinKeysNotes = prepared.latinNotes;
    m_latinSlot.reset();
    _filteredCache.reset();
    _filteredCacheKey.clear();
    const bool sameInputs = prepared.list && filterSignature(_poems.size(), currentFilters(),
                                                             normalizedQuery(_searchQuery)) == preparedKey;
    if (sameInputs) {
        _filteredCache = std::move(*prepared.list);
        _filteredCacheKey = preparedKey;
    }
    // The reader keeps the poem on screen when the new corpus still has it;
    // otherwise the index stays and shows whatever sits there now.
    if (shown) {
        const qsizetype row = sameInputs && prepared.shownRow != -2
                                  ? prepared.shownRow
                                  : _filteredSelection().indexOfId(shown->id);
        if (row >= 0)
            _selectedIndex = int(row);
    }
    _corpusChecking = false;
    if (updateVersion) {
        const bool zh = _activeLocale.code.startsWith(QLatin1String("zh"));
        const QString n = QString::number(_poems.size());
        _corpusVersion = *updateVersion;
        _corpusStatus = zh ? QStringLiteral("✓ 已同步最新云端诗词库（") + n + QStringLiteral(" 篇）")
                           : QStringLiteral("✓ Synced latest cloud corpus (") + n + QStringLiteral(" poems)");
    } else {
        // The whole of the corpus whose first poems were on screen.
        _corpusIncomplete = false;
        if (hooks.syncDailyWidget)
            hooks.syncDailyWidget(_poems, _activeLocale, m_skin);
    }
    Q_EMIT changed();
    if (searchAgain)
        commitSearchQuery(*searchAgain);
    // Giving back hundreds of thousands of poems takes far longer than a frame.
    if (replaced.size() >= 1000)
        (void)QtConcurrent::run([poems = std::move(replaced), index = std::move(replacedIndex),
                                 keys = std::move(replacedKeys)]() mutable {
            keys.reset();
            index = SearchIndex();
            poems = QList<Poem>();
        });
    co_return true;
}

} // namespace velmo
