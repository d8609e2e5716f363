/*
 * Runs HomeShellState's start-up load against asset files written into a temporary directory, then
 * checks the fields the load leaves behind. Each test first builds a Fixture. It then may seed
 * saved preferences, a base address or hooks, and only after that constructs the state and runs
 * `_loadData` to completion. The Fixture has to come first because its FakePlugins registers the
 * preferences store and platform info the load reads. Hooks on `s.hooks` replace the cached
 * corpus, page-identity sync and widget sync, so tests can inject poems or count calls. The last
 * tests start the startup prefetch before the state exists and check how the load consumes it.
 */
#include "app/core/state/home_shell_state.h"
#include "app/core/state/startup_prefetch.h"
#include "app/core/utils/corpus_cache.h"
#include "app/core/utils/web_url.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Three poems, each covering a different edge case. Only the first has an author and lines in
// every script. The second has simplified lines only. The third has an id that differs from its
// slug in case and hyphen, and it has no lines at all.
const QByteArray kCorpus = R"([
  {"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "titleHk": "靜夜思", "authorSc": "李白",
   "linesSc": ["床前明月光，疑是地上霜。"], "linesTw": ["床前明月光，疑是地上霜。"], "linesHk": ["床前明月光，疑是地上霜。"]},
  {"id": "chunxiao", "slug": "chunxiao", "titleSc": "春晓", "linesSc": ["春眠不觉晓，处处闻啼鸟。"]},
  {"id": "Deng-Gao", "slug": "denggao", "titleSc": "登高", "linesSc": []}
])";
// Two characters, enough for the inspector to find 床 at the start of the first poem's first line;
// the tests read only the first field, as pinyin.
const QByteArray kLexicon = R"({"床": ["chuáng", "ㄔㄨㄤˊ", "cong4", "IDD", "ID", "bed"],
  "春": ["chūn", "ㄔㄨㄣ", "ceon1", "QKA", "QA", "spring"]})";
// zh-HK is the only entry with `defaultCangjie`, so Cangjie shows only when zh-HK is chosen. zh-TW
// is absent, which the Taiwan row of localeAndDialect relies on.
const QByteArray kCatalogue = R"([
  {"code": "zh-CN", "slug": "zh-cn"},
  {"code": "zh-HK", "slug": "zh-hk", "script": "tc", "defaultCangjie": true},
  {"code": "en", "slug": "en", "rtl": false}
])";

// A temporary asset directory plus fake plugins; constructing FakePlugins clears the engine's
// plugin registry and registers fresh fakes.
struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    Fixture(const QByteArray& corpus = kCorpus) {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", corpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        env.writeAsset("data/audio_manifest.json", R"({"poems": {"jingyesi": ["zh-CN", "zh-HK"]}})");
        // The base address is set through a static call, so it is reset here to keep one test's
        // route or `lang` query from reaching the next.
        WebUrl::setBaseAddress(QUrl());
        test::keepOffline(env);
    }
    // The first system locale also becomes the primary one; an empty list gives an empty primary,
    // since `value(0)` returns a default QString.
    void prefer(const QStringList& system) {
        plugins.platform->locales = system;
        plugins.platform->primary = system.value(0);
    }
};

// Runs the load and then waits out the corpus check; tests that must look between those two steps
// call them separately.
void load(HomeShellState& s) {
    QCoro::waitFor(s._loadData());
    test::waitOutCorpusCheck(s);
}

} // namespace

class TstStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRun();
    void savedChoicesWin();
    void removedBookmarksStayRemoved();
    void savedAutoFollowsTheSystem();
    void localeAndDialect_data();
    void localeAndDialect();
    void routeSelectsThePoem_data();
    void routeSelectsThePoem();
    void manifestIsOptional_data();
    void manifestIsOptional();
    void cachedCorpusIsPreferred();
    void largeCorpusShowsItsHeadFirst_data();
    void largeCorpusShowsItsHeadFirst();
    void handOverEvenWithoutLines_data();
    void handOverEvenWithoutLines();
    void brokenAssetsShowWhatFailed_data();
    void brokenAssetsShowWhatFailed();
    void layoutByWidth();
    void disposedScreenIgnoresResults();
    void prefetchServesTheFirstLoad();
    void prefetchLeavesACachedCorpusUnparsed();
};

