/*
 * Tests HomeShellState's window-facing behaviour: mini mode and pinning over one host channel,
 * poem stepping and page titles sent over another, opening poems by slug, and settings requests
 * coming from the host. Most tests skip the real load: `ready()` fills a state by hand with four
 * poems and a locale. FakeHostChannel plays the host, recording each call so tests can compare
 * methods and arguments. Fresh FakePlugins are created before every test function and destroyed
 * after it, so registrations never carry between tests.
 */
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/web_url.h"
#include "engine/method_channel.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/temp_env.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using engine::MethodResult;

namespace {

// The slug defaults to the id. The title is "T-" plus the id, so `titled()` can recover the poem
// from a page title. Every poem shares one line, so the inspected phrase is 床前 for any of them.
Poem poem(const QString& id, const QString& slug = {}) {
    Poem p;
    p.id = id;
    p.slug = slug.isEmpty() ? id : slug;
    p.titleSc = QStringLiteral("T-") + id;
    p.authorSc = QStringLiteral("李白");
    p.dynastySc = QStringLiteral("唐五代");
    p.form = QStringLiteral("唐诗");
    p.linesSc = {QStringLiteral("床前明月光，疑是地上霜。")};
    return p;
}

// Locales whose code starts with "zh" get the Chinese app name; this name ends every page title.
LocaleItem locale(const QString& code) {
    LocaleItem l;
    l.code = code;
    l.slug = code.toLower();
    l.appName = code.startsWith(QLatin1String("zh")) ? QStringLiteral("青吟阁") : QStringLiteral("Velmo");
    return l;
}

// A screen that finished starting with poems a, b, c, d.
void ready(HomeShellState& s, const QString& code = QStringLiteral("en")) {
    // b and Deng-Gao carry slugs that differ from their ids, so lookups by slug, by id and with
    // mixed case can all be tested.
    s._poems = {poem("a"), poem("b", "Bee-Slug"), poem("c"), poem("Deng-Gao", "denggao")};
    s._searchIndex = HomeShellState::_buildSearchIndex(s._poems);
    s._activeLocale = locale(code);
    // Clearing `_loading` marks the state as loaded, which makes handlers such as `openSettings`
    // act.
    s._loading = false;
    // The first poem's notes count as asked for, so no notes fetch adds renders here.
    s._notesRequestKey = s._poems.first().slug + QLatin1Char('|') + code;
}

// The poem a page title names (titles start with the poem's title).
QString titled(const QString& title) {
    // Takes the text before the first " · " and drops the two-character "T-" prefix: "T-c · Tang ·
    // …" gives "c".
    return title.section(QStringLiteral(" · "), 0, 0).mid(2);
}

} // namespace

class TstWindowState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Held in a `std::optional` so each test gets a new FakePlugins, whose destructor clears the
    // registry in cleanup.
    void init() { m_plugins.emplace(); }
    void cleanup() { m_plugins.reset(); }
    void miniModeArguments();
    void unpinnedStateIsReused();
    void hostFailureKeepsTheMode();
    void stepping_data();
    void stepping();
    void pageTitle_data();
    void pageTitle();
    void englishNotesTitleEqualToCorpusIsUsedOnce();
    void openPoemBySlug_data();
    void openPoemBySlug();
    void settingsOnlyWhenShownAndLoaded();
    void startupSendsThePageTitle();

private:
    std::optional<test::FakePlugins> m_plugins;
};

void TstWindowState::miniModeArguments() {
    test::FakeHostChannel host("velmo/window");
    HomeShellState s;
    ready(s);
    QSignalSpy changed(&s, &HomeShellState::changed);
    QCoro::waitFor(s._toggleMiniWindowMode(true));
    QVERIFY(s._miniMode);
    QCOMPARE(changed.count(), 1);
    QCoro::waitFor(s._toggleMiniWindowMode(false));
    QVERIFY(!s._miniMode);
    QCOMPARE(host.calls.size(), 2);
    QCOMPARE(host.calls[0].arguments.toMap(),
             (QVariantMap{{"mini", true}, {"alwaysOnTop", true}, {"width", 360}, {"height", 230}}));
    QCOMPARE(host.calls[1].arguments.toMap(),
             (QVariantMap{{"mini", false}, {"alwaysOnTop", false}, {"width", 360}, {"height", 230}}));
}

