#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo {

// The application documents directory: $XDG_DATA_HOME/velmo.
QString documentsDirectory();
// Where posters are saved: the documents directory's "Velmo_Shares".
QString sharesDirectory();

// "已保存至本地并调用系统分享：" + path
QString savedAndSharedMessage(const QString& path);

// What saving and sharing ended with: the message for the status line, or the
// error that stopped the saving.
struct ShareSaveResult {
    std::optional<QString> message;
    QString error;
};

// Writes the poster into the shares folder (created when absent) under
// fileName, replacing an earlier file, then offers it on the share sheet and
// waits for the sheet to close. A failing or missing share sheet is ignored:
// the file stays saved.
QCoro::Task<ShareSaveResult> saveAndSharePngImpl(QByteArray bytes, QString fileName, QString shareText);

// Writes bytes to path through a temporary file renamed onto it; makes the
// parent folders and refuses a path that is not a regular file. The error
// text when it fails.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace velmo