void TstStartup::firstRun() {
    // With nothing saved and an en-GB system, everything comes from defaults and the built-in
    // assets.
    Fixture f;
    f.prefer({"en-GB"});
    HomeShellState s;
    QSignalSpy changed(&s, &HomeShellState::changed);
    QVERIFY(s._loading);
    QCoro::waitFor(s._loadData());
    QVERIFY(!s._loading);
    QCOMPARE(changed.count(), 1); // everything applied in one re-render
    test::waitOutCorpusCheck(s);
    // Checked after the corpus check, which runs after the load coroutine returns.
    QCOMPARE(s._poems.size(), 3);
    QCOMPARE(s._activeLocale.code, QStringLiteral("en"));
    QVERIFY(s._followSystemLocale);
    // English has no dialect of its own, so speech falls back to zh-CN.
    QCOMPARE(s._ttsDialect, QStringLiteral("zh-CN"));
    QVERIFY(s._showPhonetic);
    QVERIFY(!s._showCangjie);
    QVERIFY(!s._useQuick);
    // The bookmark list holds the first-run default even though no bookmarks were saved.
    QCOMPARE(s._bookmarks.ids(), QStringList{"jingyesi"});
    // The default bookmark is not saved; the only write is the daily poem for the widget.
    QCOMPARE(f.plugins.prefs->m_values.keys(), QStringList{"velmo_daily_widget_payload"});
    QCOMPARE(s.currentPoem()->id, QStringLiteral("jingyesi"));
    // The inspector opens on the first character of the first poem's first line, and the phrase is
    // its first two characters.
    QCOMPARE(s._inspectedChar->character, QStringLiteral("床"));
    QCOMPARE(s._inspectedChar->pinyin, QStringLiteral("chuáng"));
    QCOMPARE(s._inspectedPhrase, QStringLiteral("床前"));
    // The Fixture's manifest lists two dialects for jingyesi.
    QCOMPARE(s._audioManifest.value("jingyesi").size(), 2);
    // No cached-corpus hook is set, so the built-in corpus is used and the version reads
    // "bundled".
    QCOMPARE(s._corpusVersion, QStringLiteral("bundled"));
}

void TstStartup::savedChoicesWin() {
    Fixture f;
    auto& prefs = f.plugins.prefs->m_values;
    prefs.insert(prefkeys::locale, QStringLiteral("zh-hk")); // matched case-insensitively
    // The saved dialect is kept even though zh-HK would otherwise pick zh-HK as its dialect, as in
    // the "hong kong" row of localeAndDialect.
    prefs.insert(prefkeys::ttsDialect, QStringLiteral("zh-TW"));
    // The saved duplicate collapses to one id after loading.
    prefs.insert(prefkeys::bookmarks, QStringList{"chunxiao", "chunxiao"});
    prefs.insert(prefkeys::showPhonetic, false);
    prefs.insert(prefkeys::useQuick, true);
    HomeShellState s;
    load(s);
    QCOMPARE(s._activeLocale.code, QStringLiteral("zh-HK"));
    // An explicitly saved locale stops the app from following the system language.
    QVERIFY(!s._followSystemLocale);
    QCOMPARE(s._ttsDialect, QStringLiteral("zh-TW"));
    QVERIFY(!s._showPhonetic);
    QVERIFY(s._showCangjie); // not saved: the locale's default
    QVERIFY(s._useQuick);
    QCOMPARE(s._bookmarks.ids(), QStringList{"chunxiao"});
}

// A user who removed every bookmark does not get the first-run one back.
void TstStartup::removedBookmarksStayRemoved() {
    Fixture f;
    // An empty saved list is distinct from no saved key: only a missing key brings the first-run
    // bookmark.
    f.plugins.prefs->m_values.insert(prefkeys::bookmarks, QStringList{});
    HomeShellState s;
    load(s);
    QVERIFY(s._bookmarks.isEmpty());
}

void TstStartup::savedAutoFollowsTheSystem() {
    Fixture f;
    f.prefer({"zh-Hant-HK"});
    // A saved "auto" means follow the system, and zh-Hant-HK resolves to the catalogue's zh-HK.
    f.plugins.prefs->m_values.insert(prefkeys::locale, QStringLiteral("auto"));
    HomeShellState s;
    load(s);
    QVERIFY(s._followSystemLocale);
    QCOMPARE(s._activeLocale.code, QStringLiteral("zh-HK"));
}

