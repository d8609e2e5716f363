/*
 * Works out where the companion service is and builds request URLs for it. The base URL and the
 * display host each come from an environment variable when that is non-blank, else from build
 * constants, and the display host falls back to the base URL's host. urlFor appends a path and a
 * query whose keys and values are form-encoded byte by byte from UTF-8.
 */
#include "app/core/services/service_settings.h"

#include "velmo_build_config.h"

#include <QUrl>

namespace velmo {

namespace {

QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// ASCII only: UTF-8 bytes at or above 0x80 never match, so they are always percent-escaped.
bool keptAsIs(uchar c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
        return true;
    default:
        return false;
    }
}

} // namespace

QString ServiceSettings::baseUrl() {
    // Trimmed first, so a value of only whitespace counts as unset.
    const QString fromEnv = qEnvironmentVariable("VELMO_SERVICE_BASE_URL").trimmed();
    return withoutTrailingSlashes(fromEnv.isEmpty() ? QStringLiteral(VELMO_SERVICE_BASE_URL) : fromEnv);
}

QString ServiceSettings::displayHost() {
    const QString fromEnv = qEnvironmentVariable("VELMO_DISPLAY_HOST").trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString built = QStringLiteral(VELMO_DISPLAY_HOST);
    if (!built.isEmpty())
        return built;
    const QUrl url(baseUrl());
    QString host = url.host();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // IPv6
    return url.port() >= 0 ? host + QLatin1Char(':') + QString::number(url.port()) : host;
}

// The path is appended unencoded; the first pair gets "?" and each later one "&", and an empty
// query gives just base plus path.
QString ServiceSettings::urlFor(const QString& path, const QList<std::pair<QString, QString>>& query) {
    QString url = baseUrl() + path;
    QChar sep = QLatin1Char('?');
    for (const auto& [key, value] : query) {
        url += sep + formEncode(key) + QLatin1Char('=') + formEncode(value);
        sep = QLatin1Char('&');
    }
    return url;
}

// Example: "a b/é" gives "a+b%2F%C3%A9". The output is pure ASCII, so fromLatin1 is exact, and
// three bytes per input byte is the most it can need.
QString formEncode(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<uchar>(ch);
        if (keptAsIs(c)) {
            out.append(char(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

} // namespace velmo
