#pragma once

// The raw tables behind I18nExtra, split by language group so each file stays
// readable. Only I18nExtra and its tests read these.

#include "app/core/services/i18n_extra.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velmo::i18n {

using StringMap = QHash<QString, QString>;
// Locale code → key → text. Codes without a map of their own are absent.
using StringTable = QHash<QString, StringMap>;

struct SourceName {
    QString chinese;
    QString text;
};
using SourceTable = QList<SourceName>;

// Main table, by language group.
StringMap mainZhCn();
StringMap mainZhTw();
StringMap mainEn();
void addAsianMainMaps(StringTable& table);    // vi ja ko th ms id my hi ar
void addEuropeanMainMaps(StringTable& table); // es fr de ru pt it tr nl pl
// Strings of readings in context, added to the maps above.
void addReadingsInContextStrings(StringTable& table);
// Reading-screen feedback texts, added to every language's map.
void addFeedbackTexts(StringTable& table);

// Settings table.
StringMap settingsZhCn();
StringMap settingsZhTw();
StringMap settingsEn();
void addOtherSettingsMaps(StringTable& table); // de ja ko vi es fr

const StringTable& mainTable();
const StringTable& settingsTable();
// The settings page's desktop-widget group, a table of its own.
const StringTable& widgetAutostartTable();

// English names of emotion and theme values.
const StringMap& englishEmotions();
const StringMap& englishThemes();

// The translation panel's line for a poem without any translation, by locale code.
const StringMap& noTranslationTexts();

// Source name tables in their replacement order.
const SourceTable& englishSources();
const SourceTable& germanSources();
const SourceTable& japaneseSources();
const SourceTable& vietnameseSources();

} // namespace velmo::i18n
