/*
 * Checks which font each locale gets and how glyphs fall back. Velmo families are registered once
 * before any test runs. perLocale compares each code's primary family, optical scale and fallback
 * list. The expected list is every Velmo family except the primary, followed by fixed CJK system
 * families and sans-serif. glyphsFallBackAlongTheList lays out one line of sample text and
 * requires every glyph run to come from the expected font, skipping when that font is not
 * installed.
 */
#include "app/core/theme/app_themes.h"
#include "app/core/theme/fonts.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace velmo;

class TestFonts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before any row, so lookups and layouts below can find the registered families.
    void initTestCase() { registerVelmoFontFamilies(); }

    void perLocale_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("scale");
        auto row = [](const char* code, const char* family, double scale) {
            QTest::newRow(code) << QString::fromLatin1(code) << QString::fromLatin1(family) << scale;
        };
        row("zh-CN", "VelmoSans", 1.0);
        row("zh-HK", "VelmoSans", 1.0);
        row("ja", "VelmoSans", 1.0);
        row("ko", "VelmoKR", 1.0);
        row("ar", "VelmoArabic", 1.06);
        row("fa", "VelmoArabic", 1.06);
        row("he", "VelmoHebrew", 1.04);
        row("hi", "VelmoDevanagari", 1.06);
        row("bn", "VelmoBengali", 1.06);
        row("th", "VelmoThai", 1.06);
        row("my", "VelmoMyanmar", 1.06);
        row("de", "VelmoLatin", 1.0);
        // As de and ur show, a code with no entry of its own gets VelmoLatin at scale 1.0.
        row("ur", "VelmoLatin", 1.0);
        row("zh-hk", "VelmoLatin", 1.0); // exact codes only
    }

    void perLocale() {
        QFETCH(QString, code);
        QFETCH(QString, family);
        QFETCH(double, scale);
        QCOMPARE(primaryFontForLocale(code), family);
        // QCOMPARE on doubles compares fuzzily, so a scale such as 1.06 does not fail on rounding.
        QCOMPARE(opticalScaleForLocale(code), scale);
        const QStringList fallback = fontFallbackForLocale(code);
        QStringList expected = velmoFontFamilies();
        // The primary family is removed so it does not appear twice; the remaining families keep
        // their registered order.
        expected.removeOne(family);
        expected += {QStringLiteral("PingFang SC"), QStringLiteral("Hiragino Sans GB"),
                     QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                     QStringLiteral("sans-serif")};
        QCOMPARE(fallback, expected);
    }

    void glyphsFallBackAlongTheList_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* family, const char* text, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(family) << QString::fromUtf8(text)
                                << QString::fromLatin1(expected);
        };
        row("own family", "VelmoArabic", "سلام", "Noto Sans Arabic");
        row("Latin text", "VelmoLatin", "Velmo", "Noto Sans");
        row("Han in a Latin family: VelmoSans next", "VelmoLatin", "春", "Noto Sans CJK SC");
        row("Han in the Korean family: its own", "VelmoKR", "春", "Noto Sans CJK KR");
        row("Hebrew in the CJK family", "VelmoSans", "שלום", "Noto Sans Hebrew");
        row("Thai in the Arabic family", "VelmoArabic", "ไทย", "Noto Sans Thai");
        row("Burmese", "VelmoMyanmar", "မြန်မာ", "Noto Sans Myanmar");
        row("Bengali in the Devanagari family", "VelmoDevanagari", "বাংলা", "Noto Sans Bengali");
    }

    void glyphsFallBackAlongTheList() {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // QFontDatabase::families() lists what the system can use; a missing font skips the row
        // instead of failing it.
        if (!QFontDatabase::families().contains(expected))
            QSKIP("font not installed");
        QTextLayout layout(text, QFont(family));
        layout.beginLayout();
        // A single line is enough for the layout to shape the text and produce glyph runs.
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs)
            QCOMPARE(run.rawFont().familyName().toLower(), expected.toLower());
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
