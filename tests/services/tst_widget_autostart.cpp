// The login entry of the poem-of-the-day widget, on a temporary config dir.
#include "app/core/services/widget_autostart.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace velmo;

namespace {

// Returns an empty string when the file cannot be opened, so a missing entry compares as empty
// text instead of stopping the test.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Parent folders are created first. QVERIFY inside this void helper returns only from the helper,
// so the calling test carries on after a failed open.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstWidgetAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void execArgumentIsQuotedAndEscaped_data();
    void execArgumentIsQuotedAndEscaped();
    void unsafeProgramPathsAreRefused();
    void switchWritesAndRemovesTheEntry();
    void entryTheDesktopWouldSkipReadsAsOff_data();
    void entryTheDesktopWouldSkipReadsAsOff();
    void unwritableConfigIsReported();
    void programBesideTheAppIsPreferred();
};

// Expected Exec values are C++ literals, so each backslash in the file appears doubled here. A
// double quote, dollar or backtick in the path gets two backslashes before it in the file, and one
// backslash becomes four. Paths with a space, quote, dollar, backtick, backslash, semicolon or
// percent-f are wrapped in double quotes. Plain, bare and non-Latin paths are left unquoted.
void TstWidgetAutostart::execArgumentIsQuotedAndEscaped_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec"); // exactly as it stands in the file
    QTest::newRow("plain") << "/usr/bin/VelmoMacWidgetExtension"
                           << "/usr/bin/VelmoMacWidgetExtension";
    QTest::newRow("bare name") << "VelmoMacWidgetExtension"
                               << "VelmoMacWidgetExtension";
    QTest::newRow("space") << "/opt/my apps/w"
                           << "\"/opt/my apps/w\"";
    QTest::newRow("double quote") << "/opt/a\"b/w"
                                  << "\"/opt/a\\\\\"b/w\"";
    QTest::newRow("dollar") << "/opt/$HOME/w"
                            << "\"/opt/\\\\$HOME/w\"";
    QTest::newRow("backtick") << "/opt/`id`/w"
                              << "\"/opt/\\\\`id\\\\`/w\"";
    QTest::newRow("backslash") << "/opt/a\\b/w"
                               << "\"/opt/a\\\\\\\\b/w\"";
    // A percent sign is doubled but does not by itself bring in quotes: 100% becomes 100%%.
    QTest::newRow("percent, unquoted") << "/opt/100%/w"
                                       << "/opt/100%%/w";
    // Here the space forces quotes and the percent is still doubled, giving %%f.
    QTest::newRow("field code look-alike") << "/opt/%f dir/w"
                                           << "\"/opt/%%f dir/w\"";
    QTest::newRow("semicolon") << "/opt/a;rm/w"
                               << "\"/opt/a;rm/w\"";
    QTest::newRow("non-Latin") << "/home/李白/bin/w"
                               << "/home/李白/bin/w";
}

void TstWidgetAutostart::execArgumentIsQuotedAndEscaped() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(WidgetAutostart::execArgument(program), exec);
    // Besides the bare escaping, the full entry text must carry the same value on an Exec line of
    // its own, between newlines.
    QVERIFY(WidgetAutostart::entryText(program).contains("\nExec=" + exec + "\n"));
}

void TstWidgetAutostart::unsafeProgramPathsAreRefused() {
    // Each program here holds a line feed, a carriage return or a tab, or is empty. For every one
    // of them the entry text is empty, enabling fails, no file appears, and isEnabled stays false.
    test::TempEnv env;
    // A line break in the path would add keys of its own to the entry.
    for (const QString& program :
         {QString("/opt/w\nHidden=true"), QString("/opt/w\rX"), QString("/opt/\tw"), QString()}) {
        QVERIFY(WidgetAutostart::entryText(program).isEmpty());
        QVERIFY(!WidgetAutostart::setEnabled(true, program));
        QVERIFY(!QFile::exists(WidgetAutostart::entryPath()));
        QVERIFY(!WidgetAutostart::isEnabled());
    }
}