void TstStartup::localeAndDialect_data() {
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<bool>("cangjie");
    QTest::newRow("hong kong") << QStringList{"zh-HK"} << ""
                               << "zh-HK"
                               << "zh-HK" << true;
    QTest::newRow("english") << QStringList{"en-US"} << ""
                             << "en"
                             << "zh-CN" << false;
    QTest::newRow("no system match ends in english") << QStringList{"nb-NO"} << ""
                                                     << "en"
                                                     << "zh-CN" << false;
    // The address wins over the system even when it names an unknown code: `lang=fr` is not in the
    // catalogue, so start-up takes zh-CN rather than the system's en.
    QTest::newRow("unknown code falls to first entry") << QStringList{"en-US"} << "https://x/?lang=fr"
                                                       << "zh-CN"
                                                       << "zh-CN" << false;
    // zh-TW is not in this catalogue: detection still says zh-TW, start-up takes the first entry.
    QTest::newRow("taiwan missing from catalogue") << QStringList{"zh-Hant-TW"} << ""
                                                   << "zh-CN"
                                                   << "zh-CN" << false;
    QTest::newRow("address language") << QStringList{"en-US"} << "https://x/app/zh-hk/"
                                      << "zh-HK"
                                      << "zh-HK" << true;
    // A `lang` query overrides a zh-HK system.
    QTest::newRow("lang query") << QStringList{"zh-HK"} << "https://x/?lang=en"
                                << "en"
                                << "zh-CN" << false;
}

void TstStartup::localeAndDialect() {
    QFETCH(QStringList, system);
    QFETCH(QString, address);
    Fixture f;
    f.prefer(system);
    WebUrl::setBaseAddress(QUrl(address));
    HomeShellState s;
    // The screen is styled for the language while the corpus still loads: it
    // is known, and the same, before the poems are in.
    QString upcoming;
    // Starts true so that a missing `upcomingLocaleKnown` emission also fails the `!poemsInYet`
    // check.
    bool poemsInYet = true;
    QObject::connect(&s, &HomeShellState::upcomingLocaleKnown, &s, [&] {
        upcoming = s.localeToPrepare().code;
        // Counts the poems as in if the list is filled or loading has already finished.
        poemsInYet = !s._poems.isEmpty() || !s._loading;
    });
    load(s);
    QTEST(s._activeLocale.code, "locale");
    QTEST(upcoming, "locale");
    QVERIFY(!poemsInYet);
    // The upcoming locale is cleared once the load has applied it.
    QVERIFY(!s._upcomingLocale);
    QTEST(s._ttsDialect, "dialect");
    QTEST(s._showCangjie, "cangjie");
}

void TstStartup::routeSelectsThePoem_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("id");
    // Slugs match case-insensitively. An id is accepted in place of a slug, also ignoring case. An
    // unknown slug, or a path without the app segment, leaves the first poem selected.
    QTest::newRow("slug in other case") << "https://velmo.example/app/en/ChunXiao"
                                        << "chunxiao";
    QTest::newRow("id instead of slug") << "https://velmo.example/app/en/deng-gao"
                                        << "Deng-Gao";
    QTest::newRow("unknown slug") << "https://velmo.example/app/en/nothing"
                                  << "jingyesi";
    QTest::newRow("no app segment") << "https://velmo.example/en/chunxiao"
                                    << "jingyesi";
}

void TstStartup::routeSelectsThePoem() {
    QFETCH(QString, address);
    Fixture f;
    WebUrl::setBaseAddress(QUrl(address));
    HomeShellState s;
    load(s);
    QTEST(s.currentPoem()->id, "id");
}

void TstStartup::manifestIsOptional_data() {
    QTest::addColumn<QByteArray>("manifest");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("malformed") << QByteArray("{\"poems\": ");
}

void TstStartup::manifestIsOptional() {
    QFETCH(QByteArray, manifest);
    Fixture f;
    // Removes the Fixture's manifest; the "missing" row leaves it absent, and the "malformed" row
    // writes a truncated one.
    QFile::remove(qEnvironmentVariable("VELMO_ASSETS_DIR") + "/data/audio_manifest.json");
    if (!manifest.isEmpty())
        f.env.writeAsset("data/audio_manifest.json", manifest);
    HomeShellState s;
    load(s);
    QVERIFY(!s._loading);
    QVERIFY(!s._loadError);
    // Neither case sets a load error; the manifest is simply left empty.
    QVERIFY(s._audioManifest.isEmpty());
}

