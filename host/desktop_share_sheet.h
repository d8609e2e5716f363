#pragma once

#include "engine/plugins.h"

#include <QDialog>
#include <functional>

class QDBusConnection;

namespace velmo::host {

// The desktop's share sheet: once the file is written it offers Open image,
// Show in folder and Copy image. Closing it ends the share.
class ShareSheetDialog : public QDialog {
    Q_OBJECT
public:
    ShareSheetDialog(const QString& filePath, const QString& text, QWidget* parent = nullptr);

    void openImage();
    void showInFolder();
    void copyImage();

private:
    QString m_path;
};

// Asks the file manager (org.freedesktop.FileManager1 ShowItems) to show the
// file selected in its folder, without waiting for it: the bus starts a file
// manager that is not running, which can take seconds. done(true) once it has
// taken the request, done(false) when no file manager does (the caller then
// opens the folder itself).
void showItemInFileManager(const QString& filePath, const QDBusConnection& bus,
                           std::function<void(bool)> done);

class DesktopShareSheet : public engine::ShareSheet {
public:
    QCoro::Task<bool> share(const QString& filePath, const QString& text) override;
};

} // namespace velmo::host
