#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace velmo {

// Line icons drawn with the painter, so they take any palette colour and stay
// sharp at every scale.
enum class Icon {
    play,
    pause,
    stop,
    bookmark,
    bookmarkFilled,
    globe,
    sun,
    moon,
    autoBrightness,
    gear,
    share,
    pip,
    voice,
    speaker,
    search,
    close,
    book,
    sparkle,
    notes,
    chevronDown,
    chevronUp,
    // share card
    copy,
    check,
    download,
    link,
    // settings page and language picker
    sync,
    palette,
    translate,
    speakingHead,
    cloudCheck,
    tune,
    chevronForward
};

void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& color);
QIcon makeIcon(Icon icon, const QColor& color, int size = 18);

} // namespace velmo
