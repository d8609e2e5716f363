// The desktop's brightness from the freedesktop portal, against a fake portal
// on a private message bus.

#include "host/appearance_portal.h"
#include "host/desktop_plugins.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace velmo;
using engine::Brightness;

// Lets std::optional<Brightness> serve as a QTest data column in colorSchemeValues.
Q_DECLARE_METATYPE(std::optional<Brightness>)

namespace {

// Answers like xdg-desktop-portal's Settings interface: ReadOne for version
// 2, Read (the value wrapped twice) for both versions.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Sent back for color-scheme reads as an unsigned D-Bus value.
    uint colorScheme = 0;
    // When false, ReadOne answers UnknownMethod, so the client must fall back to Read to get the
    // value.
    bool hasReadOne = true;

public Q_SLOTS:
    // setDelayedReply keeps QtDBus from sending the empty return value as a reply, so the error
    // sent by hand is the only answer.
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
        if (!hasReadOne) {
            message.setDelayedReply(true);
            sendError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
            return {};
        }
        return value(nameSpace, key, message);
    }
    // Puts the value into a second QDBusVariant, the double wrapping that the "wrapped twice"
    // conversion row expects.
    QDBusVariant Read(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
        const QDBusVariant inner = value(nameSpace, key, message);
        return QDBusVariant(QVariant::fromValue(inner));
    }

Q_SIGNALS:
    // Exported through ExportAllSignals; the test emits it by hand to play a desktop setting
    // change.
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

public:
    // Must be set before any call arrives, since errors are sent through it.
    QDBusConnection* bus = nullptr;

private:
    // Answers only the color-scheme key in the appearance namespace; any other pair gets a
    // NotFound error instead of a value.
    QDBusVariant value(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            message.setDelayedReply(true);
            sendError(message, QStringLiteral("org.freedesktop.portal.Error.NotFound"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(colorScheme));
    }
    void sendError(const QDBusMessage& message, const QString& name) {
        bus->send(message.createErrorReply(name, QStringLiteral("not here")));
    }
};

} // namespace

// Starts its own dbus-daemon, so the fake portal and the code under test meet on a bus that no
// desktop session shares.
class TestDesktopPlatformInfo : public QObject {
    Q_OBJECT

    QProcess daemon;
    // The bus address the daemon prints; every connection in these tests goes to it.
    QString address;
    // Numbers the connections, so each gets its own name, such as portal-1 and then app-2, and is
    // a separate peer on the bus.
    int connections = 0;

    QDBusConnection connect(const char* prefix) {
        return QDBusConnection::connectToBus(
            address, QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(++connections));
    }

private Q_SLOTS:
    // Every test depends on this: --nofork keeps the daemon a child that terminate() can stop, and
    // --print-address writes its address as a line, which is read once it appears.
    void initTestCase() {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Without the daemon, every test is skipped rather than failed.
        if (exe.isEmpty())
            QSKIP("dbus-daemon is not installed");
        daemon.start(exe, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address")});
        QVERIFY(daemon.waitForStarted());
        QTRY_VERIFY(daemon.canReadLine());
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
    }

    void cleanupTestCase() {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            // Waits up to five seconds for the daemon to exit.
            daemon.waitForFinished(5000);
        }
    }

    // 1 gives dark and 2 gives light, while 0 and 7 give none; the number may arrive inside one or
    // two QDBusVariant layers, and a string never counts.
    void colorSchemeValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<Brightness>>("expected");
        QTest::newRow("prefers dark") << QVariant(1u) << std::optional(Brightness::dark);
        QTest::newRow("prefers light") << QVariant(2u) << std::optional(Brightness::light);
        QTest::newRow("no preference") << QVariant(0u) << std::optional<Brightness>();
        QTest::newRow("unknown value") << QVariant(7u) << std::optional<Brightness>();
        QTest::newRow("wrapped once")
            << QVariant::fromValue(QDBusVariant(1u)) << std::optional(Brightness::dark);
        QTest::newRow("wrapped twice")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(2u))))
            << std::optional(Brightness::light);
        QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << std::optional<Brightness>();
    }

    void colorSchemeValues() {
        QFETCH(QVariant, value);
        QFETCH(std::optional<Brightness>, expected);
        // Exercises the conversion alone, with no bus.
        QCOMPARE(host::brightnessFromColorScheme(value), expected);
    }

    void followsThePortal_data() {
        QTest::addColumn<bool>("hasReadOne");
        QTest::newRow("ReadOne") << true;
        QTest::newRow("Read only") << false;
    }

    // Runs once with ReadOne and once with only Read; both must reach the same brightness.
    void followsThePortal() {
        QFETCH(bool, hasReadOne);
        QDBusConnection portalBus = connect("portal");
        QVERIFY(portalBus.isConnected());
        FakePortal portal;
        portal.bus = &portalBus;
        portal.colorScheme = 1;
        portal.hasReadOne = hasReadOne;
        // The portal is registered before the info object connects, so its first read finds it.
        QVERIFY(
            portalBus.registerObject(host::PortalSettings::path(), &portal,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(portalBus.registerService(host::PortalSettings::service()));

        host::DesktopPlatformInfo info(connect("app"));
        // The spy exists before the asynchronous first reply arrives, so the initial change to
        // dark is counted.
        QSignalSpy changed(&info, &engine::PlatformInfo::brightnessChanged);
        QTRY_COMPARE(info.brightness(), Brightness::dark); // the offscreen palette is light
        QCOMPARE(changed.count(), 1);

        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("color-scheme"), QDBusVariant(2u));
        QTRY_COMPARE(info.brightness(), Brightness::light);
        // The next two changes differ in key or in namespace and must be ignored; the third brings
        // dark back.
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("accent-color"), QDBusVariant(1u));
        Q_EMIT portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                     QStringLiteral("color-scheme"), QDBusVariant(1u));
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("color-scheme"), QDBusVariant(1u));
        QTRY_COMPARE(info.brightness(), Brightness::dark);
        // Only the colour-scheme changes counted: dark, light, dark.
        QCOMPARE(changed.count(), 3);

        // Frees the service name and path, so the next row's portal can register them again and
        // the portal-less test finds none.
        portalBus.unregisterService(host::PortalSettings::service());
        portalBus.unregisterObject(host::PortalSettings::path());
    }

    // With no portal on the bus, the read fails and the brightness stays at the palette's value.
    void withoutPortalThePaletteHolds() {
        host::DesktopPlatformInfo info(connect("lonely"));
        QSignalSpy changed(&info, &engine::PlatformInfo::brightnessChanged);
        QTest::qWait(200); // the failed call comes back at once; nothing may change
        QCOMPARE(info.brightness(), Brightness::light);
        QCOMPARE(changed.count(), 0);
    }
};

// The full test main, unlike the GUI-less one in the other tests, gives the application a palette,
// which is where the brightness starts.
QTEST_MAIN(TestDesktopPlatformInfo)
#include "tst_desktop_platform_info.moc"
