#include "app/core/utils/share_saver.h"
#include "engine/plugins.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace velmo {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return QStringLiteral("cannot write %1: %2").arg(path, why);
    }
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

QCoro::Task<ShareSaveResult> saveAndSharePngImpl(QByteArray bytes, QString fileName, QString shareText) {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (home.isEmpty())
        co_return ShareSaveResult{std::nullopt, QStringLiteral("no documents directory")};
    // The name comes from our own file-name rule; a path in it would leave the folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.startsWith(QLatin1Char('.')))
        co_return ShareSaveResult{std::nullopt, QStringLiteral("invalid file name")};
    const QString path = sharesDirectory() + QLatin1Char('/') + fileName;
    // A poster is a few megabytes: written off the UI thread.
    const std::optional<QString> error =
        co_await QtConcurrent::run([path, bytes] { return writeFileAtomically(path, bytes); });
    if (error)
        co_return ShareSaveResult{std::nullopt, *error};
    if (auto* sheet = engine::plugins().shareSheet())
        co_await sheet->share(path, shareText);
    co_return ShareSaveResult{savedAndSharedMessage(path), {}};
}

} // namespace velmo
