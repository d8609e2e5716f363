#pragma once

#include "app/core/models/locale_item.h"

#include <QList>
#include <QString>

namespace velmo {

// The language picker's search: the trimmed, lower-cased query occurs in the
// entry's lower-cased native name, code or product name. An empty query keeps all.
bool localeMatchesQuery(const LocaleItem& item, const QString& query);

// The catalogue entries the query keeps, in catalogue order.
QList<LocaleItem> filterLocales(const QList<LocaleItem>& catalogue, const QString& query);

// The picker shows its follow-system row only while nothing is typed.
bool followSystemRowShown(const QString& query);

} // namespace velmo
