#pragma once

class QGuiApplication;

namespace velmo::host {

// The program's answers to the application: one window, and closing it ends the program.
class AppDelegate {
public:
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    static void attach(QGuiApplication& app);
    // Names the program, before the application object exists. No display
    // name: the window system would append it to every title the app sets.
    static void setIdentity();
};

} // namespace velmo::host
