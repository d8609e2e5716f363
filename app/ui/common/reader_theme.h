#pragma once

#include "app/core/theme/app_themes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

namespace velmo {

// What every desktop view paints with: the palette of the effective skin, the
// locale's fonts and its optical text scale. Rebuilt only when the skin or
// the locale changes, so views can cheaply compare and skip restyling.
struct ReaderTheme {
    VelmoSkin skin = VelmoSkin::ricePaper;
    VelmoPalette pal = paletteFor(VelmoSkin::ricePaper);
    QString localeCode = QStringLiteral("zh-CN");
    bool rtl = false;
    double scale = 1.0;

    static ReaderTheme make(VelmoSkin skin, const QString& localeCode, bool rtl);
    bool operator==(const ReaderTheme& o) const {
        return skin == o.skin && localeCode == o.localeCode && rtl == o.rtl;
    }

    bool dark() const { return pal.brightness == Brightness::dark; }
    // Interface text at px logical pixels, times the optical scale.
    QFont ui(double px, int weight = QFont::Normal) const;
    // The poem's own characters: a serif CJK face of the locale's script.
    // Their sizes are fixed, whatever the locale's scale.
    QFont poem(double px, int weight = QFont::Normal) const;
    // Headings and controls of the appreciation section, readable on the translation panel.
    QColor appreciation() const;

    // ---- what text is painted over ----
    // The translation panel: surfaceAlt at 72 % over the card.
    QColor panelBackground() const;
    // The sidebar: surface, more transparent over a gradient page.
    QColor sidebarBackground() const;
    // Secondary and accent text over bg, moved just far enough from bg to stay
    // readable where the palette's own value is too faint there.
    QColor mutedOn(const QColor& bg) const;
    QColor accentOn(const QColor& bg) const;

    // Every text colour the desktop views paint and what lies under it, for
    // checking contrast; large marks text of 24 px, or bold 18.7 px, and up.
    struct TextRole {
        QString name;
        QColor fg;
        QColor bg;
        bool large = false;
    };
    QList<TextRole> textRoles() const;
    // Fill colour of a hovered or pressed control over its background.
    QColor hoverFill() const { return withAlpha(pal.ink, dark() ? 0.08 : 0.05); }
    QColor pressFill() const { return withAlpha(pal.ink, dark() ? 0.14 : 0.10); }

    // A flag emoji as the system can draw it: its two region letters where
    // no colour emoji font is installed.
    static QString flagText(const QString& flag);
    static QColor withAlpha(QColor c, double alpha);
    static QString css(const QColor& c);
};

// Opens the face of font, and the fallback faces sample needs, by drawing
// sample once off screen: what the first paint in that font would pay.
void warmFace(const QFont& font, const QString& sample);

} // namespace velmo
