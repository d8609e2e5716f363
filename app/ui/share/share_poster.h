#pragma once

#include "app/core/state/share_card.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QVector>

class QPainter;

namespace velmo {

// What selects the poster's sizes; fixed for one build.
struct PosterFlags {
    bool scroll = false;    // the poem is long
    bool landscape = false; // a card in the 16:9 preset
    bool compact = false;   // the dialog is narrower than 600
    bool chinese = false;   // the locale code starts with "zh"
};

// Sizes by form, in logical pixels.
struct PosterMetrics {
    double bodyWidth; // cards: the width the body is laid out at before scaling
    double titleSize;
    double charSize;
    double phoneticSize;
    double codeSize;
    double cellGap;
    double linePad;       // above and below each poem line
    int translationLines; // at most
    double qrSide;
};
PosterMetrics posterMetrics(const PosterFlags& f);

// Everything the poster shows, worked out once per build of the dialog.
struct PosterContent {
    ShareCardTemplate tmpl = ShareCardTemplate::riceInk;
    PosterFlags flags;
    QString localeCode;
    QString brandLine;  // app name · display host
    QString eraFormTag; // era · form
    QString title;
    QString sealText;
    QString dynastyAuthor; // 〔era〕author
    QList<PosterLine> lines;
    QString translation; // already cut
    QString themeTag;
    QString emotionTag;
    QString scanCaption;
    QString shortLink;
    // The QR code of the share URL: size × size modules, row by row; empty when it cannot be encoded.
    int qrSize = 0;
    QVector<bool> qrModules;
};

// The share URL as QR modules at error-correction level L, automatic version.
// False when the text is too long for any version.
bool encodeQr(const QString& text, int* size, QVector<bool>* modules);

// The poster of one build: the card texts, the flags, the lines with their
// readings and codes, the locale, the poem, the template and the cut translation.
PosterContent _buildPosterFrame(const ShareCardTexts& texts, const PosterFlags& flags,
                                const QList<PosterLine>& lines, const LocaleItem& locale, const Poem& poem,
                                ShareCardTemplate tmpl, const QString& shareUrl, const QString& shortLink);

// The poster for the dialog state as it stands.
PosterContent posterContentFor(const ShareCardDialogState& state, bool compact);

// Scroll form: fixed width (356 compact, 480), height follows the content.
double scrollPosterWidth(bool compact);
double scrollPosterHeight(const PosterContent& c);
// Card form: the largest rectangle of the preset's aspect inside box.
QSizeF cardSizeIn(const QSizeF& box, double aspect);
// The poster's logical size when there is no dialog to fit (the command line):
// cards fit in a 640 × 640 box, scrolls take their own height.
QSizeF standalonePosterSize(const PosterContent& c, SharePlatformPreset preset);

// Paints the poster into the rectangle (0, 0, size).
void paintPoster(QPainter& p, const PosterContent& c, const QSizeF& size);
// The poster rendered at a pixel ratio, transparent outside its rounded frame,
// in straight (not premultiplied) RGBA, the format the PNG encoder takes as is.
QImage renderPoster(const PosterContent& c, const QSizeF& size, double ratio);
// PNG bytes, empty when encoding fails.
QByteArray encodePng(const QImage& image);

// The poster at the export pixel ratio of its height, as PNG. Safe off the UI thread.
struct PosterPng {
    bool rendered = false; // false when no image of that size could be made
    QByteArray png;        // empty when encoding failed
};
PosterPng exportPosterPng(const PosterContent& c, const QSizeF& size);

} // namespace velmo
