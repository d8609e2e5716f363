#include "host/app_delegate.h"

#include <QGuiApplication>

namespace velmo::host {

void AppDelegate::attach(QGuiApplication& app) {
    app.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    // Lets the desktop match the window to velmo.desktop (icon, name, launcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmo"));
}

} // namespace velmo::host
