#pragma once

#include "app/core/models/locale_item.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo {

// A platform language tag → the catalogue code it selects, or nothing.
std::optional<QString> matchTag(const QList<LocaleItem>& catalogue, const QString& tag);

// Address language, then the saved code, then the system's preferred locales,
// then its primary locale, then "en". Codes from the address or the save are
// returned unchecked: start-up falls back to the first catalogue entry.
QString detectLocaleCode(const QList<LocaleItem>& catalogue, const std::optional<QString>& addressLanguage,
                         const std::optional<QString>& savedCode, const QStringList& systemLocales,
                         const QString& primaryLocale);

// The same, asking the registered platform for its languages.
QString detectLocaleCode(const QList<LocaleItem>& catalogue, const std::optional<QString>& addressLanguage,
                         const std::optional<QString>& savedCode);

// The catalogue entry whose code or slug equals code, ignoring case; else the first entry.
LocaleItem localeForCode(const QList<LocaleItem>& catalogue, const QString& code);

} // namespace velmo
