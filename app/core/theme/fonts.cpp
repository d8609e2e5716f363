/*
 * Maps a language code to one of the app's own family names, builds the fallback list and size
 * factor for that code, and registers Qt font substitutions so each own name resolves to installed
 * fonts. All lookup tables are function-local statics, built on first call.
 * registerVelmoFontFamilies must run before fonts using these names are matched, or Qt will not
 * know what they stand for.
 */
#include "app/core/theme/fonts.h"

#include "app/core/theme/app_themes.h"

#include <QFont>

namespace velmo {

namespace {
const QString kSans = QStringLiteral("VelmoSans");
const QString kLatin = QStringLiteral("VelmoLatin");
const QString kKorean = QStringLiteral("VelmoKR");
const QString kArabic = QStringLiteral("VelmoArabic");
const QString kHebrew = QStringLiteral("VelmoHebrew");
const QString kDevanagari = QStringLiteral("VelmoDevanagari");
const QString kBengali = QStringLiteral("VelmoBengali");
const QString kThai = QStringLiteral("VelmoThai");
const QString kMyanmar = QStringLiteral("VelmoMyanmar");

// Comes after every own family in both the per-locale fallback list and the substitution lists;
// "sans-serif" is last and stays unquoted in cssFamilyList.
const QStringList& systemFallbacks() {
    static const QStringList families = {QStringLiteral("PingFang SC"), QStringLiteral("Hiragino Sans GB"),
                                         QStringLiteral("Microsoft YaHei"),
                                         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")};
    return families;
}
} // namespace

const QStringList& velmoFontFamilies() {
    static const QStringList families = {kSans,       kLatin,   kKorean, kArabic, kHebrew,
                                         kDevanagari, kBengali, kThai,   kMyanmar};
    return families;
}

// Matching is exact, so any code not listed falls back to kLatin: "ja" gets kSans, but "ja-JP" or
// "ko-KR" get kLatin.
QString primaryFontForLocale(const QString& code) {
    static const QHash<QString, QString> byCode = {
        {QStringLiteral("zh-CN"), kSans},    {QStringLiteral("zh-TW"), kSans},
        {QStringLiteral("zh-HK"), kSans},    {QStringLiteral("ja"), kSans},
        {QStringLiteral("ko"), kKorean},     {QStringLiteral("ar"), kArabic},
        {QStringLiteral("fa"), kArabic},     {QStringLiteral("he"), kHebrew},
        {QStringLiteral("hi"), kDevanagari}, {QStringLiteral("bn"), kBengali},
        {QStringLiteral("th"), kThai},       {QStringLiteral("my"), kMyanmar},
    };
    return byCode.value(code, kLatin);
}

// For "ko" the primary is kKorean, so this returns the other eight own families in
// velmoFontFamilies order, then the five system families. The primary is left out so that
// prepending it, as buildVelmoTheme does, gives no duplicate.
QStringList fontFallbackForLocale(const QString& code) {
    const QString primary = primaryFontForLocale(code);
    QStringList out;
    for (const QString& family : velmoFontFamilies())
        if (family != primary)
            out.append(family);
    return out + systemFallbacks();
}

// Exact codes only: six codes give 1.06, "he" gives 1.04, and every other code, including regional
// variants, gives 1.0.
double opticalScaleForLocale(const QString& code) {
    static const QStringList larger = {QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("th"),
                                       QStringLiteral("my"), QStringLiteral("hi"), QStringLiteral("bn")};
    if (larger.contains(code))
        return 1.06;
    if (code == QLatin1String("he"))
        return 1.04;
    return 1.0;
}

// A name not in the table yields an empty list, which is QHash::value's default.
QStringList installedFamiliesFor(const QString& velmoFamily) {
    static const QHash<QString, QStringList> families = {
        {kSans,
         {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC"),
          QStringLiteral("Noto Sans CJK HK"), QStringLiteral("Noto Sans CJK JP")}},
        {kLatin, {QStringLiteral("Noto Sans")}},
        {kKorean, {QStringLiteral("Noto Sans CJK KR")}},
        {kArabic, {QStringLiteral("Noto Sans Arabic")}},
        {kHebrew, {QStringLiteral("Noto Sans Hebrew")}},
        {kDevanagari, {QStringLiteral("Noto Sans Devanagari")}},
        {kBengali, {QStringLiteral("Noto Sans Bengali")}},
        {kThai, {QStringLiteral("Noto Sans Thai")}},
        {kMyanmar, {QStringLiteral("Noto Sans Myanmar")}},
    };
    return families.value(velmoFamily);
}

// For kLatin the list becomes "Noto Sans", then the four CJK SC/TC/HK/JP families, then KR, Arabic
// and the rest up to Myanmar, then the system families. "Noto Sans CJK SC" from systemFallbacks is
// skipped because it is already present.
void registerVelmoFontFamilies() {
    for (const QString& family : velmoFontFamilies()) {
        QStringList substitutes = installedFamiliesFor(family);
        for (const QString& other : velmoFontFamilies())
            if (other != family)
                for (const QString& installed : installedFamiliesFor(other))
                    if (!substitutes.contains(installed))
                        substitutes.append(installed);
        for (const QString& system : systemFallbacks())
            if (!substitutes.contains(system))
                substitutes.append(system);
        // insertSubstitutions adds to any existing list, so clearing first makes repeated calls
        // replace the list instead of growing it.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, substitutes);
    }
}

} // namespace velmo
