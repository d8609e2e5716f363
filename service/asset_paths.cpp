#include "asset_paths.h"

#include "velmo_build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace velmo::service {

namespace {

// The folder of the running program. The options (and with them the default
// asset paths) are read before any application object exists, so the kernel's
// link to the executable stands in for it then.
QString programDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

QStringList assetRoots() {
    QStringList roots;
    const QString env = qEnvironmentVariable("VELMO_ASSETS_DIR");
    if (!env.isEmpty())
        roots << env;
    // An installed service finds the bundle relative to itself, wherever it was installed.
    if (const QString dir = programDir(); !dir.isEmpty())
        roots << dir + QStringLiteral("/../share/velmo/assets");
#ifdef VELMO_SOURCE_ASSETS_DIR
    roots << QStringLiteral(VELMO_SOURCE_ASSETS_DIR);
#endif
#ifdef VELMO_INSTALL_ASSETS_DIR
    roots << QStringLiteral(VELMO_INSTALL_ASSETS_DIR);
#endif
    return roots;
}

} // namespace

QString resolveAssetPath(const QString& relative) {
    const QStringList roots = assetRoots();
    for (const QString& root : roots) {
        const QString candidate = QDir(root).filePath(relative);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return roots.isEmpty() ? relative : QDir(roots.first()).filePath(relative);
}

QString defaultCacheDir() {
    // GenericCacheLocation honours XDG_CACHE_HOME and needs no application name.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".cache"));
    return QDir(base).filePath(QStringLiteral("velmo-service"));
}

} // namespace velmo::service
