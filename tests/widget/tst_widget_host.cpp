/*
 * Drives a real WidgetHostWindow inside a temporary environment, swapping its store file, clock,
 * palette and link opener to check what it shows and does. Each test gets a fresh TempEnv from
 * init(), and options() ties the host's clock to m_now and its link opener to m_opened. A test
 * therefore moves time by assigning m_now and calling tick(), and checks clicks by reading
 * m_opened. Pixels are sampled from grabbed or written images to prove which background was
 * actually painted. The last tests start the widget extension as a separate process and check the
 * snapshot files it writes and how it refuses bad arguments.
 */
#include "tests/widget/widget_test_util.h"
#include "widget/desktop_color_scheme.h"
#include "widget/widget_host.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace velmo::widget;
using namespace velmo::widget::test;
using velmo::test::TempEnv;

Q_DECLARE_METATYPE(MacColorScheme)

namespace {

// Background colour of the inkAsh payload fixture, the value the host must paint once that store
// is loaded; it is the same colour as the "#1D2024" bgHex checked alongside it.
const QRgb kInkAsh = qRgb(0x1D, 0x20, 0x24);

// Background painted with no skin colour and a light scheme. It is built from the same floats as
// the view so the rounded 8-bit channels match exactly, e.g. 0.976 × 255 ≈ 249.
QRgb lightFallback() {
    return QColor::fromRgbF(0.976f, 0.965f, 0.941f).rgb();
}
// Dark-scheme counterpart, painted when no skin colour is set and the scheme is dark.
QRgb darkFallback() {
    return QColor::fromRgbF(0.114f, 0.125f, 0.141f).rgb();
}

// The same payload as the rice-paper skin would send.
QByteArray ricePaperPayload() {
    // Starts from the inkAsh fixture so the poem and pool stay the same and only the colour fields
    // differ; the test then expects the same title with a new bgHex.
    QJsonObject p = fixtureObject("payload_inkash.json");
    p.insert("skin", "ricePaper");
    p.insert("isDark", false);
    p.insert("bgHex", "#F9F6F0");
    p.insert("surfaceHex", "#FFFDF9");
    p.insert("fgHex", "#1E1C1A");
    p.insert("mutedHex", "#6E655B");
    p.insert("accentHex", "#B83B2A");
    return compact(p);
}

// A background pixel: below the content, inside the rounded container.
QRgb backgroundPixel(WidgetHostWindow& host) {
    // Samples the horizontal centre 12 pixels above the bottom edge. That spot lies under the text
    // yet inside the rounded container, so it shows the fill rather than a glyph or a transparent
    // corner.
    const QImage image = host.grab().toImage();
    return image.pixel(image.width() / 2, image.height() - 12);
}

} // namespace

// Qt Test runs the private slots in declaration order and wraps each one in init() and cleanup(),
// so no host, store or environment change carries over from one test to the next.
class TstWidgetHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void storeReplaceRecolours_data();
    void storeReplaceRecolours();
    void switchesAtEntryDate();
    void reloadsAfterReloadMoment();
    void nextTick_data();
    void nextTick();
    void clickOpensLink_data();
    void clickOpensLink();
    void dragDoesNotOpenLink();
    // Without a handler for velmo:// links the velmo program is started with the link.
    void linkFallsBackToTheProgram_data();
    void linkFallsBackToTheProgram();
    void menuOpensVelmoAndCloses();
    void followsPaletteScheme();
    void fixedScheme();
    void portalPreference_data();
    void portalPreference();
    void snapshotsWritten();
    void programWritesSnapshots_data();
    void programWritesSnapshots();

private:
    // Builds host options with a light scheme by default, the clock and link opener bound to this
    // object's fields, and portal asking turned off.
    WidgetHostOptions options(MacWidgetFamily family = MacWidgetFamily::medium);

    // Temporary environment for one test; its path roots both the store file and the bundle path,
    // and cleanup() discards it.
    std::unique_ptr<TempEnv> m_env;
    // Clock the host reads through options().clock; tests move time by assigning it before calling
    // tick().
    QDateTime m_now;
    // Every URL the host asked to open, in order; empty means no click opened anything.
    QList<QUrl> m_opened;
};

void TstWidgetHost::init() {
    // Created before anything calls macWidgetStoreFile(), which resolves under this environment's
    // path, as storeReplaceRecolours checks.
    m_env = std::make_unique<TempEnv>();
    // A fixed mid-morning start, so the next tick is one minute ahead and the first reload falls
    // later on the same day.
    m_now = at(2025, 3, 12, 10);
    m_opened.clear();
}

