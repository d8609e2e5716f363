// The desktop share sheet: it offers the saved file and ends when closed,
// however it is closed. Show in folder asks the file manager on the session bus
// (here a private bus with a stand-in file manager) to select the file, and
// opens the folder itself only when no file manager takes the request.
#include "host/desktop_share_sheet.h"
#include "tests/support/temp_env.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <optional>

using namespace velmo;

namespace {

// What a file manager's FileManager1 object does with ShowItems, by case.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QDBusConnection* bus = nullptr;
    int replyAfterMs = 0;
    bool refuse = false;
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId, const QDBusMessage& message) {
        Q_UNUSED(startupId);
        shown << uris;
        message.setDelayedReply(true);
        const QDBusMessage reply =
            refuse ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                              QStringLiteral("cannot show"))
                   : message.createReply();
        QDBusConnection* b = bus;
        QTimer::singleShot(replyAfterMs, this, [b, reply] { b->send(reply); });
    }
};

// Records the folders the sheet opens itself instead of the file manager.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TstDesktopShareSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingEndsTheShare_data();
    void closingEndsTheShare();
    void copyImagePutsThePictureOnTheClipboard();
    void initTestCase();
    void cleanupTestCase();
    void noFileManagerIsReported();
    void showInFolderSelectsTheFile_data();
    void showInFolderSelectsTheFile();

private:
    QProcess m_daemon;
    QString m_address;
};

void TstDesktopShareSheet::initTestCase() {
    // The sheet's own session bus is a private one, so no real file manager
    // opens windows while the suite runs.
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (exe.isEmpty())
        return;
    m_daemon.start(exe, {"--session", "--nofork", "--print-address"});
    QVERIFY(m_daemon.waitForStarted());
    QTRY_VERIFY(m_daemon.canReadLine());
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

void TstDesktopShareSheet::cleanupTestCase() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

void TstDesktopShareSheet::closingEndsTheShare_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "shareSheetClose";
    QTest::newRow("window closed") << "";
}

void TstDesktopShareSheet::closingEndsTheShare() {
    QFETCH(QString, how);
    host::DesktopShareSheet sheet;
    bool done = false, result = false;
    auto run = [&]() -> QCoro::Task<> {
        result = co_await sheet.share("/tmp/none.png", "静夜思 · Velmo (u)");
        done = true;
    };
    run();
    host::ShareSheetDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = qApp->findChild<host::ShareSheetDialog*>()) || [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<host::ShareSheetDialog*>(w)))
                return true;
        return false;
    }());
    for (const char* name : {"shareSheetOpen", "shareSheetShowInFolder", "shareSheetCopy"})
        QVERIFY(dialog->findChild<QPushButton*>(name));
    QVERIFY(!done);
    QSignalSpy finished(dialog, &QDialog::finished);
    if (how.isEmpty())
        dialog->close();
    else
        QTest::mouseClick(dialog->findChild<QPushButton*>(how), Qt::LeftButton);
    QTRY_VERIFY(done);
    QCOMPARE(finished.count(), 1);
    QVERIFY(result);
}

void TstDesktopShareSheet::copyImagePutsThePictureOnTheClipboard() {
    test::TempEnv env;
    QImage img(8, 6, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const QString path = env.path() + "/p.png";
    QVERIFY(img.save(path));
    host::ShareSheetDialog dialog(path, "t");
    dialog.copyImage();
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(8, 6));
}

void TstDesktopShareSheet::noFileManagerIsReported() {
    // A bus that is not connected: the caller then opens the folder instead.
    const QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "none");
    std::optional<bool> shown;
    host::showItemInFileManager("/tmp/x.png", none, [&](bool ok) { shown = ok; });
    QTRY_VERIFY(shown.has_value());
    QVERIFY(!*shown);
}

void TstDesktopShareSheet::showInFolderSelectsTheFile_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("replyAfterMs");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("selected"); // else the sheet opens the folder itself
    QTest::newRow("file manager answers") << true << 0 << false << true;
    // A file manager the bus has to start first answers late; the sheet must
    // not open a second window of its own meanwhile.
    QTest::newRow("file manager answers late") << true << 4000 << false << true;
    QTest::newRow("file manager refuses") << true << 0 << true << false;
    QTest::newRow("no file manager") << false << 0 << false << false;
}

void TstDesktopShareSheet::showInFolderSelectsTheFile() {
    QFETCH(bool, present);
    QFETCH(int, replyAfterMs);
    QFETCH(bool, refuse);
    QFETCH(bool, selected);
    if (m_address.isEmpty())
        QSKIP("dbus-daemon is not installed");
    static int connections = 0;
    QDBusConnection fmBus =
        QDBusConnection::connectToBus(m_address, QStringLiteral("fm-%1").arg(++connections));
    QVERIFY(fmBus.isConnected());
    // Whatever the row ends with, the next one starts with no file manager.
    const auto leave = qScopeGuard([&] {
        QDesktopServices::unsetUrlHandler("file");
        fmBus.unregisterService("org.freedesktop.FileManager1");
        fmBus.unregisterObject("/org/freedesktop/FileManager1");
        QDBusConnection::disconnectFromBus(fmBus.name());
    });
    FakeFileManager fm;
    fm.bus = &fmBus;
    fm.replyAfterMs = replyAfterMs;
    fm.refuse = refuse;
    if (present) {
        QVERIFY(fmBus.registerObject("/org/freedesktop/FileManager1", &fm, QDBusConnection::ExportAllSlots));
        QVERIFY(fmBus.registerService("org.freedesktop.FileManager1"));
    }
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");

    test::TempEnv env;
    const QString path = env.path() + "/诗 poster #1.png";
    host::ShareSheetDialog dialog(path, "t");
    QTest::mouseClick(dialog.findChild<QPushButton*>("shareSheetShowInFolder"), Qt::LeftButton);
    if (selected) {
        QTRY_COMPARE(fm.shown.size(), 1);
        QCOMPARE(fm.shown.first().size(), 1);
        // A URI as file managers parse it: escaped, ASCII only, the file's own path.
        const QString uri = fm.shown.first().first();
        QVERIFY2(!uri.contains(' ') && !uri.contains(QChar(u'诗')), qPrintable(uri));
        QCOMPARE(QUrl(uri, QUrl::StrictMode).toLocalFile(), path);
        // Until well after the answer, the sheet leaves the folder to the file manager.
        QTest::qWait(replyAfterMs + 300);
        QVERIFY(opened.urls.isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(opened.urls.size(), 1, 10000);
        QCOMPARE(opened.urls.first().toLocalFile(), env.path());
        QCOMPARE(fm.shown.size(), present ? 1 : 0);
    }
}

QTEST_MAIN(TstDesktopShareSheet)
#include "tst_desktop_share_sheet.moc"