void TstWidgetAutostart::switchWritesAndRemovesTheEntry() {
    test::TempEnv env;
    const QString path = WidgetAutostart::entryPath();
    // TempEnv roots the config folder under its own path, so the entry is expected at
    // config/autostart/velmo-widget.desktop inside it.
    QCOMPARE(path, env.path() + "/config/autostart/velmo-widget.desktop");
    QVERIFY(!WidgetAutostart::isEnabled());
    QVERIFY(WidgetAutostart::setEnabled(false)); // nothing to remove is no failure

    const QString program = "/opt/velmo test/VelmoMacWidgetExtension";
    // A path containing a space has to come out quoted on the Exec line, as the contains check
    // below spells out.
    QVERIFY(WidgetAutostart::setEnabled(true, program));
    QVERIFY(WidgetAutostart::isEnabled());
    const QString text = readAll(path);
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nExec=\"/opt/velmo test/VelmoMacWidgetExtension\"\n"));
    // The desktop's own checker accepts it, where it is installed.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // The validator is optional: when it is not found on PATH the check is skipped. Otherwise the
    // test waits up to 30 seconds and shows the validator's stdout if it rejects the file.
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {path});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    }

    // Switched on twice: one entry, replaced.
    QVERIFY(WidgetAutostart::setEnabled(true, "/usr/bin/VelmoMacWidgetExtension"));
    QVERIFY(readAll(path).contains("\nExec=/usr/bin/VelmoMacWidgetExtension\n"));
    // Hidden files are counted as well, so a leftover dot-file next to the entry would also break
    // the count of one.
    QCOMPARE(QDir(env.path() + "/config/autostart").entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Switching off deletes the file itself, and isEnabled then reads false again.
    QVERIFY(WidgetAutostart::setEnabled(false));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!WidgetAutostart::isEnabled());
}

// Only keys in the [Desktop Entry] group count. Hidden=true or the desktop's
// autostart-enabled=false make the entry read as off. Hidden=false and the same keys under another
// group do not, and an empty file still counts as on.
void TstWidgetAutostart::entryTheDesktopWouldSkipReadsAsOff_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ours") << QByteArray("[Desktop Entry]\nType=Application\nExec=w\n") << true;
    QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nType=Application\nHidden=true\nExec=w\n")
                            << false;
    QTest::newRow("hidden false") << QByteArray("[Desktop Entry]\nHidden=false\nExec=w\n") << true;
    QTest::newRow("GNOME switch off")
        << QByteArray("[Desktop Entry]\nExec=w\nX-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("key of another group")
        << QByteArray("[Desktop Entry]\nExec=w\n[Desktop Action x]\nHidden=true\n") << true;
    QTest::newRow("empty file") << QByteArray() << true;
}

void TstWidgetAutostart::entryTheDesktopWouldSkipReadsAsOff() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, enabled);
    test::TempEnv env;
    // The raw bytes are placed at the entry path before any call, so isEnabled judges a file it
    // did not write.
    writeFile(WidgetAutostart::entryPath(), entry);
    QCOMPARE(WidgetAutostart::isEnabled(), enabled);
    // Switching on again writes an entry the desktop starts.
    QVERIFY(WidgetAutostart::setEnabled(true, "/usr/bin/w"));
    QVERIFY(WidgetAutostart::isEnabled());
}

void TstWidgetAutostart::unwritableConfigIsReported() {
    test::TempEnv env;
    // A file where the autostart folder belongs: fails even for root.
    writeFile(env.path() + "/config/autostart", "not a folder");
    QVERIFY(!WidgetAutostart::setEnabled(true, "/usr/bin/w"));
    QVERIFY(!WidgetAutostart::isEnabled());
    // The failed attempt leaves that file's contents unchanged.
    QCOMPARE(readAll(env.path() + "/config/autostart"), QString("not a folder"));

    // An entry that cannot be removed (a non-empty folder in its place) stays on, and says so.
    test::TempEnv other;
    // mkpath builds the entry path as a folder with a child folder inside, so it cannot be deleted
    // the way a file is.
    QVERIFY(QDir().mkpath(WidgetAutostart::entryPath() + "/inside"));
    QVERIFY(!WidgetAutostart::setEnabled(false));
}

void TstWidgetAutostart::programBesideTheAppIsPreferred() {
    // The test runs from the build's bin folder, where the widget program is built.
    const QString beside = QCoreApplication::applicationDirPath() + "/" + WidgetAutostart::programName();
    // The expected value depends on the build: an executable named programName() in the test
    // binary's own folder is expected as the default, otherwise the bare name.
    if (QFileInfo(beside).isExecutable())
        QCOMPARE(WidgetAutostart::defaultProgram(), beside);
    else
        QCOMPARE(WidgetAutostart::defaultProgram(), WidgetAutostart::programName());
}

QTEST_GUILESS_MAIN(TstWidgetAutostart)
#include "tst_widget_autostart.moc"
