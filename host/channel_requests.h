#pragma once

#include "host/window_geometry.h"

#include <QSize>
#include <QString>
#include <QVariant>
#include <optional>

namespace velmo::host {

inline const QString kWindowChannel = QStringLiteral("inc.norvex.velmo/window");
inline const QString kMiniWindowChannel = QStringLiteral("velmo/window");
inline const QString kWidgetChannel = QStringLiteral("velmo/widget");

// "setMiniMode": every key is optional; anything but a map means leave.
struct MiniModeRequest {
    bool mini = false;
    bool floating = true;
    QSize size = kDefaultMiniSize;
};
MiniModeRequest parseMiniModeRequest(const QVariant& arguments);

// "setAlwaysOnTop": floating unless "alwaysOnTop" is the boolean false.
bool floatingRequested(const QVariant& arguments);

// "setTitle": a non-empty text, else nothing.
std::optional<QString> titleArgument(const QVariant& argument);

// "updateWidget": the "payload" text of a map (empty allowed), else nothing.
std::optional<QString> payloadArgument(const QVariant& arguments);

} // namespace velmo::host
