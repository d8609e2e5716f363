#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>

namespace velmo::host {

inline constexpr QSize kMaxWindowSize{1440, 919};
inline constexpr QSize kMinWindowSize{1080, 720};

// 94 % of the screen's available area, at most 1440 × 919, centred in it; the
// fixed frame at (80, 80) when there is no screen at all.
QRect mainWindowFrame(const std::optional<QRect>& available);

// The product name for the user's first preferred language.
QString localizedAppName(const QStringList& preferredLanguages);
// The Settings menu title for the user's first preferred language.
QString localizedSettingsMenuTitle(const QStringList& preferredLanguages);

} // namespace velmo::host
