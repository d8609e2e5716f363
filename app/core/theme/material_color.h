#pragma once

// Material Design 3 seed-colour schemes: the CAM16 colour appearance model,
// HCT (hue, chroma, tone) colours, tonal palettes and the light and dark
// schemes generated from one seed colour.

#include <QtGlobal>

namespace velmo::material {

using Argb = quint32;

// CAM16 appearance of an sRGB colour under the default viewing conditions.
struct Cam16 {
    double hue = 0; // degrees, [0, 360)
    double chroma = 0;
    double j = 0; // lightness
    double q = 0; // brightness
    double m = 0; // colourfulness
    double s = 0; // saturation
};

Cam16 cam16FromArgb(Argb argb);

// L* (CIE lightness, 0–100), the "tone" of HCT.
double lstarFromArgb(Argb argb);
double yFromLstar(double lstar);
// The grey of that tone.
Argb argbFromLstar(double lstar);

// The sRGB colour closest to the wanted hue, chroma and tone: hue and tone are
// kept, chroma is lowered to what sRGB can show.
Argb solveToArgb(double hue, double chroma, double tone);

class Hct {
public:
    static Hct fromArgb(Argb argb);
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    Argb toArgb() const { return m_argb; }

private:
    double m_hue = 0, m_chroma = 0, m_tone = 0;
    Argb m_argb = 0xFF000000;
};

// All tones (0 black … 100 white) of one hue and chroma.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    static TonalPalette fromArgb(Argb argb);

    Argb tone(double t) const { return solveToArgb(m_hue, m_chroma, t); }
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;
    double m_chroma;
};

// The five key palettes and the error palette of a seed colour.
struct CorePalette {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    static CorePalette of(Argb seed);
};

// The colour roles of a Material 3 scheme.
struct Scheme {
    Argb primary, onPrimary, primaryContainer, onPrimaryContainer;
    Argb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    Argb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    Argb error, onError, errorContainer, onErrorContainer;
    Argb background, onBackground;
    Argb surface, onSurface, surfaceVariant, onSurfaceVariant;
    Argb outline, outlineVariant, shadow, scrim;
    Argb inverseSurface, inverseOnSurface, inversePrimary;

    static Scheme light(Argb seed);
    static Scheme dark(Argb seed);
};

} // namespace velmo::material
