#pragma once

#include <QString>

namespace velmo {

// The few built-in interface texts the window title and the mini window need.
// They belong to the I18nExtra string tables; until those are in the tree these
// give the Simplified, Traditional and English texts and keep era and form
// values as they are. Once I18nExtra is here, each body becomes a call to the
// I18nExtra operation of the same name.
class WindowTexts {
public:
    static QString t(const QString& locale, const QString& key, const QString& fallback);
    static QString era(const QString& locale, const QString& value);
    static QString form(const QString& locale, const QString& value);
    static QString buildPageTitle(const QString& appName, const QString& author, const QString& eraValue,
                                  const QString& formValue, const QString& locale, const QString& title);
};

} // namespace velmo