void TstWindowState::unpinnedStateIsReused() {
    test::FakeHostChannel host("velmo/window");
    HomeShellState s;
    ready(s);
    QCoro::waitFor(s._toggleMiniWindowMode(true));
    // Unpinning while in mini mode sends a separate `setAlwaysOnTop` call as the second host call.
    QCoro::waitFor(s._toggleMiniPinned());
    QVERIFY(!s._miniPinned);
    QCOMPARE(host.calls[1].method, "setAlwaysOnTop");
    QCOMPARE(host.calls[1].arguments.toMap(), (QVariantMap{{"alwaysOnTop", false}}));
    QCoro::waitFor(s._toggleMiniWindowMode(false));
    QCoro::waitFor(s._toggleMiniWindowMode(true));
    // The calls are: enter, unpin, leave, enter again. The fourth call (index 3) re-enters
    // unpinned, so the choice is kept across mini sessions.
    QCOMPARE(host.calls[3].arguments.toMap().value("alwaysOnTop"), QVariant(false));
}

void TstWindowState::hostFailureKeepsTheMode() {
    test::FakeHostChannel host("velmo/window");
    // The host answers every call with not-implemented; the state still records the mode change.
    host.answer = MethodResult::notImplemented();
    HomeShellState s;
    ready(s);
    QCoro::waitFor(s._toggleMiniWindowMode(true));
    QVERIFY(s._miniMode);
    QCoro::waitFor(s._toggleMiniPinned());
    QVERIFY(!s._miniPinned);
}

void TstWindowState::stepping_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selected"); // index into the corpus a, b, c, Deng-Gao
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("expected");
    const QStringList all{"a", "b", "c", "Deng-Gao"};
    QTest::newRow("next") << all << 1 << 1 << "c";
    QTest::newRow("next on the last wraps") << all << 3 << 1 << "a";
    QTest::newRow("previous on the first wraps") << all << 0 << -1 << "Deng-Gao";
    // When the selected poem a is not in the given list, stepping next lands on c and stepping
    // previous lands on Deng-Gao. A one-poem list stays on c in both directions.
    QTest::newRow("not in list, next") << QStringList{"b", "c", "Deng-Gao"} << 0 << 1 << "c";
    QTest::newRow("not in list, previous") << QStringList{"b", "c", "Deng-Gao"} << 0 << -1 << "Deng-Gao";
    QTest::newRow("one poem, next") << QStringList{"c"} << 2 << 1 << "c";
    QTest::newRow("one poem, previous") << QStringList{"c"} << 2 << -1 << "c";
}

void TstWindowState::stepping() {
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QFETCH(int, delta);
    test::FakeHostChannel titles("inc.norvex.velmo/window");
    HomeShellState s;
    ready(s);
    // Selection is set directly, and the given list is mapped from ids to the state's poems via
    // `findPoemByKey`.
    s._selectedIndex = selected;
    QList<Poem> given;
    for (const QString& id : list)
        given << s._poems[findPoemByKey(s._poems, id)];
    s.stepPoem(delta, given);
    // The title arrives over the channel, so QTRY polls the event loop until the call shows up.
    QTRY_COMPARE(titles.calls.size(), 1);
    QTEST(titled(titles.textArguments().first()), "expected");
}

void TstWindowState::pageTitle_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("notesTitle");
    QTest::addColumn<QString>("notesAuthor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no notes") << "en"
                              << ""
                              << ""
                              << "T-a · Tang · 李白 · Tang Poetry — Velmo";
    // An English notes title goes first, with the corpus title in parentheses after it, and the
    // notes author replaces the corpus author. For en, the dynasty 唐五代 reads "Tang" and the form
    // 唐诗 reads "Tang Poetry".
    QTest::newRow("english notes title") << "en"
                                         << "Night Thoughts"
                                         << "Li Bai"
                                         << "Night Thoughts (T-a) · Tang · Li Bai · Tang Poetry — Velmo";
    QTest::newRow("chinese takes the notes title") << "zh-CN"
                                                   << "静夜思"
                                                   << ""
                                                   << "静夜思 · 唐五代 · 李白 · 唐诗 — 青吟阁";
}

void TstWindowState::pageTitle() {
    QFETCH(QString, code);
    QFETCH(QString, notesTitle);
    QFETCH(QString, notesAuthor);
    HomeShellState s;
    ready(s, code);
    // Returns a heading only for poem a in the row's own locale, and returns nothing for the "no
    // notes" row.
    s.hooks.cachedNotesHeading = [&](const QString& slug,
                                     const QString& c) -> std::optional<CachedNotesHeading> {
        if (notesTitle.isEmpty() || slug != "a" || c != code)
            return std::nullopt;
        return CachedNotesHeading{notesTitle, notesAuthor};
    };
    QTEST(s._pageTitleFor(s._poems[0], s._activeLocale), "expected");
}