void TstWidgetHost::cleanup() {
    m_env.reset();
}

WidgetHostOptions TstWidgetHost::options(MacWidgetFamily family) {
    WidgetHostOptions o;
    o.family = family;
    o.scheme = MacColorScheme::light;
    // Captures this rather than a copy of the time, so each later assignment to m_now is seen on
    // the host's next call.
    o.clock = [this] { return m_now; };
    // The store where the app's host puts it; a resource of the test's own (none).
    o.sources = MacWidgetSources{macWidgetStoreFile(), {m_env->path() + "/bundle/widget_poems.json"}};
    // Records URLs instead of handing them to the desktop, so tests can assert on clicks.
    o.openLink = [this](const QUrl& url) { m_opened.append(url); };
    o.askPortal = false;
    return o;
}

void TstWidgetHost::storeReplaceRecolours_data() {
    // The host must notice the store whether its folder existed at start-up or appears only with
    // the first write, so both cases run.
    QTest::addColumn<bool>("storeFolderExists");
    QTest::newRow("store folder exists") << true;
    QTest::newRow("store folder appears later") << false;
}

void TstWidgetHost::storeReplaceRecolours() {
    QFETCH(bool, storeFolderExists);
    const QString store = macWidgetStoreFile();
    // Resolves inside the temporary data folder, so these writes never touch a real user's store.
    QCOMPARE(store, m_env->path() + "/data/K7QX2M4RBN.group.inc.norvex.velmo/store.json");
    // When false, the folder is missing while the host starts, so the host must pick up a folder
    // created later.
    if (storeFolderExists)
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));

    WidgetHostWindow host(options());
    host.show();
    // Before any store is written, the built-in poem shows on the light fallback background.
    QCOMPARE(host.currentEntry().title, "静夜思");
    QCOMPARE(backgroundPixel(host), lightFallback());

    // The app's host replaces the whole file; the widget notices and re-renders.
    writeStore(store, velmo::test::fixture("widget/payload_inkash.json"));
    // QTRY_COMPARE polls because the host reacts to the file change asynchronously; a plain
    // QCOMPARE would race the reload.
    QTRY_COMPARE(host.currentEntry().bgHex, "#1D2024");
    QCOMPARE(host.currentEntry().title, "春望");
    QCOMPARE(backgroundPixel(host), kInkAsh);

    // Another skin in the app: new colours, same poem.
    writeStore(store, ricePaperPayload());
    QTRY_COMPARE(host.currentEntry().bgHex, "#F9F6F0");
    // The pool is unchanged from the inkAsh fixture, so the same poem stays and only the colours
    // move.
    QCOMPARE(host.currentEntry().title, "春望");
    QCOMPARE(backgroundPixel(host), qRgb(0xF9, 0xF6, 0xF0));

    // The store going away falls back to the built-in poem.
    QVERIFY(QFile::remove(store));
    QTRY_COMPARE(host.currentEntry().title, "静夜思");
    QCOMPARE(backgroundPixel(host), lightFallback());
}

void TstWidgetHost::switchesAtEntryDate() {
    writeStore(macWidgetStoreFile(), velmo::test::fixture("widget/payload_inkash.json"));
    // Thirty seconds before midnight, so the first entry starts now and the next tick lands
    // exactly at midnight.
    m_now = at(2025, 3, 12, 23, 59, 30);
    WidgetHostWindow host(options());
    QSignalSpy shown(&host, &WidgetHostWindow::entryShown);
    QCOMPARE(host.currentEntry().slug, "chunwang");
    // Near midnight the tick goes to the day boundary rather than a full minute ahead, which would
    // overshoot the switch by 30 seconds.
    QCOMPARE(host.nextTickAt(), at(2025, 3, 13));

    // At exactly midnight the next day's entry, dated midnight, must take over.
    m_now = at(2025, 3, 13, 0, 0, 0);
    host.tick();
    QCOMPARE(host.currentEntry().slug, "xiangsi");
    QCOMPARE(host.currentEntry().date, at(2025, 3, 13));
    // entryShown fires once for the switch and not for the initial entry.
    QCOMPARE(shown.size(), 1);
    // Still the same timeline: the switch needed no new request.
    QCOMPARE(host.timeline().entries.front().date, at(2025, 3, 12, 23, 59, 30));

    // Nothing new to show: no repaint-worthy change.
    m_now = at(2025, 3, 13, 0, 1);
    // A tick one minute later that finds the same entry must not emit entryShown again.
    host.tick();
    QCOMPARE(shown.size(), 1);
}

