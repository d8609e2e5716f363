#pragma once

#include "app/core/theme/app_themes.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace velmo {

// The Material 3 colour roles of a theme.
struct VelmoColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary;
};

struct VelmoTextStyle {
    QFont font;
    QColor color;
    double lineHeight = 1.0; // multiple of the font size
};

// What the screens draw with: the skin's palette, the Material scheme seeded
// by its accent, fonts for the interface language, a QPalette for stock
// widgets and named values for style sheets.
struct VelmoTheme {
    VelmoSkin skin = VelmoSkin::ricePaper;
    VelmoPalette palette;
    VelmoColorScheme colorScheme;
    Brightness brightness = Brightness::light;
    int designVersion = 3;

    QString fontFamily;
    QStringList fontFallback;
    QFont font; // fontFamily followed by fontFallback

    QColor scaffoldBackground;
    QColor cardColor;
    QColor dividerColor;

    VelmoTextStyle headlineMedium;
    VelmoTextStyle bodyLarge;
    VelmoTextStyle bodyMedium;

    QPalette qpalette;
    // "background", "surface", "ink", "accent", "onAccent", "border", "fontFamily" … →
    // style-sheet values ("#rrggbb", "rgba(r, g, b, a)", a quoted family list).
    QHash<QString, QString> styleSeeds;

    // A base style sheet for stock widgets built from the seeds.
    QString styleSheet() const;
};

VelmoTheme buildVelmoTheme(VelmoSkin skin, const QString& langCode = QStringLiteral("zh-CN"));

// A colour as a style-sheet value: "#rrggbb" when opaque, else "rgba(r, g, b, a)".
QString cssColor(const QColor& color);

} // namespace velmo
