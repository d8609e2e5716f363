#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/web_url.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velmo;
using namespace std::chrono_literals;
using test::TestHttpServer;
using test::TestResponse;

namespace {

const QByteArray kCorpus = R"([
  {"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "linesSc": ["床前明月光，疑是地上霜。"]},
  {"id": "chunxiao", "slug": "chunxiao", "titleSc": "春晓", "linesSc": ["春眠不觉晓，处处闻啼鸟。"]}
])";
const QByteArray kCatalogue = R"([{"code": "en", "slug": "en"}, {"code": "zh-CN", "slug": "zh-cn"}])";
const QString kPath = QStringLiteral("/api/poem-notes");

QByteArray notesJson(const QString& title) {
    return QStringLiteral(R"({"title": "%1", "translation": "T"})").arg(title).toUtf8();
}

// A started main screen over two poems, with the service on a loopback server.
struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    TestHttpServer server;
    PoemNotesService notes;
    HomeShellState state;
    QStringList pageIdentities; // poem ids, in the order they were sent

    Fixture() {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", "{}");
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
        WebUrl::setBaseAddress(QUrl());
        plugins.platform->locales = {"en-US"};
        notes.setFetchLimits(FetchLimits{2s, 2s, 5s});
        state.setNotesService(&notes);
        state.hooks.syncPageIdentity = [this](const Poem& p, const LocaleItem&) { pageIdentities << p.id; };
    }
    void route(TestResponse response) { server.route(kPath, std::move(response)); }
    void start() { QCoro::waitFor(state._loadData()); }
    void select(int index) {
        state._selectedIndex = index;
        Q_EMIT state.changed();
    }
    QStringList askedSlugs() const {
        QStringList out;
        for (const auto& r : server.requestsTo(kPath))
            out << r.queryValue("slug") + "|" + r.queryValue("lang");
        return out;
    }
};

} // namespace

class TstNotesOnScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void currentPoemIsFetchedAfterTheFrame() {
        Fixture f;
        f.route(TestResponse::json(notesJson("Quiet Night Thoughts")));
        QList<bool> loadingSeen;
        QObject::connect(&f.state, &HomeShellState::changed, &f.state,
                         [&f, &loadingSeen] { loadingSeen << f.state._notesLoading; });
        f.start();
        QCOMPARE(f.state._notesRequestKey, std::optional<QString>("jingyesi|en"));
        QTRY_VERIFY(f.notes.getCachedSync("jingyesi", "en"));
        QTRY_VERIFY(!f.state._notesLoading);
        QVERIFY(loadingSeen.contains(true)); // the busy state was shown
        QCOMPARE(f.askedSlugs(), QStringList{"jingyesi|en"});
        // Start-up sends the page identity once; the fetched title sends it again,
        // and the page title now carries it.
        QCOMPARE(f.pageIdentities, (QStringList{"jingyesi", "jingyesi"}));
        QVERIFY(f.state._pageTitleFor(*f.state.currentPoem(), f.state._activeLocale)
                    .contains(QStringLiteral("Quiet Night Thoughts")));
    }

    void noTitleNoSecondPageIdentity() {
        Fixture f;
        f.route(TestResponse::json(notesJson("")));
        f.start();
        QTRY_VERIFY(f.notes.getCachedSync("jingyesi", "en"));
        QTRY_VERIFY(!f.state._notesLoading);
        QCOMPARE(f.pageIdentities, QStringList{"jingyesi"});
    }

    void actsOncePerPoemAndLanguage() {
        Fixture f;
        f.route(TestResponse::withStatus(404));
        f.start();
        QTRY_COMPARE(f.server.countTo(kPath), 1);
        QTRY_VERIFY(!f.state._notesLoading);
        // More renders of the same poem do not retry the failed fetch ...
        Q_EMIT f.state.changed();
        Q_EMIT f.state.changed();
        QTest::qWait(50);
        QCOMPARE(f.server.countTo(kPath), 1);
        // ... coming back to it after another poem does.
        f.select(1);
        QTRY_COMPARE(f.server.countTo(kPath), 2);
        f.select(0);
        QTRY_COMPARE(f.server.countTo(kPath), 3);
        QCOMPARE(f.askedSlugs(), (QStringList{"jingyesi|en", "chunxiao|en", "jingyesi|en"}));
    }

    void quickSwitchFetchesOnlyWhereTheUserStays() {
        Fixture f;
        f.route(TestResponse::json(notesJson("x")));
        f.start();
        QTRY_VERIFY(f.notes.getCachedSync("jingyesi", "en"));
        // Passing over a poem within one frame asks nothing for it.
        f.select(1);
        f.select(0);
        QTest::qWait(50);
        QCOMPARE(f.askedSlugs(), QStringList{"jingyesi|en"});
        // Staying on it does, once, however often the screen is drawn.
        f.select(1);
        f.select(0);
        f.select(1);
        Q_EMIT f.state.changed();
        QTRY_VERIFY(f.notes.getCachedSync("chunxiao", "en"));
        QTRY_VERIFY(!f.state._notesLoading);
        QCOMPARE(f.askedSlugs(), (QStringList{"jingyesi|en", "chunxiao|en"}));
    }

    // The service the app starts with it may not be listening when the first
    // poem asks: a fetch nothing answered is tried again while the poem stays,
    // quietly, and the notes still arrive. An answer, even "none", is final.
    void unansweredFetchIsTriedAgain() {
        Fixture f;
        int asked = 0;
        TestResponse silence;
        silence.hangUp = true;
        f.server.route(kPath, [&](const test::RecordedRequest&) {
            return ++asked < 3 ? silence : TestResponse::json(notesJson("Quiet Night Thoughts"));
        });
        QList<bool> loadingSeen;
        QObject::connect(&f.state, &HomeShellState::changed, &f.state,
                         [&f, &loadingSeen] { loadingSeen << f.state._notesLoading; });
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.notes.getCachedSync("jingyesi", "en"), 5000);
        QCOMPARE(asked, 3);
        QTRY_VERIFY(!f.state._notesLoading);
        int busyShown = 0; // times the busy state came on: once, not at every try
        for (qsizetype i = 0; i < loadingSeen.size(); ++i)
            busyShown += loadingSeen[i] && (i == 0 || !loadingSeen[i - 1]);
        QCOMPARE(busyShown, 1);
        QCOMPARE(f.pageIdentities.value(0), QStringLiteral("jingyesi"));
        QTRY_COMPARE(f.pageIdentities.size(), 2); // the window title takes the fetched title

        // Another poem, answered "none": asked once only.
        f.route(TestResponse::withStatus(404));
        f.select(1);
        QTRY_COMPARE(f.server.countTo(kPath), 4);
        QTest::qWait(800);
        QCOMPARE(f.server.countTo(kPath), 4);
    }

    void cachedNotesNeedNoFetch() {
        Fixture f;
        f.route(TestResponse::json(notesJson("x")));
        f.start();
        QTRY_VERIFY(f.notes.getCachedSync("jingyesi", "en"));
        QTRY_VERIFY(!f.state._notesLoading);
        f.select(1);
        QTRY_VERIFY(f.notes.getCachedSync("chunxiao", "en"));
        QTRY_VERIFY(!f.state._notesLoading);
        QSignalSpy changed(&f.state, &HomeShellState::changed);
        f.select(0);
        QTest::qWait(50);
        QCOMPARE(changed.count(), 1); // only our own render: no busy state
        QCOMPARE(f.server.countTo(kPath), 2);
    }

    void resultForAPoemLeftBehindOnlyFillsTheCache() {
        Fixture f;
        TestResponse held = TestResponse::json(notesJson("Quiet Night Thoughts"));
        held.hold = true;
        f.route(held);
        f.start();
        QTRY_COMPARE(f.server.heldCount(), 1);
        QVERIFY(f.state._notesLoading);
        f.route(TestResponse::withStatus(404));
        f.select(1);
        QTRY_COMPARE(f.server.countTo(kPath), 2);
        QTRY_VERIFY(!f.state._notesLoading); // the second poem's fetch ended
        f.state._notesLoading = true;        // mark it, to see the old fetch leave it alone
        f.server.release();
        QTRY_VERIFY(f.notes.getCachedSync("jingyesi", "en"));
        QTest::qWait(20);
        QVERIFY(f.state._notesLoading);
        QCOMPARE(f.pageIdentities, QStringList{"jingyesi"});
    }

    void disposedScreenStaysQuiet() {
        Fixture f;
        TestResponse held = TestResponse::json(notesJson("t"));
        held.hold = true;
        f.route(held);
        f.start();
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.state.dispose();
        QSignalSpy changed(&f.state, &HomeShellState::changed);
        f.server.release();
        QTRY_VERIFY(f.notes.getCachedSync("jingyesi", "en"));
        QTest::qWait(20);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.pageIdentities, QStringList{"jingyesi"});
    }
};

QTEST_GUILESS_MAIN(TstNotesOnScreen)
#include "tst_notes_on_screen.moc"
