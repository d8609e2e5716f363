// The strings of readings in context, one key for every language of the main table.
#include "app/core/services/i18n_tables.h"

namespace velmo::i18n {

void addReadingsInContextStrings(StringTable& table) {
    // Leads the inspector's list of a character's other readings.
    static const QList<QPair<const char*, QString>> also = {
        {"zh-CN", QStringLiteral("又读")},     {"zh-TW", QStringLiteral("又讀")},
        {"en", QStringLiteral("also")},        {"vi", QStringLiteral("còn đọc")},
        {"ja", QStringLiteral("別の読み")},    {"ko", QStringLiteral("다른 음")},
        {"ar", QStringLiteral("ويُقرأ أيضًا")},  {"th", QStringLiteral("อ่านได้อีก")},
        {"ms", QStringLiteral("juga dibaca")}, {"id", QStringLiteral("juga dibaca")},
        {"my", QStringLiteral("အခြားအသံ")},     {"hi", QStringLiteral("अन्य उच्चारण")},
        {"es", QStringLiteral("también")},     {"fr", QStringLiteral("aussi")},
        {"de", QStringLiteral("auch")},        {"ru", QStringLiteral("также")},
        {"pt", QStringLiteral("também")},      {"it", QStringLiteral("anche")},
        {"tr", QStringLiteral("ayrıca")},      {"nl", QStringLiteral("ook")},
        {"pl", QStringLiteral("także")},
    };
    for (const auto& [code, text] : also)
        table[QLatin1String(code)].insert(QStringLiteral("alsoReadings"), text);
}

} // namespace velmo::i18n