void TstWidgetHost::reloadsAfterReloadMoment() {
    // With no store, the host builds its timeline from the built-in poem at the mid-morning clock.
    WidgetHostWindow host(options());
    QSignalSpy reloaded(&host, &WidgetHostWindow::timelineReloaded);
    // The timeline asks to be reloaded six hours after it was built: 10:00 plus six hours gives
    // 16:00.
    QCOMPARE(host.timeline().reloadAfter, at(2025, 3, 12, 16));
    QCOMPARE(host.currentEntry().title, "静夜思");

    // One minute before the reload moment, a tick must not rebuild.
    m_now = at(2025, 3, 12, 15, 59);
    host.tick();
    QCOMPARE(reloaded.size(), 0);

    // One second past it, a tick rebuilds the timeline from the current clock and again sets the
    // reload six hours ahead, 16:00:01 to 22:00:01, with seven entries.
    m_now = at(2025, 3, 12, 16, 0, 1);
    host.tick();
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(host.timeline().entries.front().date, m_now);
    QCOMPARE(host.timeline().reloadAfter, at(2025, 3, 12, 22, 0, 1));
    QCOMPARE(host.timeline().entries.size(), size_t(7));
}

void TstWidgetHost::nextTick_data() {
    // Each row gives a clock reading and the moment the host should tick next.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("next");
    // Never more than a minute ahead, so a changed clock or a wake-up is noticed soon.
    QTest::newRow("mid-morning") << at(2025, 3, 12, 10) << at(2025, 3, 12, 10, 1);
    // Fifteen seconds before midnight, the day boundary comes before a full minute would, so it
    // wins.
    QTest::newRow("seconds before midnight") << at(2025, 3, 12, 23, 59, 45) << at(2025, 3, 13);
}

void TstWidgetHost::nextTick() {
    QFETCH(QDateTime, now);
    m_now = now;
    WidgetHostWindow host(options());
    // nextTickAt is read straight after construction, before any tick has run.
    QTEST(host.nextTickAt(), "next");
}

void TstWidgetHost::clickOpensLink_data() {
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("link"); // empty: nothing opens
    QTest::newRow("pool day's poem") << "chunwang"
                                     << "velmo://poem/chunwang";
    // A slug containing a space yields no link, so the click must open nothing.
    QTest::newRow("slug with a space") << "chun wang"
                                       << "";
}

void TstWidgetHost::clickOpensLink() {
    QFETCH(QString, slug);
    QFETCH(QString, link);
    QJsonObject payload = fixtureObject("payload_inkash.json");
    QJsonArray pool = payload.value("pool").toArray();
    // Rewrites the pool entry at index 2, which the row name calls the day's poem, so its slug
    // decides what the click opens.
    QJsonObject day = pool.at(2).toObject();
    day.insert("slug", slug);
    pool.replace(2, day);
    payload.insert("pool", pool);
    // Written before the host exists, so the first render already uses the edited pool.
    writeStore(macWidgetStoreFile(), compact(payload));

    WidgetHostWindow host(options());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // A press and release at the same point inside the body counts as a click, not a drag.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(60, 60));
    if (link.isEmpty())
        QVERIFY(m_opened.isEmpty());
    else
        QCOMPARE(m_opened, QList<QUrl>{QUrl(link)});
}

void TstWidgetHost::linkFallsBackToTheProgram_data() {
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("beside");     // a velmo program beside the widget
    // Which executable the fallback should launch: none when the handler accepts, else the one
    // beside the widget before the one on PATH.
    QTest::addColumn<QString>("started"); // "" none, "beside", or "path"
    QTest::newRow("handler takes it") << true << true << "";
    QTest::newRow("no handler: the program beside") << false << true << "beside";
    QTest::newRow("no handler, none beside: the PATH") << false << false << "path";
}