void TstStartup::cachedCorpusIsPreferred() {
    Fixture f;
    HomeShellState s;
    // The cached corpus parses four poems, and only the first has lines, so it replaces the three
    // built-in poems.
    s.hooks.loadCachedPoems = []() -> QCoro::Task<std::optional<QList<Poem>>> {
        co_return parseCorpus(
            R"([{"id": "a", "linesSc": ["春江潮水连海平"]}, {"id": "b"}, {"id": "c"}, {"id": "d"}])")
            .poems;
    };
    // With a cached corpus, the version comes from this hook rather than "bundled".
    s.hooks.savedCorpusVersion = [] { return QStringLiteral("2026.12"); };
    QStringList synced;
    s.hooks.syncPageIdentity = [&](const Poem& p, const LocaleItem&) { synced << p.id; };
    QCoro::waitFor(s._loadData());
    QCOMPARE(s._poems.size(), 4);
    QCOMPARE(s._corpusVersion, QStringLiteral("2026.12"));
    test::waitOutCorpusCheck(s);
    // The page identity is synced exactly once, for the first cached poem.
    QCOMPARE(synced, QStringList{"a"});
    // The phrase is the first two characters of poem a's first line.
    QCOMPARE(s._inspectedPhrase, QStringLiteral("春江"));
}

namespace {
// Builds a JSON array of minimal poems whose slug and title equal the id. A comma is prefixed once
// the array holds more than its opening bracket: for {"a", "b"}, "a" gets no comma and "b" gets
// one. The `*` dereference assumes the JSON parses.
QList<Poem> poemsNamed(const QStringList& ids) {
    QByteArray json = "[";
    for (const QString& id : ids)
        json +=
            QStringLiteral(R"(%1{"id": "%2", "slug": "%2", "titleSc": "%2", "linesSc": ["春江潮水连海平"]})")
                .arg(json.size() > 1 ? QStringLiteral(",") : QString(), id)
                .toUtf8();
    return *parseCorpus(json + "]").poems;
}
} // namespace

void TstStartup::largeCorpusShowsItsHeadFirst_data() {
    QTest::addColumn<QString>("address");      // the start address
    QTest::addColumn<QString>("onFirstFrame"); // "row:N" picks a library row, "link:ID" opens a poem link
    QTest::addColumn<bool>("wholeUsable");     // else the rest of the cache turns out broken
    QTest::addColumn<bool>("headShown");       // the first frame showed the head alone
    QTest::addColumn<int>("poems");            // once whole
    QTest::addColumn<QString>("current");      // once whole
    QTest::newRow("the poem picked stays") << ""
                                           << "row:1" << true << true << 5 << "b";
    QTest::newRow("a link beyond the head opens once whole") << ""
                                                             << "link:e" << true << true << 5 << "e";
    QTest::newRow("an address beyond the head waits for the whole") << "https://velmo.example/app/en/d"
                                                                    << "" << true << false << 5 << "d";
    QTest::newRow("a broken rest falls back to the built-in corpus")
        << ""
        << "" << false << true << 3 << "jingyesi";
}

void TstStartup::largeCorpusShowsItsHeadFirst() {
    QFETCH(QString, address);
    QFETCH(QString, onFirstFrame);
    QFETCH(bool, wholeUsable);
    QFETCH(bool, headShown);
    QFETCH(int, poems);
    QFETCH(QString, current);
    Fixture f;
    WebUrl::setBaseAddress(QUrl(address));
    HomeShellState s;
    // The head holds two poems and the whole holds five; the head is a prefix of the whole.
    s.hooks.loadCachedHead = []() -> QCoro::Task<std::optional<QList<Poem>>> {
        co_return poemsNamed({"a", "b"});
    };
    s.hooks.loadCachedPoems = [wholeUsable]() -> QCoro::Task<std::optional<QList<Poem>>> {
        if (!wholeUsable)
            co_return std::nullopt;
        co_return poemsNamed({"a", "b", "c", "d", "e"});
    };
    QList<int> widgetSyncs;
    // Records the list size of each daily-widget sync, so the test can check it ran once on the
    // final list.
    s.hooks.syncDailyWidget = [&](const QList<Poem>& list, const LocaleItem&, VelmoSkin) {
        widgetSyncs << int(list.size());
    };
    int firstFramePoems = -1;
    bool incompleteAtFirstFrame = false, checkingAtFirstFrame = false;
    // The first `loaded` emission is the first frame; the row or link action runs inside it, while
    // only the head may be present.
    connect(&s, &HomeShellState::loaded, this, [&] {
        firstFramePoems = int(s._poems.size());
        incompleteAtFirstFrame = s._corpusIncomplete;
        checkingAtFirstFrame = s._corpusChecking;
        if (onFirstFrame.startsWith("row:"))
            s.selectLibraryRow(onFirstFrame.mid(4).toInt());
        else if (onFirstFrame.startsWith("link:"))
            s._openPoemBySlug(onFirstFrame.mid(5));
    });
    load(s);
    // A head-first frame shows 2 poems; otherwise the first frame already has all 5.
    QCOMPARE(firstFramePoems, headShown ? 2 : 5);
    QCOMPARE(incompleteAtFirstFrame, headShown);
    // No update check compares a count of the head with the service's.
    QCOMPARE(checkingAtFirstFrame, headShown);
    QVERIFY(!s._corpusIncomplete);
    QCOMPARE(s._poems.size(), poems);
    QCOMPARE(s.currentPoem()->id, current);
    // The poem of the day is picked once, from the whole.
    QCOMPARE(widgetSyncs, QList<int>{poems});
}

