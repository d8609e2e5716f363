#include "app/ui/common/reader_theme.h"

#include "app/core/theme/app_themes.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmo {

namespace {

// The installed CJK faces have one region variant per script; the region
// decides glyph shapes (骨, 直, 户 differ between them).
QString cjkRegion(const QString& code) {
    if (code == QLatin1String("zh-TW"))
        return QStringLiteral("TC");
    if (code == QLatin1String("zh-HK"))
        return QStringLiteral("HK");
    if (code == QLatin1String("ja"))
        return QStringLiteral("JP");
    if (code == QLatin1String("ko"))
        return QStringLiteral("KR");
    return QStringLiteral("SC");
}

} // namespace

ReaderTheme ReaderTheme::make(VelmoSkin skin, const QString& localeCode, bool rtl) {
    ReaderTheme t;
    t.skin = skin;
    t.pal = paletteFor(skin);
    t.localeCode = localeCode;
    t.rtl = rtl;
    t.scale = opticalScaleForLocale(localeCode);
    return t;
}

QFont ReaderTheme::ui(double px, int weight) const {
    QFont f;
    // The locale's own family and the fallback list; Chinese, Japanese and
    // Korean text first tries the face of its region, whose glyph shapes differ.
    QStringList families{primaryFontForLocale(localeCode)};
    families += fontFallbackForLocale(localeCode);
    if (families.first() == QLatin1String("VelmoSans") || families.first() == QLatin1String("VelmoKR"))
        families.prepend(QStringLiteral("Noto Sans CJK ") + cjkRegion(localeCode));
    f.setFamilies(families);
    f.setPixelSize(qMax(1, qRound(px * scale)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont ReaderTheme::poem(double px, int weight) const {
    QFont f;
    const QString region = cjkRegion(localeCode);
    // Poem text is Chinese in every locale: only Taiwan and Hong Kong get their own shapes.
    const bool own = region == QLatin1String("TC") || region == QLatin1String("HK");
    f.setFamilies({QStringLiteral("Noto Serif CJK ") + (own ? region : QStringLiteral("SC")),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("serif")});
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString ReaderTheme::flagText(const QString& flag) {
    static const bool emoji = [] {
        for (const QString& family : QFontDatabase::families())
            if (family.contains(QLatin1String("Emoji"), Qt::CaseInsensitive))
                return true;
        return false;
    }();
    if (emoji)
        return flag;
    QString letters;
    for (char32_t c : flag.toUcs4()) {
        if (c < 0x1F1E6 || c > 0x1F1FF)
            return flag; // not a pair of region indicators
        letters += QChar(char16_t(u'A' + (c - 0x1F1E6)));
    }
    return letters;
}

QColor ReaderTheme::withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

QString ReaderTheme::css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

} // namespace velmo
