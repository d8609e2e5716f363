#include "host/app_delegate.h"
#include "velmo_build_config.h"

#include <QGuiApplication>
#include <QIcon>

namespace velmo::host {

void AppDelegate::attach(QGuiApplication& app) {
    app.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    // Lets the desktop match the window to velmo.desktop (icon, name, launcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmo"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmo")));
}

void AppDelegate::setIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("velmo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
}

} // namespace velmo::host
