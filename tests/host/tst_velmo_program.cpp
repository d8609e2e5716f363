// The program from outside: started with a saved skin, it leaves the daily
// poem in its preferences and in the store the widget reads, identically.
#include "app/core/theme/app_themes.h"
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace velmo;

namespace {

// Gives an empty object when the file is missing or not a JSON object, so a lookup in it yields an
// empty string.
QJsonObject readObject(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Upper-case "#RRGGBB", the form in which the widget payload stores its colours.
QString hex(const QColor& c) {
    return c.name(QColor::HexRgb).toUpper();
}

} // namespace

class TstVelmoProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedSkinReachesBothStores_data();
    void savedSkinReachesBothStores();
    void narrowScreenshotOfATab_data();
    void narrowScreenshotOfATab();
};

void TstVelmoProgram::savedSkinReachesBothStores_data() {
    QTest::addColumn<int>("skin");
    // The skin travels through the data table as an int and is cast back with VelmoSkin(skin).
    QTest::newRow("vintage brown") << int(VelmoSkin::vintageBrown);
    QTest::newRow("celadon scroll") << int(VelmoSkin::celadonScroll);
}

void TstVelmoProgram::savedSkinReachesBothStores() {
    QFETCH(int, skin);
    test::TempEnv env;
    // The test expects the program to read its preferences from this path inside the temporary
    // environment.
    QDir().mkpath(env.path() + "/config/velmo");
    QFile prefs(env.path() + "/config/velmo/preferences.json");
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    // Light appearance, so the saved skin is the one in use whatever the desktop's brightness.
    prefs.write(QStringLiteral(R"({"velmo_skin": %1, "velmo_appearance": 1})").arg(skin).toUtf8());
    prefs.close();

    QProcess velmo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", env.path());
    velmo.setProcessEnvironment(environment);
    // A screenshot run makes the program start up, write its stores and exit on its own; it gets
    // up to 120 seconds.
    velmo.start(QStringLiteral(VELMO_PROGRAM),
                {"--screenshot", env.path() + "/shot.png", "--size", "1200x800"});
    QVERIFY(velmo.waitForFinished(120000));
    QCOMPARE(velmo.exitCode(), 0);

    // The payload is a JSON document stored as a string value. It is read here as text and parsed
    // again further down.
    const QString inPrefs = readObject(env.path() + "/config/velmo/preferences.json")
                                .value("velmo_daily_widget_payload")
                                .toString();
    // The widget's group store must hold a string identical to the one in preferences, not merely
    // an equivalent document.
    const QString inGroup = readObject(env.path() + "/data/K7QX2M4RBN.group.inc.norvex.velmo/store.json")
                                .value("velmo_daily_widget_payload")
                                .toString();
    QVERIFY(!inPrefs.isEmpty());
    QCOMPARE(inGroup, inPrefs);

    const QJsonObject payload = QJsonDocument::fromJson(inPrefs.toUtf8()).object();
    const VelmoPalette& pal = paletteFor(VelmoSkin(skin));
    // The payload must list seven poems, then carry the skin's key, darkness and five colours
    // exactly as the skin's palette defines them.
    QCOMPARE(payload.value("pool").toArray().size(), 7);
    QCOMPARE(payload.value("skin").toString(), skinKey(VelmoSkin(skin)));
    QCOMPARE(payload.value("isDark").toBool(), pal.brightness == Brightness::dark);
    QCOMPARE(payload.value("bgHex").toString(), hex(pal.background));
    QCOMPARE(payload.value("surfaceHex").toString(), hex(pal.surface));
    QCOMPARE(payload.value("fgHex").toString(), hex(pal.ink));
    QCOMPARE(payload.value("mutedHex").toString(), hex(pal.inkMuted));
    QCOMPARE(payload.value("accentHex").toString(), hex(pal.accent));
}

void TstVelmoProgram::narrowScreenshotOfATab_data() {
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("exitCode");
    // Tab names match regardless of case. An unknown tab ends the run with exit code 64 and leaves
    // no screenshot behind.
    QTest::newRow("library") << "library" << 0;
    QTest::newRow("settings, any case") << "Settings" << 0;
    QTest::newRow("unknown tab") << "home" << 64;
}

void TstVelmoProgram::narrowScreenshotOfATab() {
    QFETCH(QString, tab);
    QFETCH(int, exitCode);
    test::TempEnv env;
    QProcess velmo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", env.path());
    velmo.setProcessEnvironment(environment);
    const QString shot = env.path() + "/narrow.png";
    velmo.start(QStringLiteral(VELMO_PROGRAM), {"--screenshot", shot, "--size", "420x860", "--tab", tab});
    QVERIFY(velmo.waitForFinished(120000));
    QCOMPARE(velmo.exitCode(), exitCode);
    if (exitCode != 0) {
        // On failure the program must not leave a partial image at the requested path.
        QVERIFY(!QFile::exists(shot));
        return;
    }
    // Exactly the asked size: nothing in the narrow layout holds the window wider.
    const QImage image(shot);
    QCOMPARE(image.size(), QSize(420, 860));
}

QTEST_GUILESS_MAIN(TstVelmoProgram)
#include "tst_velmo_program.moc"
