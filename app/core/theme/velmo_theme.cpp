/*
 * Turns a skin and a language code into a complete VelmoTheme. The skin's palette seeds a Material
 * scheme, with the skin's accent and surface put back in. Fonts come from the locale. The same
 * colours feed a QPalette and a Qt style sheet. buildVelmoTheme fills styleSeeds last.
 * styleSheet() then replaces each %key% placeholder with its seed, so every placeholder in the
 * template needs a seed of that exact name.
 */
#include "app/core/theme/velmo_theme.h"

#include "app/core/theme/material_color.h"

namespace velmo {

namespace {

QColor rgb(material::Argb argb) {
    // fromRgba keeps the alpha byte; colours from the Material scheme are always opaque.
    return QColor::fromRgba(argb);
}

VelmoColorScheme schemeFor(const VelmoPalette& pal) {
    // The accent's alpha is carried in the seed, but CAM16 reads only the three colour bytes. A
    // brightness of dark picks the dark scheme; any other value picks the light one.
    const material::Argb seed = pal.accent.rgba();
    const material::Scheme m =
        pal.brightness == Brightness::dark ? material::Scheme::dark(seed) : material::Scheme::light(seed);
    VelmoColorScheme s;
    s.brightness = pal.brightness;
    // The skin's own accent and surface replace the generated ones; the other
    // roles keep the tones generated from the accent.
    s.primary = pal.accent;
    s.onPrimary = rgb(m.onPrimary);
    s.primaryContainer = rgb(m.primaryContainer);
    s.onPrimaryContainer = rgb(m.onPrimaryContainer);
    s.secondary = rgb(m.secondary);
    s.onSecondary = rgb(m.onSecondary);
    s.secondaryContainer = rgb(m.secondaryContainer);
    s.onSecondaryContainer = rgb(m.onSecondaryContainer);
    s.tertiary = rgb(m.tertiary);
    s.onTertiary = rgb(m.onTertiary);
    s.tertiaryContainer = rgb(m.tertiaryContainer);
    s.onTertiaryContainer = rgb(m.onTertiaryContainer);
    s.error = rgb(m.error);
    s.onError = rgb(m.onError);
    s.errorContainer = rgb(m.errorContainer);
    s.onErrorContainer = rgb(m.onErrorContainer);
    s.background = rgb(m.background);
    s.onBackground = rgb(m.onBackground);
    s.surface = pal.surface;
    s.onSurface = rgb(m.onSurface);
    s.surfaceVariant = rgb(m.surfaceVariant);
    s.onSurfaceVariant = rgb(m.onSurfaceVariant);
    s.outline = rgb(m.outline);
    s.outlineVariant = rgb(m.outlineVariant);
    s.shadow = rgb(m.shadow);
    s.scrim = rgb(m.scrim);
    s.inverseSurface = rgb(m.inverseSurface);
    s.onInverseSurface = rgb(m.inverseOnSurface);
    s.inversePrimary = rgb(m.inversePrimary);
    return s;
}

// The weight is cast straight to QFont::Weight, so callers must use its scale: 400 and 700 here.
// AbsoluteSpacing adds letterSpacing pixels after each character.
QFont fontWith(const QStringList& families, int pixelSize, int weight, double letterSpacing) {
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QPalette qpaletteFor(const VelmoPalette& pal, const VelmoColorScheme& s) {
    // All groups are set first, then the disabled text roles are overwritten with inkMuted.
    // Setting All afterwards would undo the disabled colours. Light is the surface made 10%
    // lighter.
    QPalette p;
    auto all = [&p](QPalette::ColorRole role, const QColor& c) { p.setColor(QPalette::All, role, c); };
    all(QPalette::Window, pal.background);
    all(QPalette::WindowText, pal.ink);
    all(QPalette::Base, pal.surface);
    all(QPalette::AlternateBase, pal.surfaceAlt);
    all(QPalette::Text, pal.ink);
    all(QPalette::PlaceholderText, pal.inkMuted);
    all(QPalette::Button, pal.surfaceAlt);
    all(QPalette::ButtonText, pal.ink);
    all(QPalette::BrightText, s.error);
    all(QPalette::Highlight, pal.accent);
    all(QPalette::HighlightedText, s.onPrimary);
    all(QPalette::Link, pal.accent);
    all(QPalette::LinkVisited, s.tertiary);
    all(QPalette::ToolTipBase, s.inverseSurface);
    all(QPalette::ToolTipText, s.onInverseSurface);
    all(QPalette::Light, pal.surface.lighter(110));
    all(QPalette::Midlight, pal.surfaceAlt);
    all(QPalette::Mid, s.outlineVariant);
    all(QPalette::Dark, s.outline);
    all(QPalette::Shadow, s.shadow);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, pal.inkMuted);
    return p;
}

// Quotes every family except the generic keyword, which must stay bare to be recognised.
// ["VelmoKR", "sans-serif"] becomes "VelmoKR", sans-serif with VelmoKR in double quotes.
QString cssFamilyList(const QStringList& families) {
    QStringList quoted;
    for (const QString& f : families)
        quoted.append(f == QLatin1String("sans-serif") ? f : QLatin1Char('"') + f + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

// An opaque colour gives #rrggbb. Otherwise alpha is written as a 0–255 integer: (10, 20, 30) with
// alpha 128 gives "rgba(10, 20, 30, 128)".
QString cssColor(const QColor& c) {
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

VelmoTheme buildVelmoTheme(VelmoSkin skin, const QString& langCode) {
    VelmoTheme t;
    t.skin = skin;
    t.palette = paletteFor(skin);
    const VelmoPalette& pal = t.palette;
    t.brightness = pal.brightness;
    t.colorScheme = schemeFor(pal);

    // The primary comes first, and the fallback list already leaves it out, so families holds no
    // duplicate. t.font gets only the families; it keeps the default size and weight.
    t.fontFamily = primaryFontForLocale(langCode);
    t.fontFallback = fontFallbackForLocale(langCode);
    const QStringList families = QStringList{t.fontFamily} + t.fontFallback;
    t.font.setFamilies(families);

    t.scaffoldBackground = pal.background;
    t.cardColor = pal.surface;
    t.dividerColor = pal.border;

    // Material 3 sizes: headline medium 28, body large 16, body medium 14.
    t.headlineMedium = {fontWith(families, 28, 700, 1.0), pal.ink, 1.0};
    t.bodyLarge = {fontWith(families, 16, 400, 0.5), pal.ink, 1.7};
    t.bodyMedium = {fontWith(families, 14, 400, 0.25), pal.inkMuted, 1.6};

    t.qpalette = qpaletteFor(pal, t.colorScheme);

    const VelmoColorScheme& s = t.colorScheme;
    // Each key becomes a %key% placeholder in styleSheet(). fontFamily uses the same family order
    // as t.font, so widgets styled by CSS and by QFont pick the same faces.
    t.styleSeeds = {
        {QStringLiteral("background"), cssColor(pal.background)},
        {QStringLiteral("surface"), cssColor(pal.surface)},
        {QStringLiteral("surfaceAlt"), cssColor(pal.surfaceAlt)},
        {QStringLiteral("ink"), cssColor(pal.ink)},
        {QStringLiteral("inkMuted"), cssColor(pal.inkMuted)},
        {QStringLiteral("accent"), cssColor(pal.accent)},
        {QStringLiteral("onAccent"), cssColor(s.onPrimary)},
        {QStringLiteral("accentContainer"), cssColor(s.primaryContainer)},
        {QStringLiteral("onAccentContainer"), cssColor(s.onPrimaryContainer)},
        {QStringLiteral("secondaryContainer"), cssColor(s.secondaryContainer)},
        {QStringLiteral("onSecondaryContainer"), cssColor(s.onSecondaryContainer)},
        {QStringLiteral("border"), cssColor(pal.border)},
        {QStringLiteral("outline"), cssColor(s.outline)},
        {QStringLiteral("error"), cssColor(s.error)},
        {QStringLiteral("tooltip"), cssColor(s.inverseSurface)},
        {QStringLiteral("onTooltip"), cssColor(s.onInverseSurface)},
        {QStringLiteral("fontFamily"), cssFamilyList(families)},
    };
    return t;
}

// Replaces placeholders one seed at a time. A placeholder with no seed stays in the text
// literally, and seeds the template does not use have no effect.
QString VelmoTheme::styleSheet() const {
    QString css = QStringLiteral(
        "QWidget { font-family: %fontFamily%; color: %ink%; }\n"
        "QToolTip { background: %tooltip%; color: %onTooltip%; border: none; padding: 4px 8px; }\n"
        "QLineEdit { background: %surfaceAlt%; color: %ink%; border: 1px solid %border%; border-radius: 10px;"
        " padding: 6px 10px; selection-background-color: %accent%; selection-color: %onAccent%; }\n"
        "QPushButton { background: %surfaceAlt%; color: %ink%; border: 1px solid %border%;"
        " border-radius: 10px; padding: 6px 14px; }\n"
        "QPushButton:checked { background: %accent%; color: %onAccent%; border-color: %accent%; }\n"
        "QPushButton:disabled { color: %inkMuted%; }\n"
        "QScrollBar:vertical { background: transparent; width: 8px; }\n"
        "QScrollBar::handle:vertical { background: %border%; border-radius: 4px; min-height: 24px; }\n"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }\n");
    for (auto it = styleSeeds.cbegin(); it != styleSeeds.cend(); ++it)
        css.replace(QLatin1Char('%') + it.key() + QLatin1Char('%'), it.value());
    return css;
}

} // namespace velmo
