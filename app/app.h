#pragma once

#include <QWidget>

namespace velmo {

// The entry point a host calls: the application root, ready to be placed in a
// window. Call start() on it (VelmoApp) once it is shown.
class VelmoApp;
VelmoApp* createVelmoApp(QWidget* parent = nullptr);

} // namespace velmo
