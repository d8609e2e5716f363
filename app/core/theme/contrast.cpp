/*
 * Measures and raises text contrast with WCAG relative luminance. Colours are flattened over their
 * background, and the background over white, before luminance is compared. ensure mixes the text
 * towards black or white by bisection until the minimum ratio is met.
 */
#include "app/core/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace velmo::contrast {

namespace {

double channel(double v) {
    // Converts a gamma-encoded sRGB channel in 0..1 to linear light.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

QColor composite(const QColor& fg, const QColor& bg) {
    const double a = fg.alphaF();
    return QColor::fromRgbF(float(fg.redF() * a + bg.redF() * (1 - a)),
                            float(fg.greenF() * a + bg.greenF() * (1 - a)),
                            float(fg.blueF() * a + bg.blueF() * (1 - a)));
}

double relativeLuminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ratio(const QColor& fg, const QColor& bg) {
    // Calling .rgb() drops the alpha, so the flattened background is opaque.
    const QColor under = composite(bg, Qt::white).rgb();
    const double l1 = relativeLuminance(composite(fg, under));
    const double l2 = relativeLuminance(under);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

QColor ensure(const QColor& fg, const QColor& bg, double minimum) {
    if (ratio(fg, bg) >= minimum)
        return fg;
    const QColor under = composite(bg, Qt::white);
    const QColor start = composite(fg, under);
    const double lb = relativeLuminance(under);
    // Picks whichever end gives the larger ratio: white's is 1.05/(lb+0.05) and black's is
    // (lb+0.05)/0.05. With lb = 0.2, white gives 4.2 and black gives 5, so black is chosen.
    const QColor target =
        (1.05 / (lb + 0.05)) >= ((lb + 0.05) / 0.05) ? QColor(Qt::white) : QColor(Qt::black);
    double lo = 0, hi = 1;
    // Twenty halvings narrow the mix fraction to about one millionth, and hi stays on a passing
    // side. If even the full target fails, hi remains 1 and the pure target is returned.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        if (ratio(mix(start, target, mid), under) >= minimum)
            hi = mid;
        else
            lo = mid;
    }
    return mix(start, target, hi);
}

} // namespace velmo::contrast
