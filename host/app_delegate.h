#pragma once

class QGuiApplication;

namespace velmo::host {

// The program's answers to the application: one window, and closing it ends the program.
class AppDelegate {
public:
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    static void attach(QGuiApplication& app);
};

} // namespace velmo::host
