#pragma once

#include "engine/plugins.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace velmo {

// Positions are stored in the preferences: never reorder.
enum class VelmoSkin { ricePaper, minimalStudy, celadonScroll, inkAsh, vintageBrown };
enum class VelmoAppearanceMode { system, light, dark };

inline constexpr int kSkinCount = 5;
inline constexpr int kAppearanceModeCount = 3;

using engine::Brightness;

struct VelmoPalette {
    QString name;
    QColor background;
    QColor surface;
    QColor surfaceAlt;
    QColor ink;
    QColor inkMuted;
    QColor accent;
    QColor border;
    Brightness brightness;
    QList<QColor> gradient; // empty when the page has a plain background
};

const VelmoPalette& paletteFor(VelmoSkin skin);
// "ricePaper", "inkAsh" …: the name used in asset file names.
QString skinKey(VelmoSkin skin);
// "assets/brand/velmo_logo_<skin>.webp"
QString logoAssetFor(VelmoSkin skin);

// Dark appearance always means the ink-ash skin; ink-ash chosen under light
// appearance gives rice paper.
VelmoSkin effectiveSkin(VelmoSkin chosen, VelmoAppearanceMode mode, Brightness platform);

// ---- Fonts per interface language ----

// "VelmoSans" for Chinese and Japanese, the script's family for Korean, Arabic,
// Hebrew, Devanagari, Bengali, Thai and Burmese, "VelmoLatin" otherwise.
QString primaryFontForLocale(const QString& code);
// Every other Velmo family, then common system CJK families and "sans-serif".
QStringList fontFallbackForLocale(const QString& code);
// Scripts that read small at the same point size get a slightly larger text scale.
double opticalScaleForLocale(const QString& code);

} // namespace velmo