void TstStartup::handOverEvenWithoutLines_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("inspected"); // "" when the inspector stays empty
    // In the zh-hk row, chunxiao has only simplified lines, so the traditional script has nothing
    // to inspect, yet the poem is still handed over.
    QTest::newRow("first poem has lines") << "https://velmo.example/app/zh-cn/jingyesi"
                                          << "jingyesi"
                                          << "床";
    QTest::newRow("first poem has none") << "https://velmo.example/app/zh-cn/denggao"
                                         << "Deng-Gao"
                                         << "";
    QTest::newRow("none in this script") << "https://velmo.example/app/zh-hk/chunxiao"
                                         << "chunxiao"
                                         << "";
}

void TstStartup::handOverEvenWithoutLines() {
    QFETCH(QString, address);
    QFETCH(QString, id);
    QFETCH(QString, inspected);
    Fixture f;
    WebUrl::setBaseAddress(QUrl(address));
    HomeShellState s;
    QStringList identities;
    int widgetSyncs = 0;
    s.hooks.syncPageIdentity = [&](const Poem& p, const LocaleItem&) { identities << p.id; };
    s.hooks.syncDailyWidget = [&](const QList<Poem>& poems, const LocaleItem&, VelmoSkin) {
        // The widget always receives the whole three-poem corpus, whichever poem is current.
        QCOMPARE(poems.size(), 3);
        ++widgetSyncs;
    };
    load(s);
    QCOMPARE(s.currentPoem()->id, id);
    // The page identity is sent exactly once for the routed poem, even when it has no lines.
    QCOMPARE(identities, QStringList{id});
    QCOMPARE(widgetSyncs, 1);
    QCOMPARE(s._inspectedChar ? s._inspectedChar->character : QString(), inspected);
}

void TstStartup::brokenAssetsShowWhatFailed_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<QString>("reason");
    // Each reason is a fragment that must appear in the error text: a file name for missing or
    // unreadable files, and a description for bad content.
    QTest::newRow("corpus missing") << "data/poems_corpus.json" << QByteArray() << "poems_corpus.json";
    QTest::newRow("corpus malformed") << "data/poems_corpus.json" << QByteArray(R"([{"id": "a", "form": 3}])")
                                      << "\"form\" has the wrong type";
    QTest::newRow("corpus empty") << "data/poems_corpus.json" << QByteArray("[]") << "holds no poems";
    QTest::newRow("lexicon malformed") << "data/char_lexicon.json" << QByteArray("[]") << "char_lexicon.json";
    QTest::newRow("catalogue missing") << "i18n/locales_30.json" << QByteArray() << "locales_30.json";
    QTest::newRow("catalogue empty") << "i18n/locales_30.json" << QByteArray("[]") << "no languages";
}

