/*
 * Tests the compact poem window against a hand-filled state. ready() fills HomeShellState with
 * three poems of six, one and two lines and a locale; each test then builds a MiniPoetryWindow on
 * that state, calls refresh() to fill it, and clicks its buttons or measures its labels. init and
 * cleanup create a fresh set of fake plugins before each test and destroy it afterwards. The
 * read-aloud test adds a local HTTP server for speech and a scripted audio player, and waits for
 * cache file work before it returns. Title, byline and poem lines are FitLabel widgets, and the
 * tests compare their shown text and font with fixed sizes.
 */
#include "app/core/utils/tts_disk_cache_io.h"
#include "app/ui/home_shell.h"
#include "app/ui/mini/mini_poetry_window.h"
#include "tests/support/fakes.h"
#include "tests/support/scripted_audio_player.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace velmo;

namespace {

// Builds a poem whose id also serves as its slug, with a title made from the id and the given
// number of numbered lines. The Taiwan lines and title are copies of the simplified ones.
Poem poem(const QString& id, int lines) {
    Poem p;
    p.id = id;
    p.slug = id;
    p.titleSc = QStringLiteral("题") + id;
    p.authorSc = QStringLiteral("李白");
    p.dynastySc = QStringLiteral("唐五代");
    QStringList texts;
    for (int i = 0; i < lines; ++i)
        texts << QStringLiteral("第%1行诗句，").arg(i + 1);
    p.linesSc = texts;
    p.linesTw = p.linesSc;
    p.titleTw = p.titleSc;
    return p;
}

// Fills the state the way a finished load would leave it: poems a, b and c, a search index built
// from them, and a locale whose app name is Chinese for any code starting with zh. It also clears
// _loading.
void ready(HomeShellState& s, const QString& code) {
    s._poems = {poem("a", 6), poem("b", 1), poem("c", 2)};
    // The index is built from _poems. The later test that edits _poems rebuilds it the same way.
    s._searchIndex = HomeShellState::_buildSearchIndex(s._poems);
    s._activeLocale.code = code;
    s._activeLocale.appName =
        code.startsWith(QLatin1String("zh")) ? QStringLiteral("青吟阁") : QStringLiteral("Velmo");
    s._loading = false;
}

// Finds a named child or aborts the whole run with qFatal, so a missing widget fails loudly
// instead of being used as null.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no %s", name);
    return c;
}

} // namespace

class TstMiniWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fresh set of fake plugins for every test function and data row, so nothing registered in
    // one test carries into the next.
    void init() { m_plugins.emplace(); }
    void cleanup() { m_plugins.reset(); }
    void texts_data();
    void texts();
    void pinFollowsTheState();
    void stepButtonsWalkTheList();
    void stepArrowsPointOutwardWhenMirrored();
    void expandLeavesMiniMode();
    void shellShowsTheMiniWindowInMiniMode();
    void readControlFollowsTheController();
    void titleAndBylineAreCutLinesShrink();
    void longPoemShowsItGoesOn_data();
    void longPoemShowsItGoesOn();

private:
    // Held in an optional so the plugins can be built in init and torn down in cleanup, rather
    // than living as long as the test object.
    std::optional<test::FakePlugins> m_plugins;
};

// Each row gives a locale code and the expected tooltips and read label. zh-TW keeps the
// simplified tooltips but gets a traditional read label.
void TstMiniWindow::texts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("unpin");
    QTest::addColumn<QString>("expand");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("read");
    QTest::newRow("chinese") << "zh-CN"
                             << "取消置顶"
                             << "还原完整窗口"
                             << "上一首"
                             << "朗读全诗";
    QTest::newRow("traditional is chinese too") << "zh-TW"
                                                << "取消置顶"
                                                << "还原完整窗口"
                                                << "上一首"
                                                << "朗讀全詩";
    QTest::newRow("english") << "en"
                             << "Unpin"
                             << "Expand Window"
                             << "Previous"
                             << "Read Poem";
}

