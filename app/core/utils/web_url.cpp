/*
 * Keeps the process-wide start address in a function-local static. It also reads a language and
 * slug from an address's path, falling back to the "lang" query item for the language.
 */
#include "app/core/utils/web_url.h"

#include <QUrlQuery>

namespace velmo {

namespace {
QUrl& base() {
    // Empty until setBaseAddress is called.
    static QUrl url;
    return url;
}
} // namespace

QUrl WebUrl::baseAddress() {
    return base();
}

void WebUrl::setBaseAddress(const QUrl& url) {
    base() = url;
}

WebAppRoute parseInitialWebAppRoute(const QUrl& address) {
    WebAppRoute route;
    // For "/x/app/fr/poem-1" the segments are x, app, fr, poem-1, giving language "fr" and slug
    // "poem-1". For "/app" alone, neither is set.
    const QStringList segments = address.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // indexOf returns the first "app" segment, so a later "app" segment is read as the language or
    // slug.
    const qsizetype app = segments.indexOf(QStringLiteral("app"));
    if (app < 0)
        return route;
    if (app + 1 < segments.size())
        route.language = segments[app + 1];
    if (app + 2 < segments.size())
        route.slug = segments[app + 2];
    return route;
}

std::optional<QString> addressLanguage(const QUrl& address) {
    const WebAppRoute route = parseInitialWebAppRoute(address);
    if (route.language)
        return route.language;
    const QUrlQuery query(address);
    if (query.hasQueryItem(QStringLiteral("lang")))
        return query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
    return std::nullopt;
}

} // namespace velmo
