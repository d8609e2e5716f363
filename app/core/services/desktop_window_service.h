#pragma once

#include <qcoro/qcorotask.h>

namespace velmo {

// Asks the host to turn the window into the small floating poem window and back.
class DesktopWindowService {
public:
    static constexpr int kMiniWidth = 360;
    static constexpr int kMiniHeight = 230;

    // True when the host did it (or answered nothing); false when it failed or
    // does not know the request.
    static QCoro::Task<bool> setMiniMode(bool mini, bool alwaysOnTop);
    static QCoro::Task<bool> setAlwaysOnTop(bool value);
};

} // namespace velmo
