#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmo::service {

struct ServicePoem;
struct PoemNotes;

// How a page is written for one interface locale.
struct PageLocale {
    QString code;       // "zh-TW"
    QString slug;       // "zh-tw", the path segment
    QString htmlLang;   // "zh-Hant-TW"
    QString speechLang; // the dialect the reading uses: zh-CN, zh-TW or zh-HK
    bool traditional = false;
    bool rtl = false;
};

// The locale of a path segment such as "zh-cn" (any letter case), or none.
std::optional<PageLocale> pageLocaleForSlug(const QString& slug);

// &, <, >, " and ' as entities: safe in text and in quoted attributes.
QString htmlEscape(const QString& text);

// application/x-www-form-urlencoded value, as the app encodes its queries.
QString formEncode(const QString& value);

// The poem page in that locale's script; `notes` (may be null) are the
// locale's notes, whose texts win over the corpus texts when not empty.
QByteArray renderPoemPage(const ServicePoem& poem, const PageLocale& locale, const PoemNotes* notes);
QByteArray renderNotFoundPage();

} // namespace velmo::service
