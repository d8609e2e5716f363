#pragma once

#include <QString>
#include <QStringList>

namespace velmo {

// The app's own family names, in fallback order.
const QStringList& velmoFontFamilies();

// The installed families a Velmo family stands for, best first.
QStringList installedFamiliesFor(const QString& velmoFamily);

// Makes every Velmo family name resolve to installed fonts: its own families
// first, then those of the other Velmo families in fallback order, then the
// system families, so text in any script finds a glyph. Call once at start.
void registerVelmoFontFamilies();

} // namespace velmo
