#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>

namespace velmo::host {

inline constexpr QSize kMaxWindowSize{1440, 919};
// Small enough for the narrow layout (a phone-sized column below 900 wide), so
// a user can keep the reader beside other work; 600 high is the least the
// desktop layout is laid out for.
inline constexpr QSize kMinWindowSize{360, 600};

// 94 % of the screen's available area, at most 1440 × 919, centred in it; the
// fixed frame at (80, 80) when there is no screen at all.
QRect mainWindowFrame(const std::optional<QRect>& available);
// The main window's minimum: kMinWindowSize, but never larger than its first
// frame on this screen, which then always fits and stays centred.
QSize mainWindowMinimum(const std::optional<QRect>& available);

inline constexpr QSize kMiniMinWindowSize{320, 200};
inline constexpr QSize kDefaultMiniSize{360, 230};
inline constexpr int kMiniInset = 24;

// The mini window's frame: size in the top-right corner of the available area,
// kMiniInset in from the right and down from the top; the area is a 1440 × 900
// frame at the origin when there is no screen at all.
QRect miniWindowFrame(const std::optional<QRect>& available, QSize size);

// The product name for the user's first preferred language.
QString localizedAppName(const QStringList& preferredLanguages);
// The Settings menu title for the user's first preferred language.
QString localizedSettingsMenuTitle(const QStringList& preferredLanguages);

} // namespace velmo::host
