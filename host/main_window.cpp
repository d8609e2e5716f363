#include "host/main_window.h"

#include "app/app.h"
#include "app/ui/velmo_app.h"
#include "engine/plugins.h"
#include "host/desktop_plugins.h"
#include "host/window_geometry.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>

namespace velmo::host {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    m_app = createVelmoApp(this);
    setCentralWidget(m_app);

    const QScreen* screen = QGuiApplication::primaryScreen();
    std::optional<QRect> available;
    if (screen)
        available = screen->availableGeometry();
    setGeometry(mainWindowFrame(available));
    setMinimumSize(kMinWindowSize);

    QStringList languages;
    if (auto* p = engine::plugins().platformInfo())
        languages = p->preferredLocales();
    setWindowTitle(localizedAppName(languages));
    buildMenu();
}

void MainWindow::buildMenu() {
    QMenu* appMenu = menuBar()->addMenu(windowTitle());
    auto* quit = appMenu->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
}

} // namespace velmo::host
