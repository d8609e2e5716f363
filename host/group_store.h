#pragma once

#include <QFuture>
#include <QString>

namespace velmo::host {

inline const QString kGroupSuite = QStringLiteral("K7QX2M4RBN.group.inc.norvex.velmo");
inline const QString kWidgetPayloadKey = QStringLiteral("velmo_daily_widget_payload");

// The store the widget program shares with us: one flat JSON object file.
QString groupStorePath();

// Writes the payload text unchanged under its key and waits until it is on
// disk. The widget watches the file, so this is also its signal to reload.
void storeWidgetPayload(const QString& payload);

// The same on a thread of its own, one payload after another in the order
// asked: reading, rewriting and syncing the file took the UI thread 2.5-3.5 ms
// at every start (more on a slow disk). The future finishes once it is on disk.
QFuture<void> storeWidgetPayloadInBackground(const QString& payload);
// Waits until every payload asked for so far is on disk (before the process ends).
void waitForWidgetPayloads();

} // namespace velmo::host
