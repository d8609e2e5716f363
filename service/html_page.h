#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmo {
struct Poem;
}

namespace velmo::service {

class NotesStore;
class SpeechReadings;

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

// The poem page in that locale's script. Translation, appreciation and word
// notes come from `notes` (may be null) before the corpus, in the page's
// language if there is one, else in the closest one there is. With `readings`
// the Chinese pages show each character's reading above it, as spoken.
QByteArray renderPoemPage(const velmo::Poem& poem, const PageLocale& locale, const NotesStore* notes,
                          const SpeechReadings* readings = nullptr);
QByteArray renderNotFoundPage();

} // namespace velmo::service
