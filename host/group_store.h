#pragma once

#include <QString>

namespace velmo::host {

inline const QString kGroupSuite = QStringLiteral("K7QX2M4RBN.group.inc.norvex.velmo");
inline const QString kWidgetPayloadKey = QStringLiteral("velmo_daily_widget_payload");

// The store the widget program shares with us: one flat JSON object file.
QString groupStorePath();

// Writes the payload text unchanged under its key and waits until it is on
// disk. The widget watches the file, so this is also its signal to reload.
void storeWidgetPayload(const QString& payload);

} // namespace velmo::host
