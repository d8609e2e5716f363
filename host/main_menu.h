#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenuBar;

namespace velmo::host {

// The key that marks the Settings item, wherever the menu puts it.
inline const QKeySequence kSettingsShortcut{Qt::CTRL | Qt::Key_Comma};

// The application menu, first in the menu bar: Settings (Ctrl+,) and Quit.
// Settings stays disabled until the window wires it.
void buildMainMenu(QMenuBar* bar, const QString& appName);

// The first item of the application menu that carries kSettingsShortcut, given
// the title and enabled; null (and the menu untouched) when there is none.
QAction* prepareSettingsItem(QMenuBar* bar, const QString& title);

} // namespace velmo::host
