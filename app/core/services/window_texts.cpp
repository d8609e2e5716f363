/*
 * Looks up a few interface labels by key in a static table that holds Simplified, Traditional and
 * English forms. It also composes the window title from a poem's fields.
 */
#include "app/core/services/window_texts.h"

#include <QHash>

namespace velmo {

namespace {

struct Texts {
    const char* sc;
    const char* tc;
    const char* en;
};

// The table is built once, on first use; its UTF-8 literals are decoded on each lookup.
const QHash<QString, Texts>& table() {
    static const QHash<QString, Texts> texts{
        {QStringLiteral("readPoem"), {"朗读全诗", "朗讀全詩", "Read Poem"}},
        {QStringLiteral("pause"), {"暂停", "暫停", "Pause"}},
        {QStringLiteral("resume"), {"继续", "繼續", "Resume"}},
        {QStringLiteral("stop"), {"停止", "停止", "Stop"}},
    };
    return texts;
}

} // namespace

QString WindowTexts::t(const QString& locale, const QString& key, const QString& fallback) {
    const auto it = table().constFind(key);
    // An unknown key returns the caller's fallback, whatever the locale.
    if (it == table().cend())
        return fallback;
    // zh-TW and zh-HK share the Traditional text and zh-CN gets the Simplified one; any other
    // locale, including plain zh, gets English.
    if (locale == QLatin1String("zh-TW") || locale == QLatin1String("zh-HK"))
        return QString::fromUtf8(it->tc);
    if (locale == QLatin1String("zh-CN"))
        return QString::fromUtf8(it->sc);
    return QString::fromUtf8(it->en);
}

QString WindowTexts::era(const QString&, const QString& value) {
    return value;
}

QString WindowTexts::form(const QString&, const QString& value) {
    return value;
}

QString WindowTexts::buildPageTitle(const QString& appName, const QString& author, const QString& eraValue,
                                    const QString& formValue, const QString& locale, const QString& title) {
    // The order is title, era, author, form, then the app name after a dash: "T · E · A · F —
    // App".
    return title + QStringLiteral(" · ") + era(locale, eraValue) + QStringLiteral(" · ") + author +
           QStringLiteral(" · ") + form(locale, formValue) + QStringLiteral(" — ") + appName;
}

} // namespace velmo
