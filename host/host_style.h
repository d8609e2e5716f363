#pragma once

class QStyle;

namespace velmo::host {

// The application's style: the platform's own, except that the menu bar's
// overflow button draws its chevron in code. The stock icon is a PNG that
// Qt reads by probing every image-format plugin, which loads them all
// (tens of milliseconds at start-up) for a button that a one-menu bar
// never shows.
QStyle* createHostStyle();

} // namespace velmo::host
