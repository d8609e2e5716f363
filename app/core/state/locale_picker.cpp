/*
 * Filters the language catalogue for the picker's search box by plain substring tests on three
 * lowercased fields, and hides the follow-system row while a query is typed.
 */
#include "app/core/state/locale_picker.h"

namespace velmo {

bool localeMatchesQuery(const LocaleItem& item, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    return item.nativeName.toLower().contains(q) || item.code.toLower().contains(q) ||
           item.appName.toLower().contains(q);
}

QList<LocaleItem> filterLocales(const QList<LocaleItem>& catalogue, const QString& query) {
    QList<LocaleItem> out;
    for (const LocaleItem& item : catalogue)
        if (localeMatchesQuery(item, query))
            out.append(item);
    return out;
}

bool followSystemRowShown(const QString& query) {
    return query.trimmed().isEmpty();
}

} // namespace velmo
