/*
 * Holds the fixed palettes of the five skins and their asset keys, and decides which skin is drawn
 * from the chosen skin, the appearance mode and the platform brightness. The palettes sit in one
 * static array built on first use and indexed by the enum's position, so the array order has to
 * follow VelmoSkin.
 */
#include "app/core/theme/app_themes.h"

namespace velmo {

namespace {
// The value is read as 0xAARRGGBB, so the top byte is alpha: 0x1A1E1C1A is the ink colour at
// 26/255, about 10% opacity.
QColor argb(quint32 v) {
    return QColor::fromRgba(v);
}
} // namespace

const VelmoPalette& paletteFor(VelmoSkin skin) {
    // Rows follow VelmoSkin's order: ricePaper, minimalStudy, celadonScroll, inkAsh, vintageBrown.
    // The two dark rows carry a three-stop gradient, and the light rows an empty list.
    static const std::array<VelmoPalette, kSkinCount> palettes = {{
        {QStringLiteral("素笺雅韵"),
         argb(0xFFF9F6F0),
         argb(0xFFFFFDF9),
         argb(0xFFF2ECE1),
         argb(0xFF1E1C1A),
         argb(0xFF6E655B),
         argb(0xFFB83B2A),
         argb(0x1A1E1C1A),
         Brightness::light,
         {}},
        {QStringLiteral("极简书房"),
         argb(0xFFF4F6F8),
         argb(0xFFFFFFFF),
         argb(0xFFEDF1F4),
         argb(0xFF111315),
         argb(0xFF5F6B76),
         argb(0xFF2E6F65),
         argb(0x14111315),
         Brightness::light,
         {}},
        {QStringLiteral("青绿画卷"),
         argb(0xFF143839),
         argb(0xFF1D4A48),
         argb(0xFF265C58),
         argb(0xFFF4F1EA),
         argb(0xB8F4F1EA),
         argb(0xFFE2BE78),
         argb(0x29FFFFFF),
         Brightness::dark,
         {argb(0xFF102B2C), argb(0xFF1C4B48), argb(0xFF2B6560)}},
        {QStringLiteral("水墨灰韵"),
         argb(0xFF1D2024),
         argb(0xFF272B30),
         argb(0xFF32373E),
         argb(0xFFECEFF3),
         argb(0xFFA6B0BC),
         argb(0xFFD4A373),
         argb(0x24FFFFFF),
         Brightness::dark,
         {argb(0xFF191C20), argb(0xFF23272C), argb(0xFF2B3036)}},
        {QStringLiteral("古卷檀棕"),
         argb(0xFFF2E8DC),
         argb(0xFFFAF3EA),
         argb(0xFFE8DAC8),
         argb(0xFF3A271C),
         argb(0xFF7A5E4B),
         argb(0xFF9E4B26),
         argb(0x1F3A271C),
         Brightness::light,
         {}},
    }};
    // The skin must be one of the five enumerators, because the cast position is used as the index
    // unchecked.
    return palettes[static_cast<size_t>(skin)];
}

QString skinKey(VelmoSkin skin) {
    switch (skin) {
    case VelmoSkin::ricePaper:
        return QStringLiteral("ricePaper");
    case VelmoSkin::minimalStudy:
        return QStringLiteral("minimalStudy");
    case VelmoSkin::celadonScroll:
        return QStringLiteral("celadonScroll");
    case VelmoSkin::inkAsh:
        return QStringLiteral("inkAsh");
    case VelmoSkin::vintageBrown:
        return QStringLiteral("vintageBrown");
    }
    // Reached only for a value outside the enumerators, such as one cast from a stored integer; it
    // falls back to ricePaper's key.
    return QStringLiteral("ricePaper");
}

QString logoAssetFor(VelmoSkin skin) {
    // For example, inkAsh gives "assets/brand/velmo_logo_inkAsh.webp".
    return QStringLiteral("assets/brand/velmo_logo_%1.webp").arg(skinKey(skin));
}

VelmoSkin effectiveSkin(VelmoSkin chosen, VelmoAppearanceMode mode, Brightness platform) {
    // Dark wins whatever skin was chosen, either by explicit choice or by system mode on a dark
    // platform.
    if (mode == VelmoAppearanceMode::dark ||
        (mode == VelmoAppearanceMode::system && platform == Brightness::dark))
        return VelmoSkin::inkAsh;
    // Under light appearance the dark skin is never drawn, so (inkAsh, light, any) gives
    // ricePaper, while (minimalStudy, system, light) keeps minimalStudy.
    return chosen == VelmoSkin::inkAsh ? VelmoSkin::ricePaper : chosen;
}

} // namespace velmo
