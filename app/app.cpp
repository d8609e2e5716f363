/*
 * Creates the application root on the heap under the given parent widget.
 */
#include "app/app.h"

#include "app/ui/velmo_app.h"

namespace velmo {

VelmoApp* createVelmoApp(QWidget* parent) {
    return new VelmoApp(parent);
}

} // namespace velmo
