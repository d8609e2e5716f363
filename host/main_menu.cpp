/*
 * Builds the application menu as the first menu of a menu bar, with a Settings item that starts
 * disabled and a Quit item, and later finds that Settings item again by its shortcut to give it a
 * title and enable it. The shortcut is the only link between the two functions, so it must stay
 * unique within the first menu.
 */
#include "host/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace velmo::host {

void buildMainMenu(QMenuBar* bar, const QString& appName) {
    QMenu* appMenu = bar->addMenu(appName);
    appMenu->setObjectName(QStringLiteral("applicationMenu"));
    QAction* settings = appMenu->addAction(QStringLiteral("Settings…"));
    settings->setObjectName(QStringLiteral("settingsAction"));
    settings->setShortcut(kSettingsShortcut);
    settings->setMenuRole(QAction::PreferencesRole);
    settings->setEnabled(false);
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(QStringLiteral("Quit"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    // Queued, so the application quits from the event loop after the triggered signal has
    // returned, not from inside the menu's handling of it.
    QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QAction* prepareSettingsItem(QMenuBar* bar, const QString& title) {
    if (!bar || bar->actions().isEmpty())
        return nullptr;
    // The bar's first action is taken to be the application menu; when it has no submenu, nothing
    // is changed.
    QMenu* appMenu = bar->actions().first()->menu();
    if (!appMenu)
        return nullptr;
    for (QAction* item : appMenu->actions()) {
        if (item->shortcut() == kSettingsShortcut) {
            item->setText(title);
            item->setEnabled(true);
            return item;
        }
    }
    return nullptr;
}

} // namespace velmo::host
