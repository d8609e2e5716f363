// The desktop share sheet: it offers the saved file and ends when closed,
// however it is closed; a missing file manager is no failure.
#include "host/desktop_share_sheet.h"
#include "tests/support/temp_env.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace velmo;

class TstDesktopShareSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingEndsTheShare_data();
    void closingEndsTheShare();
    void copyImagePutsThePictureOnTheClipboard();
    void noFileManagerIsReported();
};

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
    QVERIFY(!host::showItemInFileManager("/tmp/x.png", none));
}

QTEST_MAIN(TstDesktopShareSheet)
#include "tst_desktop_share_sheet.moc"
