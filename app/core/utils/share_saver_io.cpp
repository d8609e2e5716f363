#include "app/core/utils/share_saver.h"
#include "engine/atomic_file.h"
#include "engine/plugins.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmo {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create folder %1").arg(folder);
    if (const std::optional<QString> why = engine::writeFileAtomically(path, bytes))
        return QStringLiteral("cannot write %1: %2").arg(path, *why);
    return std::nullopt;
}

namespace {

// The file's path, or the error that kept it from being written.
ShareSaveResult writePoster(const QByteArray& bytes, const QString& fileName) {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (home.isEmpty())
        return {std::nullopt, QStringLiteral("no documents directory")};
    // The name comes from our own file-name rule; a path in it would leave the folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.startsWith(QLatin1Char('.')))
        return {std::nullopt, QStringLiteral("invalid file name")};
    const QString path = sharesDirectory() + QLatin1Char('/') + fileName;
    if (const std::optional<QString> error = writeFileAtomically(path, bytes))
        return {std::nullopt, *error};
    return {path, {}};
}

} // namespace

QCoro::Task<ShareSaveResult> saveAndSharePngImpl(QByteArray bytes, QString fileName, QString shareText) {
    ShareSaveResult written = writePoster(bytes, fileName);
    if (!written.message)
        co_return written;
    // Whatever the sheet answers, the file stays saved.
    if (engine::ShareSheet* sheet = engine::plugins().shareSheet())
        co_await sheet->share(*written.message, shareText);
    co_return ShareSaveResult{savedAndSharedMessage(*written.message), {}};
}

} // namespace velmo
