#pragma once

#include <QColor>

namespace velmo {

// Text contrast as WCAG 2 measures it.
namespace contrast {

inline constexpr double body = 4.5;  // body text
inline constexpr double large = 3.0; // large text: 24 px, or 18.7 px bold, and up

// fg painted over bg (bg's own alpha is ignored: it is what lies below).
QColor composite(const QColor& fg, const QColor& bg);
double relativeLuminance(const QColor& c);
// The ratio of fg as painted over bg to bg, from 1 to 21.
double ratio(const QColor& fg, const QColor& bg);
// fg itself when it reaches minimum over bg; else the least step of fg towards
// black or white (whichever lies farther from bg) that does, fully opaque.
QColor ensure(const QColor& fg, const QColor& bg, double minimum = body);

} // namespace contrast
} // namespace velmo
