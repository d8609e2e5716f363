/*
 * Shows a dialog for a saved image with its text and path, and buttons to open it, show it in the
 * file manager, copy it or close. DesktopShareSheet::share opens the dialog without blocking and
 * awaits a future that the dialog's finished signal completes. Showing in the folder calls the
 * file manager's ShowItems on the session bus and opens the folder itself when that fails or no
 * bus is connected.
 */
#include "host/desktop_share_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFuture>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

namespace velmo::host {

// The path is kept for the button actions, which read it only when clicked.
ShareSheetDialog::ShareSheetDialog(const QString& filePath, const QString& text, QWidget* parent)
    : QDialog(parent), m_path(filePath) {
    setObjectName(QStringLiteral("shareSheet"));
    setWindowTitle(QFileInfo(filePath).fileName());
    auto* root = new QVBoxLayout(this);
    auto* what = new QLabel(text, this);
    what->setObjectName(QStringLiteral("shareSheetText"));
    what->setWordWrap(true);
    what->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* where = new QLabel(filePath, this);
    where->setObjectName(QStringLiteral("shareSheetPath"));
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(what);
    root->addWidget(where);
    auto* row = new QHBoxLayout();
    // Labels are Chinese when the default locale's name starts with zh, as in zh_CN or zh_TW, and
    // English otherwise.
    const bool zh = QLocale().name().startsWith(QLatin1String("zh"));
    // add returns the button so the caller can make one the default; each action is connected with
    // the dialog as its context.
    auto add = [this, row](const char* name, const QString& label, auto action) {
        auto* b = new QPushButton(label, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    add("shareSheetOpen", zh ? QStringLiteral("打开图片") : QStringLiteral("Open image"),
        [this] { openImage(); });
    add("shareSheetShowInFolder", zh ? QStringLiteral("在文件夹中显示") : QStringLiteral("Show in folder"),
        [this] { showInFolder(); });
    add("shareSheetCopy", zh ? QStringLiteral("复制图片") : QStringLiteral("Copy image"),
        [this] { copyImage(); });
    // Close is the default button, so Enter closes the sheet.
    add("shareSheetClose", zh ? QStringLiteral("关闭") : QStringLiteral("Close"), [this] {
        accept();
    })->setDefault(true);
    root->addLayout(row);
}

void ShareSheetDialog::openImage() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_path));
}

void ShareSheetDialog::showInFolder() {
    const QString folder = QFileInfo(m_path).absolutePath();
    // The callback captures only a copy of the folder, not the dialog, which may already be closed
    // when the bus answers.
    showItemInFileManager(m_path, QDBusConnection::sessionBus(), [folder](bool shown) {
        if (!shown)
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

void ShareSheetDialog::copyImage() {
    // A file that cannot be read as an image leaves the clipboard unchanged.
    const QImage image(m_path);
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

void showItemInFileManager(const QString& filePath, const QDBusConnection& bus,
                           std::function<void(bool)> done) {
    if (!bus.isConnected()) {
        // done runs at once here but later after a bus call, so callers must accept both.
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // A URI proper: a space or a non-ASCII folder name (a home folder in the
    // user's script) escaped, which strict URI parsers insist on.
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    // The bus's own limit: a file manager it has to start first may take
    // several seconds to answer, and giving up early would open a second
    // window beside the one it then shows.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher has no parent and is its own context; it deletes itself after the reply. An
    // error reply, such as no file manager on the bus, reports false.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(!watcher->isError());
                     });
}

QCoro::Task<bool> DesktopShareSheet::share(const QString& filePath, const QString& text) {
    auto* sheet = new ShareSheetDialog(filePath, text, QApplication::activeWindow());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The share ends when the sheet is closed, by a button or by the window.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> closed = promise->future();
    // finished fires whether the sheet is accepted, rejected or closed by the window; the check
    // keeps a second result from being added.
    QObject::connect(sheet, &QDialog::finished, sheet, [promise] {
        if (!promise->future().isFinished()) {
            promise->addResult(true);
            promise->finish();
        }
    });
    sheet->open();
    // The only result ever added is true, whichever way the sheet was closed.
    const bool shown = co_await closed;
    co_return shown;
}

} // namespace velmo::host