void TstMiniWindow::texts() {
    QFETCH(QString, code);
    HomeShellState s;
    ready(s, code);
    MiniPoetryWindow w(s);
    w.resize(360, 230);
    w.refresh();
    QTEST(child<QToolButton>(w, "miniPin")->toolTip(), "unpin");
    QTEST(child<QToolButton>(w, "miniExpand")->toolTip(), "expand");
    QTEST(child<QToolButton>(w, "miniPrevious")->toolTip(), "previous");
    auto* read = child<QPushButton>(w, "miniRead");
    QTEST(read->text(), "read");
    QVERIFY(read->isEnabled());
    QVERIFY(child<QToolButton>(w, "miniStop")->isHidden()); // nothing is being read
    QCOMPARE(child<QLabel>(w, "miniAppName")->text(), s._activeLocale.appName);
    // Four of the six lines.
    QVERIFY(!child<QWidget>(w, "miniLine3")->isHidden());
    // For the six-line poem a, no fifth line label exists at all.
    QVERIFY(!w.findChild<QWidget*>("miniLine4"));
    // Only the simplified row saves a picture of the window, to a fixed path.
    if (code == "zh-CN") {
        w.show();
        w.grab().save(QStringLiteral("/tmp/velmo_mini_window.png"));
    }
}

void TstMiniWindow::pinFollowsTheState() {
    HomeShellState s;
    ready(s, "en");
    MiniPoetryWindow w(s);
    // The test wires changed to refresh itself, so the tooltip can only update because the click
    // changed the state and the state signalled it.
    connect(&s, &HomeShellState::changed, &w, &MiniPoetryWindow::refresh);
    w.refresh();
    QTest::mouseClick(child<QToolButton>(w, "miniPin"), Qt::LeftButton);
    // A fresh state starts pinned (the texts test sees Unpin), so one click unpins it.
    QVERIFY(!s._miniPinned);
    QCOMPARE(child<QToolButton>(w, "miniPin")->toolTip(), "Pin on top");
}

void TstMiniWindow::stepButtonsWalkTheList() {
    HomeShellState s;
    ready(s, "zh-CN");
    MiniPoetryWindow w(s);
    w.refresh();
    // Starting on a, previous wraps round to the last poem, c; next then wraps back to a.
    QTest::mouseClick(child<QToolButton>(w, "miniPrevious"), Qt::LeftButton);
    QCOMPARE(s.currentPoem()->id, "c");
    QTest::mouseClick(child<QToolButton>(w, "miniNext"), Qt::LeftButton);
    QCOMPARE(s.currentPoem()->id, "a");
}

// Mirrored, the step buttons swap sides; each arrow still points away from the
// middle (they pointed inward).
void TstMiniWindow::stepArrowsPointOutwardWhenMirrored() {
    HomeShellState s;
    ready(s, "he");
    MiniPoetryWindow ltr(s);
    ltr.refresh();
    MiniPoetryWindow rtl(s);
    // The direction is set on the window itself; the he locale alone does not mirror it here.
    rtl.setLayoutDirection(Qt::RightToLeft);
    rtl.refresh();
    // Renders each button's icon at 18 by 18 so the images can be compared pixel for pixel.
    auto arrow = [](QWidget& w, const char* name) {
        return child<QToolButton>(w, name)->icon().pixmap(18, 18).toImage();
    };
    QVERIFY(arrow(ltr, "miniPrevious") != arrow(ltr, "miniNext"));
    // Mirrored, previous draws the same image as unmirrored next, and the other way round.
    QCOMPARE(arrow(rtl, "miniPrevious"), arrow(ltr, "miniNext"));
    QCOMPARE(arrow(rtl, "miniNext"), arrow(ltr, "miniPrevious"));
}

void TstMiniWindow::expandLeavesMiniMode() {
    HomeShellState s;
    ready(s, "en");
    // Mini mode is set directly on the state, since only the window's expand button is under test.
    s._miniMode = true;
    MiniPoetryWindow w(s);
    w.refresh();
    QTest::mouseClick(child<QToolButton>(w, "miniExpand"), Qt::LeftButton);
    QVERIFY(!s._miniMode);
}