void TstStartup::brokenAssetsShowWhatFailed() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    Fixture f;
    const QString path = qEnvironmentVariable("VELMO_ASSETS_DIR") + "/" + file;
    // Removes the Fixture's copy first; an empty content column leaves the file missing.
    QFile::remove(path);
    if (!content.isEmpty())
        f.env.writeAsset(file, content);
    // The same whether the host read the assets ahead of the load or not.
    for (const bool prefetched : {false, true}) {
        if (prefetched)
            startStartupPrefetch();
        HomeShellState s;
        QSignalSpy loaded(&s, &HomeShellState::loaded);
        load(s);
        // `loaded` still fires exactly once on failure, so the screen can leave the loading
        // layout.
        QCOMPARE(loaded.count(), 1);
        QVERIFY(s._loadError);
        QVERIFY2(s._loadError->contains(reason), qPrintable(*s._loadError));
        // A failed load shows the failed layout whatever the width.
        QCOMPARE(s.layoutFor(1440), ShellLayout::failed);
    }
}

void TstStartup::layoutByWidth() {
    Fixture f;
    HomeShellState s;
    // Before loading, the layout is `loading` regardless of width.
    QCOMPARE(s.layoutFor(1440), ShellLayout::loading);
    load(s);
    // The split sits at 900: 899 is narrow and 900 is desktop.
    QCOMPARE(s.layoutFor(899), ShellLayout::narrow);
    QCOMPARE(s.layoutFor(900), ShellLayout::desktop);
    s._miniMode = true;
    // Mini mode overrides the width.
    QCOMPARE(s.layoutFor(1440), ShellLayout::mini);
}

void TstStartup::disposedScreenIgnoresResults() {
    Fixture f;
    HomeShellState s;
    int syncs = 0;
    s.hooks.syncPageIdentity = [&](const Poem&, const LocaleItem&) { ++syncs; };
    // The screen goes away while start-up waits for the cached corpus.
    s.hooks.loadCachedPoems = [&s]() -> QCoro::Task<std::optional<QList<Poem>>> {
        // Disposes the state mid-load, so the load resumes on a disposed screen.
        s.dispose();
        co_return std::nullopt;
    };
    load(s);
    // The disposed state keeps `_loading` set and applies no poems or page identity.
    QVERIFY(s._loading);
    QVERIFY(s._poems.isEmpty());
    QCOMPARE(syncs, 0);
}

void TstStartup::prefetchServesTheFirstLoad() {
    Fixture f;
    // Started before the state exists, so the load takes the prefetched corpus and lexicon instead
    // of reading them itself.
    startStartupPrefetch();
    HomeShellState s;
    load(s);
    QVERIFY(!s._loadError);
    QCOMPARE(s._poems.size(), 3);
    // Both lexicon entries arrive through the prefetch.
    QCOMPARE(s._lexicon.size(), 2);
    QCOMPARE(s._inspectedChar ? s._inspectedChar->character : QString(), QStringLiteral("床"));
    // Taken once: a later load reads for itself.
    QVERIFY(!takeCorpusPrefetch());
    QVERIFY(!takeLexiconPrefetch());
}

void TstStartup::prefetchLeavesACachedCorpusUnparsed() {
    Fixture f;
    // Writes a one-poem corpus to the cache path before the prefetch starts.
    const QString cache = corpusCachePath();
    QVERIFY(QDir().mkpath(QFileInfo(cache).path()));
    QFile file(cache);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id": "a", "slug": "chunjianghuayueye", "titleSc": "春江花月夜", "authorSc": "张若虚",
                    "linesSc": ["春江潮水连海平，海上明月共潮生。", "滟滟随波千万里，何处春江无月明。"]}])");
    file.close();
    startStartupPrefetch();
    std::optional<QFuture<PrefetchedCorpus>> corpus = takeCorpusPrefetch();
    QVERIFY(corpus);
    corpus->waitForFinished();
    // The built-in corpus is read as the fallback, but the cached one is what shows.
    QVERIFY(corpus->result().data.bytes);
    // With a cache present, the built-in bytes are read but not parsed.
    QVERIFY(!corpus->result().parsed);
    HomeShellState s;
    load(s);
    // The load shows the cached poem, not the three built-in ones.
    QCOMPARE(s._poems.size(), 1);
    QCOMPARE(s._poems.first().id, QStringLiteral("a"));

    // Without the cache file, the prefetch parses the built-in corpus itself.
    QVERIFY(file.remove());
    startStartupPrefetch();
    corpus = takeCorpusPrefetch();
    QVERIFY(corpus);
    corpus->waitForFinished();
    QVERIFY(corpus->result().parsed && corpus->result().parsed->poems);
    QCOMPARE(corpus->result().parsed->poems->size(), 3);
    // Takes and waits for the lexicon prefetch as well, so none is left pending when the test
    // ends.
    takeLexiconPrefetch()->waitForFinished();
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
