/*
 * Builds the main and settings string tables lazily on first use and serves lookups from them.
 * Each lookup tries the locale's own map, then the zh-TW map for zh-HK when zh-HK has none, then
 * English, and then the caller's fallback or the key itself. Emotion, theme and source names are
 * rendered differently: Chinese locales keep the Chinese value, and others replace it from name
 * tables. Source tables are looked up per language, with English filling in the names those tables
 * lack.
 */
#include "app/core/services/i18n_extra.h"

#include "app/core/services/i18n_tables.h"

namespace velmo {

namespace i18n {

const StringTable& mainTable() {
    // The table is a function-local static built once on first call; the add functions run after
    // the three base maps are inserted.
    static const StringTable table = [] {
        StringTable t;
        t.insert(QStringLiteral("zh-CN"), mainZhCn());
        t.insert(QStringLiteral("zh-TW"), mainZhTw());
        t.insert(QStringLiteral("en"), mainEn());
        addAsianMainMaps(t);
        addEuropeanMainMaps(t);
        addReadingsInContextStrings(t);
        addFeedbackTexts(t);
        return t;
    }();
    return table;
}

const StringTable& settingsTable() {
    static const StringTable table = [] {
        StringTable t;
        t.insert(QStringLiteral("zh-CN"), settingsZhCn());
        t.insert(QStringLiteral("zh-TW"), settingsZhTw());
        t.insert(QStringLiteral("en"), settingsEn());
        addOtherSettingsMaps(t);
        return t;
    }();
    return table;
}

} // namespace i18n

namespace {

const QString kEnglish = QStringLiteral("en");

// Hong Kong reads the Taiwan texts in every table that has no map of its own.
const i18n::StringMap* mapFor(const i18n::StringTable& table, const QString& locale) {
    // The zh-TW fallback applies only when the table has no zh-HK map of its own.
    auto it = table.constFind(locale);
    if (it == table.cend() && locale == QLatin1String("zh-HK"))
        it = table.constFind(QStringLiteral("zh-TW"));
    return it == table.cend() ? nullptr : &*it;
}

// Example: a key missing from zh-HK's resolved map but present in English returns the English
// text. A key missing from both returns nothing, and the caller substitutes its own text.
std::optional<QString> lookup(const i18n::StringTable& table, const QString& locale, const QString& key) {
    if (const auto* map = mapFor(table, locale)) {
        auto it = map->constFind(key);
        if (it != map->cend())
            return *it;
    }
    if (const auto* en = mapFor(table, kEnglish)) {
        auto it = en->constFind(key);
        if (it != en->cend())
            return *it;
    }
    return std::nullopt;
}

bool isChinese(const QString& locale) {
    return locale.startsWith(QLatin1String("zh"));
}

QString englishName(const i18n::StringMap& names, const QString& locale, const QString& value) {
    if (isChinese(locale))
        return value;
    return names.value(value, value);
}

const i18n::SourceTable& sourceTableFor(const QString& locale) {
    if (locale == QLatin1String("de"))
        return i18n::germanSources();
    if (locale == QLatin1String("ja"))
        return i18n::japaneseSources();
    if (locale == QLatin1String("vi"))
        return i18n::vietnameseSources();
    return i18n::englishSources();
}

} // namespace

QString I18nExtra::t(const QString& locale, const QString& key, const std::optional<QString>& fallback) {
    if (auto text = lookup(i18n::mainTable(), locale, key))
        return *text;
    return fallback.value_or(key);
}

QString I18nExtra::s(const QString& locale, const QString& key) {
    return lookup(i18n::settingsTable(), locale, key).value_or(key);
}

QString I18nExtra::widgetAutostart(const QString& locale, const QString& key) {
    return lookup(i18n::widgetAutostartTable(), locale, key).value_or(key);
}

// The key is "era_" followed by the value; when no table has it, the raw value is shown.
QString I18nExtra::era(const QString& locale, const QString& value) {
    return t(locale, QStringLiteral("era_") + value, value);
}

QString I18nExtra::form(const QString& locale, const QString& value) {
    return t(locale, QStringLiteral("form_") + value, value);
}

QString I18nExtra::emotion(const QString& locale, const QString& value) {
    // Values absent from the English names come back unchanged.
    return englishName(i18n::englishEmotions(), locale, value);
}

QString I18nExtra::theme(const QString& locale, const QString& value) {
    return englishName(i18n::englishThemes(), locale, value);
}

QString I18nExtra::source(const QString& locale, const QString& value) {
    if (isChinese(locale))
        return value;
    const i18n::SourceTable& own = sourceTableFor(locale);
    QString text = value;
    // Each entry replaces every occurrence of its Chinese name, in table order, so a composite
    // source text can have several names replaced.
    for (const i18n::SourceName& entry : own)
        text.replace(entry.chinese, entry.text);
    // English locales, and any locale sourceTableFor maps to English, are done after a single
    // pass.
    if (&own == &i18n::englishSources())
        return text;
    // English fills in only the names the language's own table lacks: some
    // Japanese names are written exactly like the Chinese ones (楚辞, 全元曲)
    // and must not be turned into English a second time.
    for (const i18n::SourceName& entry : i18n::englishSources()) {
        const bool covered = std::any_of(own.cbegin(), own.cend(), [&entry](const i18n::SourceName& o) {
            return o.chinese == entry.chinese;
        });
        if (!covered)
            text.replace(entry.chinese, entry.text);
    }
    return text;
}

QString I18nExtra::noTranslation(const QString& locale) {
    const i18n::StringMap& texts = i18n::noTranslationTexts();
    // An unknown code gets the English text; if English is missing too, the result is an empty
    // string.
    return texts.value(locale, texts.value(kEnglish));
}

VoiceInfo I18nExtra::voiceInfoFor(const QString& code) {
    const QList<VoiceInfo>& voices = voiceDirectory();
    for (const VoiceInfo& v : voices)
        if (v.code == code)
            return v;
    // Unknown codes get the first entry of the directory, which requires the directory to be
    // non-empty.
    return voices.first(); // zh-CN
}

QString I18nExtra::buildPageTitle(const QString& appName, const QString& author, const QString& eraValue,
                                  const QString& formValue, const QString& locale, const QString& title) {
    // The title has the form "title · era · author · form — appName", with the era and form
    // rendered in the locale.
    return title + QStringLiteral(" · ") + era(locale, eraValue) + QStringLiteral(" · ") + author +
           QStringLiteral(" · ") + form(locale, formValue) + QStringLiteral(" — ") + appName;
}

} // namespace velmo