void TstWidgetHost::linkFallsBackToTheProgram() {
    QFETCH(bool, handled);
    QFETCH(bool, beside);
    QFETCH(QString, started);
    const QString dir = m_env->path() + "/bin";
    const QString pathDir = m_env->path() + "/path";
    QDir().mkpath(dir);
    QDir().mkpath(pathDir);
    // Writes a minimal shell script with owner execute permission so the lookup finds a runnable
    // file; a failing QVERIFY here returns only from the lambda.
    auto makeProgram = [](const QString& file) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    if (beside)
        makeProgram(dir + "/velmo");
    // The copy on PATH always exists, so the beside row proves the program next to the widget is
    // preferred over PATH.
    makeProgram(pathDir + "/velmo");
    // PATH holds only this folder, so no installed program can be picked up.
    m_env->set("PATH", pathDir);

    QList<QUrl> opened;
    QStringList starts;
    // The first opener stands in for the desktop URL handler and returns the row's handled flag.
    // The second records launches instead of starting processes. dir tells openPoemLink where the
    // widget lives.
    LinkOpeners openers{[&](const QUrl& url) {
                            opened.append(url);
                            return handled;
                        },
                        [&](const QString& program, const QStringList& args) {
                            starts.append(program + " " + args.join(' '));
                            return true;
                        },
                        dir};
    const QUrl link("velmo://poem/chunwang");
    // openPoemLink reports success in all three rows; the URL handler is tried first each time,
    // and a launch follows only when it refuses.
    QVERIFY(openPoemLink(link, openers));
    QCOMPARE(opened, QList<QUrl>{link});
    if (started.isEmpty())
        QVERIFY(starts.isEmpty());
    else
        QCOMPARE(starts, QStringList{(started == "beside" ? dir : pathDir) + "/velmo velmo://poem/chunwang"});
}

void TstWidgetHost::menuOpensVelmoAndCloses() {
    writeStore(macWidgetStoreFile(), compact(fixtureObject("payload_inkash.json")));
    WidgetHostWindow host(options());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Called directly so the menu can be inspected without popping it up.
    QMenu* menu = host.buildContextMenu();
    // Actions are found by object name, so changing their objectName breaks this lookup even if
    // the visible text stays.
    auto* open = menu->findChild<QAction*>("openVelmoAction");
    auto* close = menu->findChild<QAction*>("closeWidgetAction");
    QVERIFY(open && close);
    QCOMPARE(open->text(), "Open Velmo");
    QCOMPARE(close->text(), "Close");
    open->trigger();
    QCOMPARE(m_opened.size(), 1);
    // Only the link's scheme is checked; which poem the menu opens is not asserted.
    QCOMPARE(m_opened.first().scheme(), "velmo");
    close->trigger();
    // Closing must hide the window.
    QVERIFY(!host.isVisible());
}

void TstWidgetHost::dragDoesNotOpenLink() {
    WidgetHostWindow host(options());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // A press, a move of 60 by 40 pixels and a release elsewhere is a drag, which must not open
    // anything.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&host, QPoint(80, 60));
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(80, 60));
    QVERIFY(m_opened.isEmpty());
    // A plain click afterwards still opens the built-in poem.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(m_opened, QList<QUrl>{QUrl("velmo://poem/jingyesi")});
}

void TstWidgetHost::followsPaletteScheme() {
    // The application palette is global, so it is saved here and restored at the end for the tests
    // that follow.
    const QPalette original = QApplication::palette();
    WidgetHostOptions o = options();
    // Clearing the scheme makes the host follow the palette instead of a fixed value.
    o.scheme.reset();
    WidgetHostWindow host(o);
    host.show();
    // A near-white window colour reads as light; (30, 30, 34) below reads as dark.
    QApplication::setPalette(QPalette(QColor(250, 250, 250)));
    QTRY_COMPARE(host.colorScheme(), MacColorScheme::light);
    QCOMPARE(backgroundPixel(host), lightFallback());

    QApplication::setPalette(QPalette(QColor(30, 30, 34)));
    QTRY_COMPARE(host.colorScheme(), MacColorScheme::dark);
    QCOMPARE(backgroundPixel(host), darkFallback());

    // The skin's own colours win over the scheme.
    writeStore(macWidgetStoreFile(), velmo::test::fixture("widget/payload_inkash.json"));
    QTRY_COMPARE(host.currentEntry().bgHex, "#1D2024");
    QApplication::setPalette(QPalette(QColor(250, 250, 250)));
    QTRY_COMPARE(host.colorScheme(), MacColorScheme::light);
    // Even after the palette turns light again, the pixel keeps the skin colour rather than the
    // light fallback.
    QCOMPARE(backgroundPixel(host), kInkAsh);
    QApplication::setPalette(original);
}

void TstWidgetHost::fixedScheme() {
    const QPalette original = QApplication::palette();
    WidgetHostOptions o = options();
    // A fixed dark scheme must ignore the light palette set next; nothing is meant to change, so
    // no polling is needed.
    o.scheme = MacColorScheme::dark;
    WidgetHostWindow host(o);
    QApplication::setPalette(QPalette(QColor(250, 250, 250)));
    QCOMPARE(host.colorScheme(), MacColorScheme::dark);
    QCOMPARE(backgroundPixel(host), darkFallback());
    QApplication::setPalette(original);
}

