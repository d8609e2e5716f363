#include "host/group_store.h"

#include "engine/plugins.h"

#include <QStandardPaths>

namespace velmo::host {

QString groupStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           kGroupSuite + QStringLiteral("/store.json");
}

void storeWidgetPayload(const QString& payload) {
    engine::JsonFileStore store(groupStorePath());
    store.setValue(kWidgetPayloadKey, payload);
    store.flush();
}

} // namespace velmo::host
