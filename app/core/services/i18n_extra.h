#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace velmo {

// One neural voice of the speech service, as the settings page lists it.
struct VoiceInfo {
    QString code;    // interface locale code it serves
    QString name;    // display name
    QString sample;  // the first line of 春晓 in that language
    QString voiceId; // the service's voice identifier
};

// The built-in interface texts: control labels, skin, era, form, theme,
// emotion and source names, the settings texts and the voice directory.
// Every lookup is pure and falls back to English, then to the caller's text.
class I18nExtra {
public:
    // Main table; "zh-HK" reads the "zh-TW" texts.
    static QString t(const QString& locale, const QString& key,
                     const std::optional<QString>& fallback = std::nullopt);
    // Settings table.
    static QString s(const QString& locale, const QString& key);
    // Texts of the settings page's desktop-widget group.
    static QString widgetAutostart(const QString& locale, const QString& key);

    static QString era(const QString& locale, const QString& value);
    static QString form(const QString& locale, const QString& value);
    // Chinese values are shown as they are for "zh…" codes, in English otherwise.
    static QString emotion(const QString& locale, const QString& value);
    static QString theme(const QString& locale, const QString& value);
    // Replaces every known source name in a (possibly composite) source text.
    static QString source(const QString& locale, const QString& value);

    // Said in place of a translation when a poem has none in any language; English
    // for a code without its own text.
    static QString noTranslation(const QString& locale);

    // The voice of a locale code; "zh-CN"'s for a code without one.
    static VoiceInfo voiceInfoFor(const QString& code);
    // All voices, in the order the settings page lists them.
    static const QList<VoiceInfo>& voiceDirectory();

    static QString buildPageTitle(const QString& appName, const QString& author, const QString& eraValue,
                                  const QString& formValue, const QString& locale, const QString& title);
};

} // namespace velmo
