/*
 * Places the main and mini windows within a screen's available area and picks localized UI strings
 * for the first preferred language. The main frame and its minimum both come from the available
 * rectangle, with a fixed fallback when there is no screen. The string helpers scan prefix tables
 * in order, so earlier rows win.
 */
#include "host/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmo::host {

QRect mainWindowFrame(const std::optional<QRect>& available) {
    // A missing or empty area gets the full maximum size at a fixed point.
    if (!available || available->isEmpty())
        return {QPoint(80, 80), kMaxWindowSize};
    // Example: 1920 × 1080 gives min(1804, 1440) = 1440 wide and min(1015, 919) = 919 high, placed
    // at (240, 80). A 1280 × 720 area gives 1203 × 676 at (38, 22).
    const int w = std::min(int(std::floor(available->width() * 0.94)), kMaxWindowSize.width());
    const int h = std::min(int(std::floor(available->height() * 0.94)), kMaxWindowSize.height());
    const QPoint topLeft(available->x() + (available->width() - w) / 2,
                         available->y() + (available->height() - h) / 2);
    return {topLeft, QSize(w, h)};
}

QSize mainWindowMinimum(const std::optional<QRect>& available) {
    // Example: a 300 × 500 area has a 282 × 470 frame, so the minimum becomes 282 × 470 rather
    // than 360 × 600.
    return kMinWindowSize.boundedTo(mainWindowFrame(available).size());
}

QRect miniWindowFrame(const std::optional<QRect>& available, QSize size) {
    const QRect area = available && !available->isEmpty() ? *available : QRect(0, 0, 1440, 900);
    const int right = area.x() + area.width();
    // Example: a 1920 × 1080 area at the origin with a 360 × 230 size puts the top-left corner at
    // (1536, 24).
    return {QPoint(right - size.width() - kMiniInset, area.y() + kMiniInset), size};
}

namespace {

QString firstLanguage(const QStringList& preferred) {
    // Lower-cases the tag and turns "_" into "-", so "zh_TW" becomes "zh-tw"; an empty list reads
    // as "en".
    return preferred.isEmpty() ? QStringLiteral("en")
                               : preferred.first().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// One table row: any listed prefix selects the UTF-8 text.
struct Row {
    std::initializer_list<const char*> prefixes;
    const char* text;
};

// Rows are tried in order and the first prefix match wins. This is why the traditional Chinese
// rows come before the bare "zh" row, and why "de-at" matches "de". With no match, the fallback
// text is returned.
QString pick(const QStringList& preferred, std::initializer_list<Row> rows, const char* otherwise) {
    const QString lang = firstLanguage(preferred);
    for (const Row& row : rows)
        for (const char* prefix : row.prefixes)
            if (lang.startsWith(QString::fromLatin1(prefix)))
                return QString::fromUtf8(row.text);
    return QString::fromUtf8(otherwise);
}

} // namespace

QString localizedSettingsMenuTitle(const QStringList& preferred) {
    return pick(preferred,
                {
                    {{"zh-hant", "zh-tw", "zh-hk", "zh-mo"}, "設定…"},
                    {{"zh"}, "设置…"},
                    {{"ja"}, "設定…"},
                    {{"ko"}, "설정…"},
                    {{"de"}, "Einstellungen…"},
                    {{"fr"}, "Réglages…"},
                    {{"es"}, "Ajustes…"},
                    {{"vi"}, "Cài đặt…"},
                },
                "Settings…");
}

QString localizedAppName(const QStringList& preferred) {
    // One name per language group; the reader of that language sees it in the
    // title bar and the menu.
    return pick(preferred,
                {
                    {{"zh-hant", "zh-tw", "zh-hk", "zh-mo"}, "青吟閣"},
                    {{"zh"}, "青吟阁"},
                    {{"ja"}, "青吟閣"},
                    {{"ko"}, "청음각"},
                    {{"vi"}, "Thanh Ngâm Các"},
                    {{"fr"}, "Velmo · Pavillon des vers"},
                    {{"de"}, "Velmo · Gedichtpavillon"},
                    {{"es"}, "Velmo · Pabellón de versos"},
                    {{"pt", "it"}, "Velmo · Poesia"},
                    {{"ru"}, "Велмо"},
                    {{"uk"}, "Велмо"},
                    {{"nl"}, "Velmo · Dichtpaviljoen"},
                    {{"pl"}, "Velmo · Pawilon wierszy"},
                    {{"tr"}, "Velmo · Şiir Köşkü"},
                    {{"sv"}, "Velmo · Diktpaviljongen"},
                    {{"el"}, "Βέλμο"},
                    {{"cs"}, "Velmo · Pavilon veršů"},
                    {{"ar"}, "فيلمو"},
                    {{"fa"}, "ولمو"},
                    {{"he", "iw"}, "ולמו"},
                    {{"hi"}, "वेल्मो"},
                    {{"bn"}, "ভেলমো"},
                    {{"th"}, "เวลโม"},
                    {{"ms", "id", "in"}, "Velmo · Balai Puisi"},
                    {{"my"}, "ဗယ်လ်မို"},
                    {{"tl", "fil"}, "Velmo · Bulwagan ng Tula"},
                },
                "Velmo");
}

} // namespace velmo::host
