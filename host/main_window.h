#pragma once

#include <QMainWindow>

namespace velmo {
class VelmoApp;
}

namespace velmo::host {

// The one window of the program: sized to the screen, titled in the user's
// language, holding App's root.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    VelmoApp* app() const { return m_app; }

private:
    void buildMenu();

    VelmoApp* m_app;
};

} // namespace velmo::host
