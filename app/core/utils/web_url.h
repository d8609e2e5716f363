#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace velmo {

// The address the app was started with. A browser would give its page address;
// on the desktop the host may pass one on the command line, and tests set it.
class WebUrl {
public:
    static QUrl baseAddress();
    static void setBaseAddress(const QUrl& url);
};

struct WebAppRoute {
    std::optional<QString> language;
    std::optional<QString> slug;
};

// ".../app/<lang>/<slug>": the segments after the first "app" segment.
WebAppRoute parseInitialWebAppRoute(const QUrl& address);

// The route language, else the address's "lang" query value, else nothing.
std::optional<QString> addressLanguage(const QUrl& address);

} // namespace velmo
