/*
 * Builds the folder paths for saved posters and the status message shown once a poster has been
 * saved and shared.
 */
#include "app/core/utils/share_saver.h"

#include <QStandardPaths>

namespace velmo {

QString documentsDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmo");
}

QString sharesDirectory() {
    return documentsDirectory() + QStringLiteral("/Velmo_Shares");
}

QString savedAndSharedMessage(const QString& path) {
    return QStringLiteral("已保存至本地并调用系统分享：") + path;
}

} // namespace velmo
