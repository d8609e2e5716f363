/*
 * Builds the reader's look from a skin and a locale. make() fills in the palette, locale,
 * direction and optical scale. The colour helpers make opaque backgrounds by compositing
 * translucent palette colours over opaque ones, then pass text colours through contrast::ensure
 * against those backgrounds. textRoles() pairs each named text colour with the background it sits
 * on. UI fonts scale with the locale and may prefer a regional CJK face, while poem fonts keep
 * their size and use a serif CJK chain. warmFace draws a sample into a throwaway image so a face
 * is loaded before its first use.
 */
#include "app/ui/common/reader_theme.h"

#include "app/core/theme/app_themes.h"
#include "app/core/theme/contrast.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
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
    // Every other locale, CJK or not, falls back to SC.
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

QColor ReaderTheme::appreciation() const {
    // A fixed colour for dark or light skins, adjusted until it reads against the panel.
    return contrast::ensure(dark() ? QColor(0xFF5AB3A8) : QColor(0xFF2B6560), panelBackground());
}

QColor ReaderTheme::panelBackground() const {
    // Translucent surfaceAlt over opaque surface gives an opaque panel colour that contrast checks
    // can measure against.
    return contrast::composite(withAlpha(pal.surfaceAlt, 0.72), pal.surface);
}

QColor ReaderTheme::sidebarBackground() const {
    // Skins with a gradient get a more see-through sidebar: 0.38 of the surface over the
    // background instead of 0.72.
    return contrast::composite(withAlpha(pal.surface, pal.gradient.isEmpty() ? 0.72 : 0.38), pal.background);
}

QColor ReaderTheme::mutedOn(const QColor& bg) const {
    return contrast::ensure(pal.inkMuted, bg);
}

QColor ReaderTheme::accentOn(const QColor& bg) const {
    return contrast::ensure(pal.accent, bg);
}

QList<ReaderTheme::TextRole> ReaderTheme::textRoles() const {
    const QColor card = pal.surface;
    const QColor panel = panelBackground();
    const QColor side = sidebarBackground();
    // Tinted cell, chip and row backgrounds are given as opaque blends over their base, so each
    // text colour is paired with a solid colour.
    const QColor litCell = contrast::composite(withAlpha(pal.accent, 0.28), card);
    const QColor matchCell = contrast::composite(withAlpha(pal.accent, 0.18), card);
    const QColor selectedChip = contrast::composite(withAlpha(pal.accent, 0.14), card);
    const QColor currentRow = contrast::composite(withAlpha(pal.accent, 0.12), side);
    const QColor karaokeWord = contrast::composite(withAlpha(pal.accent, 0.32), panel);
    return {
        // The poem card.
        {QStringLiteral("title"), pal.ink, card, true},
        {QStringLiteral("meta and source"), pal.inkMuted, card, false},
        {QStringLiteral("read-aloud failure"), pal.accent, card, false},
        {QStringLiteral("glyph"), pal.ink, card, true},
        {QStringLiteral("glyph being read"), pal.ink, litCell, true},
        {QStringLiteral("glyph matching the search"), pal.ink, matchCell, true},
        {QStringLiteral("reading above a glyph"), pal.accent, card, false},
        {QStringLiteral("input code chip"), mutedOn(pal.surfaceAlt), pal.surfaceAlt, false},
        {QStringLiteral("plain chip"), pal.ink, pal.surfaceAlt, false},
        {QStringLiteral("selected chip"), accentOn(selectedChip), selectedChip, false},
        // The translation column and the inspector.
        {QStringLiteral("translation"), pal.ink, panel, false},
        {QStringLiteral("translation heading"), accentOn(panel), panel, false},
        {QStringLiteral("appreciation heading"), appreciation(), panel, false},
        {QStringLiteral("notes"), mutedOn(panel), panel, false},
        // Bold at the panel's text size (18.5 px by default).
        {QStringLiteral("word being read"), pal.ink, karaokeWord, true},
        {QStringLiteral("inspector text"), pal.ink, pal.surfaceAlt, false},
        {QStringLiteral("inspector codes"), mutedOn(pal.surfaceAlt), pal.surfaceAlt, false},
        {QStringLiteral("inspector heading"), accentOn(pal.surfaceAlt), pal.surfaceAlt, false},
        {QStringLiteral("inspector glyph"), pal.ink, card, true},
        // The sidebar.
        {QStringLiteral("app name and titles"), pal.ink, side, false},
        {QStringLiteral("poem count and snippet"), accentOn(side), side, false},
        {QStringLiteral("list meta and footer"), mutedOn(side), side, false},
        {QStringLiteral("current poem"), accentOn(currentRow), currentRow, false},
        {QStringLiteral("search text"), pal.ink, pal.surfaceAlt, false},
        {QStringLiteral("search placeholder"), mutedOn(pal.surfaceAlt), pal.surfaceAlt, false},
        // Menus.
        {QStringLiteral("menu item"), pal.ink, card, false},
    };
}

QFont ReaderTheme::ui(double px, int weight) const {
    QFont f;
    // The locale's own family and the fallback list; Chinese, Japanese and
    // Korean text first tries the face of its region, whose glyph shapes differ.
    QStringList families{primaryFontForLocale(localeCode)};
    families += fontFallbackForLocale(localeCode);
    // The regional Noto Sans CJK face goes first only when the primary family is one of these two.
    // For example, zh-HK with VelmoSans as its primary gives Noto Sans CJK HK, VelmoSans, then the
    // fallbacks.
    if (families.first() == QLatin1String("VelmoSans") || families.first() == QLatin1String("VelmoKR"))
        families.prepend(QStringLiteral("Noto Sans CJK ") + cjkRegion(localeCode));
    f.setFamilies(families);
    // UI sizes are multiplied by the locale scale and kept at 1 px or more; 15 px at scale 1.1
    // rounds to 17 px.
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
    // ja and ko map to JP and KR, which fall to SC here; the SC serif, SC sans and generic serif
    // follow as fallbacks.
    f.setFamilies({QStringLiteral("Noto Serif CJK ") + (own ? region : QStringLiteral("SC")),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("serif")});
    // Unlike ui(), poem sizes are not multiplied by the locale scale.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString ReaderTheme::flagText(const QString& flag) {
    // Decided once per process: any installed family with Emoji in its name counts as able to draw
    // flags.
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
        // Any code point outside the regional indicator range returns the flag unchanged.
        if (c < 0x1F1E6 || c > 0x1F1FF)
            return flag; // not a pair of region indicators
        // Each indicator becomes the capital letter at its offset from the first indicator, so a
        // two-indicator flag turns into two letters.
        letters += QChar(char16_t(u'A' + (c - 0x1F1E6)));
    }
    return letters;
}

QColor ReaderTheme::withAlpha(QColor c, double alpha) {
    // The alpha is multiplied rather than replaced, so an already translucent colour gets fainter;
    // 0.5 times 0.12 gives 0.06.
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

QString ReaderTheme::css(const QColor& c) {
    // The alpha is written as a fraction with three decimals, for example rgba(255,0,0,0.500).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

void warmFace(const QFont& font, const QString& sample) {
    // Only opening the face and rasterising its glyphs matters, not the image. The painter is
    // declared after the image, so it is destroyed and ends painting before the image is.
    QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter p(&scratch);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.drawText(0, 40, sample);
}

} // namespace velmo
