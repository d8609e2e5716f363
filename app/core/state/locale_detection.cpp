/*
 * Chooses the interface language code and resolves a code to its catalogue entry. Platform tags
 * are first rewritten by canonicalTag into QLocale's canonical form. matchTag then maps each tag
 * to a catalogue code. detectLocaleCode tries the address language, the saved code, each preferred
 * system locale, the primary locale and finally "en". localeForCode turns the chosen code into an
 * entry and falls back to the first one.
 */
#include "app/core/state/locale_detection.h"

#include "engine/plugins.h"

#include <QLocale>

namespace velmo {

std::optional<QString> matchTag(const QList<LocaleItem>& catalogue, const QString& tag) {
    // Underscores become hyphens and case is dropped, so "zh_Hant_TW" is compared as "zh-hant-tw".
    const QString t = QString(tag).replace(QLatin1Char('_'), QLatin1Char('-')).toLower().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Chinese tags map to one of three fixed codes without consulting the catalogue. Hong Kong and
    // Macau are tested before Taiwan and Hant, so "zh-hant-hk" gives zh-HK.
    if (t.startsWith(QLatin1String("zh"))) {
        if (t.contains(QLatin1String("hk")) || t.contains(QLatin1String("mo")))
            return QStringLiteral("zh-HK");
        if (t.contains(QLatin1String("tw")) || t.contains(QLatin1String("hant")))
            return QStringLiteral("zh-TW");
        return QStringLiteral("zh-CN");
    }
    QString primary = t.section(QLatin1Char('-'), 0, 0);
    // Older or alternative primary codes are rewritten to the codes the catalogue is compared
    // with.
    if (primary == QLatin1String("fil"))
        primary = QStringLiteral("tl");
    else if (primary == QLatin1String("iw"))
        primary = QStringLiteral("he");
    else if (primary == QLatin1String("in"))
        primary = QStringLiteral("id");
    // The first entry equal to either the whole tag or its primary subtag wins. For example,
    // "pt-br" matches an entry coded "pt-BR", or else one coded "pt".
    for (const LocaleItem& item : catalogue) {
        const QString code = item.code.toLower();
        if (code == t || code == primary)
            return item.code;
    }
    return std::nullopt;
}

namespace {
// language[-Script][-COUNTRY], with the platform's canonical codes.
QString canonicalTag(const QString& platformTag) {
    const QLocale loc(platformTag);
    // A tag QLocale cannot read is passed on unchanged for matchTag to try.
    if (loc.language() == QLocale::C)
        return platformTag;
    QStringList parts{QLocale::languageToCode(loc.language())};
    // QLocale fills in a likely script and country; keep only those the tag named.
    const QStringList given =
        QString(platformTag).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    const QString script = QLocale::scriptToCode(loc.script());
    const QString country = QLocale::territoryToCode(loc.territory());
    bool hasScript = false, hasCountry = false;
    // Subtags after the language are classified by length: four letters count as a script, two or
    // three characters as a country. For example, "de" alone yields "de" even though QLocale
    // infers a territory.
    for (qsizetype i = 1; i < given.size(); ++i) {
        if (given[i].size() == 4)
            hasScript = true;
        else if (given[i].size() == 2 || given[i].size() == 3)
            hasCountry = true;
    }
    if (hasScript && !script.isEmpty())
        parts.append(script);
    if (hasCountry && !country.isEmpty())
        parts.append(country);
    return parts.join(QLatin1Char('-'));
}
} // namespace

QString detectLocaleCode(const QList<LocaleItem>& catalogue, const std::optional<QString>& addressLanguage,
                         const std::optional<QString>& savedCode, const QStringList& systemLocales,
                         const QString& primaryLocale) {
    if (addressLanguage && !addressLanguage->isEmpty())
        return *addressLanguage;
    if (savedCode && !savedCode->isEmpty())
        return *savedCode;
    // System locales are tried in the order given; the primary locale is consulted only when none
    // of them matches.
    for (const QString& tag : systemLocales)
        if (auto code = matchTag(catalogue, canonicalTag(tag)))
            return *code;
    if (auto code = matchTag(catalogue, canonicalTag(primaryLocale)))
        return *code;
    // "en" is returned even when the catalogue has no such entry.
    return QStringLiteral("en");
}

QString detectLocaleCode(const QList<LocaleItem>& catalogue, const std::optional<QString>& addressLanguage,
                         const std::optional<QString>& savedCode) {
    // Without a platform plugin, the list comes from QLocale's uiLanguages and the primary locale
    // from QLocale::system().name().
    QStringList system;
    QString primary = QLocale::system().name();
    if (auto* p = engine::plugins().platformInfo()) {
        system = p->preferredLocales();
        primary = p->primaryLocale();
    } else {
        system = QLocale::system().uiLanguages();
    }
    return detectLocaleCode(catalogue, addressLanguage, savedCode, system, primary);
}

LocaleItem localeForCode(const QList<LocaleItem>& catalogue, const QString& code) {
    for (const LocaleItem& item : catalogue)
        if (item.code.compare(code, Qt::CaseInsensitive) == 0 ||
            item.slug.compare(code, Qt::CaseInsensitive) == 0)
            return item;
    // An empty catalogue yields a default-constructed entry.
    return catalogue.isEmpty() ? LocaleItem{} : catalogue.first();
}

} // namespace velmo