void TstWidgetHost::portalPreference_data() {
    // value is the raw number a desktop portal reports for its colour-scheme setting.
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("scheme"); // -1: states nothing, the palette decides
    // 0 and any unlisted number give no preference, marked -1 here; 1 means dark and 2 means
    // light.
    QTest::newRow("no preference") << 0u << -1;
    QTest::newRow("prefers dark") << 1u << int(MacColorScheme::dark);
    QTest::newRow("prefers light") << 2u << int(MacColorScheme::light);
    QTest::newRow("unknown value") << 7u << -1;
}

void TstWidgetHost::portalPreference() {
    QFETCH(uint, value);
    QFETCH(int, scheme);
    const auto got = DesktopColorScheme::fromPortalValue(value);
    // The optional is flattened to an int so an empty result and each scheme can be compared in
    // one column.
    QCOMPARE(got ? int(*got) : -1, scheme);
}

void TstWidgetHost::snapshotsWritten() {
    const QString dir = m_env->path() + "/shots/inkash";
    // Loads the entry the host would show at the fixed clock from the same sources, then forces
    // the inkAsh background onto it.
    MacDailyPoemEntry e = loadMacDailyEntry(m_now, *options().sources);
    e.bgHex = "#1D2024";
    QString error;
    // Rendered at scale 2; any error text becomes the failure message.
    QVERIFY2(writeMacWidgetSnapshots(dir, e, MacColorScheme::light, 2, &error), qPrintable(error));
    for (MacWidgetFamily f : VelmoMacDailyWidget::supportedFamilies()) {
        const QImage image(dir + "/" + macWidgetFamilyName(f) + ".png");
        // Each file is twice the family's logical size, e.g. small at 170×170 gives 340×340.
        QCOMPARE(image.size(), macWidgetSize(f) * 2);
        // 24 pixels up at scale 2 is the same spot as 12 logical pixels in backgroundPixel.
        QCOMPARE(image.pixel(image.width() / 2, image.height() - 24), kInkAsh);
        // The container's corners are left clear.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
    // A file standing where the folder should be.
    replaceFile(m_env->path() + "/shots/blocked", "x");
    QVERIFY(!writeMacWidgetSnapshots(m_env->path() + "/shots/blocked", e, MacColorScheme::light, 2, &error));
    QVERIFY(!error.isEmpty());
}

void TstWidgetHost::programWritesSnapshots_data() {
    QTest::addColumn<bool>("payload");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QRgb>("background");
    // With the payload, the skin colour wins in both schemes; without it, each scheme paints its
    // own fallback.
    QTest::newRow("inkAsh payload, light") << true << "light" << kInkAsh;
    QTest::newRow("inkAsh payload, dark") << true << "dark" << kInkAsh;
    QTest::newRow("no payload, light") << false << "light" << lightFallback();
    QTest::newRow("no payload, dark") << false << "dark" << darkFallback();
}

void TstWidgetHost::programWritesSnapshots() {
    QFETCH(bool, payload);
    QFETCH(QString, scheme);
    QFETCH(QRgb, background);
    if (payload)
        writeStore(macWidgetStoreFile(), velmo::test::fixture("widget/payload_inkash.json"));
    const QString dir = m_env->path() + "/shots";
    QProcess program;
    // The extension binary is expected beside the test executable; it renders a fixed day in the
    // given scheme into dir.
    program.start(QCoreApplication::applicationDirPath() + "/VelmoMacWidgetExtension",
                  {"--snapshot", dir, "--date", "2025-03-12", "--scheme", scheme});
    // Allows up to a minute, because the process starts a fresh application and renders every
    // family.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // On a non-zero exit, the program's error output becomes the failure message.
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    for (MacWidgetFamily f : VelmoMacDailyWidget::supportedFamilies()) {
        const QImage image(dir + "/" + macWidgetFamilyName(f) + ".png");
        QCOMPARE(image.size(), macWidgetSize(f) * 2);
        QCOMPARE(image.pixel(image.width() / 2, image.height() - 24), background);
    }
    // Bad arguments are refused without writing anything.
    QProcess refused;
    // An unknown scheme name must end with exit code 2 and leave the target folder uncreated.
    refused.start(QCoreApplication::applicationDirPath() + "/VelmoMacWidgetExtension",
                  {"--snapshot", dir + "/refused", "--scheme", "sepia"});
    QVERIFY(refused.waitForFinished(60000));
    QCOMPARE(refused.exitCode(), 2);
    QVERIFY(!QFileInfo::exists(dir + "/refused"));
}

QTEST_MAIN(TstWidgetHost)
#include "tst_widget_host.moc"