void TstWindowState::englishNotesTitleEqualToCorpusIsUsedOnce() {
    test::FakeHostChannel titles("inc.norvex.velmo/window");
    HomeShellState s;
    ready(s);
    s.hooks.cachedNotesHeading = [](const QString&, const QString&) {
        return std::optional(CachedNotesHeading{QStringLiteral("T-a"), QString()});
    };
    // Calls the sync directly; when the notes title equals the corpus title "T-a", it appears only
    // once, with no parenthesised copy.
    s._syncPageIdentity(s._poems[0], s._activeLocale);
    QTRY_COMPARE(titles.calls.size(), 1);
    QCOMPARE(titles.textArguments().first(), "T-a · Tang · 李白 · Tang Poetry — Velmo");
}

void TstWindowState::openPoemBySlug_data() {
    QTest::addColumn<QString>("slug");
    QTest::addColumn<int>("expectedIndex"); // -1: nothing happens
    QTest::newRow("slug") << "c" << 2;
    QTest::newRow("slug in capitals") << "BEE-SLUG" << 1;
    // The slug is trimmed, and ids and slugs are matched case-insensitively. An unknown slug or an
    // unresolved link changes nothing.
    QTest::newRow("id instead of slug") << "deng-gao" << 3;
    QTest::newRow("padded") << "  denggao " << 3;
    QTest::newRow("unknown") << "nowhere" << -1;
    QTest::newRow("link that did not resolve") << "velmo://poem" << -1;
}

void TstWindowState::openPoemBySlug() {
    QFETCH(QString, slug);
    QFETCH(int, expectedIndex);
    HomeShellState s;
    ready(s);
    // Starting on tab 2 shows that a successful open switches back to tab 0.
    s._mobileTab = 2;
    QSignalSpy changed(&s, &HomeShellState::changed);
    s._openPoemBySlug(slug);
    if (expectedIndex < 0) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(s._selectedIndex, 0);
        QCOMPARE(s._mobileTab, 2);
        return;
    }
    QCOMPARE(s._selectedIndex, expectedIndex);
    QCOMPARE(s._mobileTab, 0);
    QCOMPARE(s._inspectedPhrase, "床前");
}

void TstWindowState::settingsOnlyWhenShownAndLoaded() {
    // Plays the host invoking `openSettings` on the title channel.
    const engine::MethodChannel fromHost("inc.norvex.velmo/window", &engine::BinaryMessenger::hostEnd());
    HomeShellState s;
    QSignalSpy asked(&s, &HomeShellState::settingsRequested);
    QCoro::waitFor(fromHost.invoke("openSettings"));
    // The request is ignored while loading, handled once the state is ready, and ignored again
    // after dispose.
    QCOMPARE(asked.count(), 0); // still loading
    ready(s);
    QCoro::waitFor(fromHost.invoke("openSettings"));
    QCOMPARE(asked.count(), 1);
    s.dispose();
    QCoro::waitFor(fromHost.invoke("openSettings"));
    QCOMPARE(asked.count(), 1);
}

void TstWindowState::startupSendsThePageTitle() {
    test::TempEnv env;
    // Writes its own assets instead of using a Fixture, since `m_plugins` already provides the
    // plugins.
    env.useOwnAssets();
    env.writeAsset("data/poems_corpus.json",
                   R"([{"id": "jingyesi", "titleSc": "静夜思", "authorSc": "李白", "dynastySc": "唐五代",
                       "form": "唐诗", "linesSc": ["床前明月光，疑是地上霜。"]}])");
    env.writeAsset("data/char_lexicon.json", "{}");
    env.writeAsset("i18n/locales_30.json", R"([{"code": "zh-CN", "slug": "zh-cn", "appName": "青吟阁"}])");
    WebUrl::setBaseAddress(QUrl());
    test::FakeHostChannel titles("inc.norvex.velmo/window");
    test::FakeHostChannel widget("velmo/widget");
    HomeShellState s;
    test::loadState(s, env);
    QTRY_COMPARE(titles.calls.size(), 1);
    QCOMPARE(titles.textArguments().first(), "静夜思 · 唐五代 · 李白 · 唐诗 — 青吟阁");
    // The widget channel gets `updateWidget` first, then `getInitialDeepLink`.
    QTRY_COMPARE(widget.calls.size(), 2);
    QCOMPARE(widget.calls[0].method, "updateWidget");
    QCOMPARE(widget.calls[1].method, "getInitialDeepLink"); // the listener starts after the re-render
}

QTEST_GUILESS_MAIN(TstWindowState)
#include "tst_window_state.moc"
