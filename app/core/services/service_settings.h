#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace velmo {

// Where the companion service lives. Both values are build settings that the
// environment overrides (VELMO_SERVICE_BASE_URL, VELMO_DISPLAY_HOST); they are
// read on every call so a test can point the app at its own server.
class ServiceSettings {
public:
    // Scheme and host (and port), never with a trailing slash.
    static QString baseUrl();
    // The host alone, as printed on posters: the setting, else the base URL's
    // host with its port when one is given.
    static QString displayHost();
    // baseUrl() + path + "?k=v&…", each key and value form-encoded.
    static QString urlFor(const QString& path, const QList<std::pair<QString, QString>>& query = {});
};

// application/x-www-form-urlencoded value: UTF-8, upper-case percent escapes,
// space as "+", and letters, digits and - _ . ! ~ * ' ( ) kept as they are.
QString formEncode(const QString& value);

} // namespace velmo