void TstMiniWindow::shellShowsTheMiniWindowInMiniMode() {
    // No start() here: ready() fills the shell's state, and toggling mini mode switches the
    // shell's layout both ways at 1200 wide.
    HomeShell shell(VelmoSkin::ricePaper, VelmoAppearanceMode::system, {}, {});
    shell.resize(1200, 800);
    ready(shell.state(), "en");
    shell.state()._toggleMiniWindowMode(true);
    QCOMPARE(shell.currentLayout(), ShellLayout::mini);
    shell.state()._toggleMiniWindowMode(false);
    QCOMPARE(shell.currentLayout(), ShellLayout::desktop);
}

void TstMiniWindow::readControlFollowsTheController() {
    test::TempEnv env;
    test::TestHttpServer server;
    // Every speech request is answered with 300 bytes of audio/mpeg.
    server.route("/api/tts", test::TestResponse::ok(QByteArray(300, 'm'), "audio/mpeg"));
    env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
    // The scripted player records the calls it receives, such as pause and resume, and is
    // registered with the engine's plugins.
    auto player = std::make_shared<test::ScriptedAudioPlayer>();
    engine::plugins().registerAudioPlayer(player);
    {
        // An inner scope destroys the window and state before the test waits for cache file work.
        HomeShellState s;
        ready(s, "en");
        s._ttsDialect = "zh-HK"; // the read-aloud dialect, not the interface language
        MiniPoetryWindow w(s);
        w.refresh();
        auto* read = child<QPushButton>(w, "miniRead");
        auto* stop = child<QToolButton>(w, "miniStop");

        QTest::mouseClick(read, Qt::LeftButton);
        // QTRY, because the playback state changes only after the asynchronous fetch completes.
        QTRY_COMPARE(s._tts.state(), PoemPlaybackState::playing);
        QCOMPARE(s._tts.scope(), "poem");
        const auto requests = server.requestsTo("/api/tts");
        QCOMPARE(requests.size(), 1);
        // The request's lang is the read-aloud dialect, and its text is the poem's spoken text
        // with surrounding blanks trimmed.
        QCOMPARE(requests[0].queryValue("lang"), "zh-HK");
        QCOMPARE(requests[0].queryValue("text"),
                 s._buildPoemSpokenData(*s.currentPoem(), s._activeLocale).spokenText.trimmed());
        QCOMPARE(read->text(), "Pause");
        QVERIFY(!stop->isHidden());
        // To look at it: VELMO_SCREENSHOT_DIR=/some/dir.
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR"); !dir.isEmpty()) {
            w.resize(360, 230);
            w.show();
            w.grab().save(dir + "/mini_playing.png");
        }

        // Each step holds the player call the click is expected to cause last, the state it leads
        // to, and the read button's label afterwards.
        struct Step {
            const char* expectedCall;
            PoemPlaybackState state;
            const char* label;
        };
        // The read button toggles between pause and resume, and stop stays visible throughout.
        for (const Step& step : {Step{"pause", PoemPlaybackState::paused, "Read Poem"},
                                 Step{"resume", PoemPlaybackState::playing, "Pause"}}) {
            QTest::mouseClick(read, Qt::LeftButton);
            QTRY_COMPARE(s._tts.state(), step.state);
            QCOMPARE(player->calls.last(), step.expectedCall);
            QCOMPARE(read->text(), step.label);
            QVERIFY(!stop->isHidden());
        }

        QTest::mouseClick(stop, Qt::LeftButton);
        QTRY_COMPARE(s._tts.state(), PoemPlaybackState::idle);
        QCOMPARE(read->text(), "Read Poem");
        QVERIFY(stop->isHidden());
        QCOMPARE(server.countTo("/api/tts"), 1); // paused and resumed, never fetched again
    }
    // Waits for the TTS cache file work started by the fetch to finish before the temporary
    // environment goes out of scope.
    waitForTtsCacheFileWork();
}

namespace {
// Converts a point size to pixels at the widget's logical vertical DPI; for example, 11.25 pt at
// 96 dpi gives 11.25 × 96 / 72 = 15 px.
double pixelSize(const QFont& f, const QWidget& w) {
    return f.pointSizeF() * w.logicalDpiY() / 72.0;
}
} // namespace

