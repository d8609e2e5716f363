#pragma once

#include <QString>
#include <functional>

namespace velmo {

// The window title, and the host's Settings menu command coming the other way.
class WindowTitleService {
public:
    static void setTitle(const QString& title);
    // Remembers the callback (replacing the previous one) and answers the
    // host's "openSettings" with it.
    static void registerOpenSettingsHandler(std::function<void()> callback);
};

} // namespace velmo