void TstMiniWindow::titleAndBylineAreCutLinesShrink() {
    HomeShellState s;
    ready(s, "zh-CN");
    // The title and author are repeated until they cannot fit on one line of the 360-wide window,
    // and the first poem line becomes three copies of a full couplet.
    s._poems[0].titleSc = QStringLiteral("春江花月夜").repeated(6);
    s._poems[0].authorSc = QStringLiteral("张若虚").repeated(12);
    QStringList lines = s._poems[0].linesSc.toList();
    lines[0] = QStringLiteral("春江潮水连海平，海上明月共潮生。").repeated(3);
    s._poems[0].linesSc = lines;
    // Rebuilt because _poems was edited.
    s._searchIndex = HomeShellState::_buildSearchIndex(s._poems);
    MiniPoetryWindow w(s);
    w.resize(360, 230);
    w.refresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* title = child<detail::FitLabel>(w, "miniTitle");
    auto* byline = child<detail::FitLabel>(w, "miniByline");
    // One line each, at their own sizes, cut with an ellipsis.
    for (auto [label, size] : {std::pair{title, 15.0}, std::pair{byline, 10.5}}) {
        QVERIFY(label->shownText().endsWith(QStringLiteral("…")));
        QVERIFY(label->shownText().size() < label->text().size());
        QCOMPARE(pixelSize(label->shownFont(), w), size);
        QVERIFY(QFontMetricsF(label->shownFont()).horizontalAdvance(label->shownText()) <= label->width());
    }
    // Poem lines shrink to fit and are never cut; a short one keeps 13.5.
    auto* longLine = child<detail::FitLabel>(w, "miniLine0");
    auto* shortLine = child<detail::FitLabel>(w, "miniLine1");
    QCOMPARE(longLine->shownText(), longLine->text());
    QVERIFY(pixelSize(longLine->shownFont(), w) < 13.5);
    QCOMPARE(pixelSize(shortLine->shownFont(), w), 13.5);
    // A short title is shown whole.
    s._poems[0].titleSc = QStringLiteral("静夜思");
    // Clears the cached filtered list before refresh, since the title was edited in place on
    // _poems.
    s._filteredCache.reset();
    w.refresh();
    QCOMPARE(title->shownText(), QStringLiteral("静夜思"));
}

void TstMiniWindow::longPoemShowsItGoesOn_data() {
    QTest::addColumn<int>("row"); // a: six lines, b: one, c: two
    QTest::addColumn<bool>("more");
    // Only the six-line poem runs past the four shown lines, so only it shows miniMore.
    QTest::newRow("six lines") << 0 << true;
    QTest::newRow("one line") << 1 << false;
    QTest::newRow("two lines") << 2 << false;
}

void TstMiniWindow::longPoemShowsItGoesOn() {
    QFETCH(int, row);
    QFETCH(bool, more);
    HomeShellState s;
    ready(s, "en");
    // Selects the poem directly by its index in _poems.
    s._selectedIndex = row;
    MiniPoetryWindow w(s);
    w.resize(360, 230); // the mini window's own size
    w.refresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* ellipsis = child<QWidget>(w, "miniMore");
    QCOMPARE(ellipsis->isVisible(), more);
    // The read button keeps clear of the text above it and stays inside the window.
    auto* read = child<QPushButton>(w, "miniRead");
    // Tracks the lowest bottom edge, in window coordinates, of any visible line, byline or
    // ellipsis label.
    int textBottom = 0;
    for (QWidget* label : w.findChildren<QWidget*>()) {
        const QString name = label->objectName();
        if (label->isVisible() && (name.startsWith("miniLine") || name == "miniMore" || name == "miniByline"))
            textBottom = std::max(textBottom, label->mapTo(&w, QPoint(0, label->height())).y());
    }
    const QRect button(read->mapTo(&w, QPoint(0, 0)), read->size());
    // The button must start at least 4 px below the text and lie wholly inside the window.
    QVERIFY2(button.top() >= textBottom + 4,
             qPrintable(QStringLiteral("button at %1, text ends at %2").arg(button.top()).arg(textBottom)));
    QVERIFY(w.rect().contains(button));
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(dir + QStringLiteral("/mini_%1.png").arg(row));
}

QTEST_MAIN(TstMiniWindow)
#include "tst_mini_window.moc"
