// Reference values are those published with the Material Design 3 colour
// utilities for these seeds.

#include "app/core/theme/material_color.h"

#include <QTest>

using namespace velmo::material;

namespace {
// Formats an integer as eight zero-padded lower-case hex digits, so 0xff0000ff gives "ff0000ff",
// in the same form as the strings in the data tables.
QString hex(Argb argb) {
    return QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0'));
}
} // namespace

// Compares the colour code against fixed reference values: CAM16 conversions, a tonal palette,
// colour schemes, and HCT round trips.
class TestMaterialColor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cam16_data() {
        // Each row is an opaque ARGB colour with its expected CAM16 hue, chroma and j.
        QTest::addColumn<uint>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("j");
        QTest::newRow("red") << 0xffff0000u << 27.408 << 113.357 << 46.445;
        QTest::newRow("green") << 0xff00ff00u << 142.139 << 108.410 << 79.331;
        QTest::newRow("blue") << 0xff0000ffu << 282.788 << 87.230 << 25.465;
        QTest::newRow("white") << 0xffffffffu << 209.492 << 2.869 << 100.0;
        // Black expects 0 for all three values, including hue.
        QTest::newRow("black") << 0xff000000u << 0.0 << 0.0 << 0.0;
    }

    void cam16() {
        QFETCH(uint, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, j);
        const Cam16 cam = cam16FromArgb(argb);
        // Each value must be within 0.001, and a failure prints the actual value.
        QVERIFY2(std::abs(cam.hue - hue) < 0.001, qPrintable(QString::number(cam.hue)));
        QVERIFY2(std::abs(cam.chroma - chroma) < 0.001, qPrintable(QString::number(cam.chroma)));
        QVERIFY2(std::abs(cam.j - j) < 0.001, qPrintable(QString::number(cam.j)));
    }

    void blueTonalPalette_data() {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("expected");
        // Twelve tones from 100 down to 0; rows are named by tone, as in "T40".
        const QList<std::pair<int, const char*>> tones = {
            {100, "ffffffff"}, {95, "fff1efff"}, {90, "ffe0e0ff"}, {80, "ffbec2ff"},
            {70, "ff9da3ff"},  {60, "ff7c84ff"}, {50, "ff5a64ff"}, {40, "ff343dff"},
            {30, "ff0000ef"},  {20, "ff0001ac"}, {10, "ff00006e"}, {0, "ff000000"}};
        for (const auto& [tone, argb] : tones)
            QTest::addRow("T%d", tone) << tone << QString::fromLatin1(argb);
    }

    // Tone 30 and below lie outside sRGB at this chroma: the solver's bisection path.
    void blueTonalPalette() {
        QFETCH(int, tone);
        QFETCH(QString, expected);
        // The palette is rebuilt from the pure blue seed for each row, and the tone is compared as
        // a hex string.
        QCOMPARE(hex(TonalPalette::fromArgb(0xff0000ff).tone(tone)), expected);
    }

    // A row lists only the roles it checks, each as "role=argb"; roles not listed go unchecked for
    // that seed.
    void schemes_data() {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("expected"); // role=argb
        // The expected primaries equal the T40 and T80 entries of the blue palette above.
        QTest::newRow("blue light") << 0xff0000ffu << false
                                    << QStringList{QStringLiteral("primary=ff343dff")};
        QTest::newRow("blue dark") << 0xff0000ffu << true << QStringList{QStringLiteral("primary=ffbec2ff")};
        QTest::newRow("baseline purple light")
            << 0xff6750a4u << false
            << QStringList{QStringLiteral("primary=ff6750a4"), QStringLiteral("secondary=ff625b71"),
                           QStringLiteral("tertiary=ff7e5260"), QStringLiteral("surface=fffffbff"),
                           QStringLiteral("onSurface=ff1c1b1e")};
        // The dark surface here equals the light onSurface of the row above.
        QTest::newRow("baseline purple dark")
            << 0xff6750a4u << true
            << QStringList{QStringLiteral("primary=ffcfbcff"), QStringLiteral("secondary=ffcbc2db"),
                           QStringLiteral("tertiary=ffefb8c8"), QStringLiteral("surface=ff1c1b1e"),
                           QStringLiteral("onSurface=ffe6e1e6")};
        // This light inversePrimary equals the dark primary of the next row, and the dark row's
        // inversePrimary equals this primary.
        QTest::newRow("high chroma light") << 0xfffa2becu << false
                                           << QStringList{QStringLiteral("primary=ffab00a2"),
                                                          QStringLiteral("onPrimary=ffffffff"),
                                                          QStringLiteral("primaryContainer=ffffd7f3"),
                                                          QStringLiteral("onPrimaryContainer=ff390035"),
                                                          QStringLiteral("secondary=ff6e5868"),
                                                          QStringLiteral("secondaryContainer=fff8daee"),
                                                          QStringLiteral("tertiary=ff815343"),
                                                          QStringLiteral("tertiaryContainer=ffffdbd0"),
                                                          QStringLiteral("error=ffba1a1a"),
                                                          QStringLiteral("errorContainer=ffffdad6"),
                                                          QStringLiteral("onErrorContainer=ff410002"),
                                                          QStringLiteral("background=fffffbff"),
                                                          QStringLiteral("onSurface=ff1f1a1d"),
                                                          QStringLiteral("surfaceVariant=ffeedee7"),
                                                          QStringLiteral("onSurfaceVariant=ff4e444b"),
                                                          QStringLiteral("outline=ff80747b"),
                                                          QStringLiteral("outlineVariant=ffd2c2cb"),
                                                          QStringLiteral("inverseSurface=ff342f32"),
                                                          QStringLiteral("inverseOnSurface=fff8eef2"),
                                                          QStringLiteral("inversePrimary=ffffabee")};
        QTest::newRow("high chroma dark")
            << 0xfffa2becu << true
            << QStringList{
                   QStringLiteral("primary=ffffabee"),           QStringLiteral("onPrimary=ff5c0057"),
                   QStringLiteral("primaryContainer=ff83007b"),  QStringLiteral("secondary=ffdbbed1"),
                   QStringLiteral("onSecondary=ff3e2a39"),       QStringLiteral("tertiary=fff5b9a5"),
                   QStringLiteral("tertiaryContainer=ff663c2d"), QStringLiteral("error=ffffb4ab"),
                   QStringLiteral("onError=ff690005"),           QStringLiteral("errorContainer=ff93000a"),
                   QStringLiteral("surface=ff1f1a1d"),           QStringLiteral("onSurface=ffeae0e4"),
                   QStringLiteral("outline=ff9a8d95"),           QStringLiteral("inversePrimary=ffab00a2")};
    }

    void schemes() {
        QFETCH(uint, seed);
        QFETCH(bool, dark);
        QFETCH(QStringList, expected);
        const Scheme s = dark ? Scheme::dark(seed) : Scheme::light(seed);
        // Maps the names used in the data to scheme fields; a name missing from this table fails
        // the contains check with the name printed.
        const QHash<QString, Argb> roles = {
            {QStringLiteral("primary"), s.primary},
            {QStringLiteral("onPrimary"), s.onPrimary},
            {QStringLiteral("primaryContainer"), s.primaryContainer},
            {QStringLiteral("onPrimaryContainer"), s.onPrimaryContainer},
            {QStringLiteral("secondary"), s.secondary},
            {QStringLiteral("onSecondary"), s.onSecondary},
            {QStringLiteral("secondaryContainer"), s.secondaryContainer},
            {QStringLiteral("tertiary"), s.tertiary},
            {QStringLiteral("tertiaryContainer"), s.tertiaryContainer},
            {QStringLiteral("error"), s.error},
            {QStringLiteral("onError"), s.onError},
            {QStringLiteral("errorContainer"), s.errorContainer},
            {QStringLiteral("onErrorContainer"), s.onErrorContainer},
            {QStringLiteral("background"), s.background},
            {QStringLiteral("surface"), s.surface},
            {QStringLiteral("onSurface"), s.onSurface},
            {QStringLiteral("surfaceVariant"), s.surfaceVariant},
            {QStringLiteral("onSurfaceVariant"), s.onSurfaceVariant},
            {QStringLiteral("outline"), s.outline},
            {QStringLiteral("outlineVariant"), s.outlineVariant},
            {QStringLiteral("inverseSurface"), s.inverseSurface},
            {QStringLiteral("inverseOnSurface"), s.inverseOnSurface},
            {QStringLiteral("inversePrimary"), s.inversePrimary},
        };
        for (const QString& pair : expected) {
            // Takes the text before the first '='.
            const QString role = pair.section(QLatin1Char('='), 0, 0);
            QVERIFY2(roles.contains(role), qPrintable(role));
            // Comparing the whole "role=hex" string makes a failure show both the role and both
            // values.
            QCOMPARE(role + QLatin1Char('=') + hex(roles.value(role)), pair);
        }
    }

    void hctKeepsHueAndTone_data() {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        // Four hues, three chromas and three tones give 36 rows, named like "h105 c50 t80".
        for (int hue : {15, 105, 195, 285})
            for (int chroma : {10, 50, 100})
                for (int tone : {20, 50, 80})
                    QTest::addRow("h%d c%d t%d", hue, chroma, tone)
                        << double(hue) << double(chroma) << double(tone);
    }

    // Hue and tone survive; chroma never overshoots and only falls short on the sRGB boundary.
    void hctKeepsHueAndTone() {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const Hct c = Hct::from(hue, chroma, tone);
        // Tone must be within 0.5 and hue within 4 of the request.
        QVERIFY(std::abs(c.tone() - tone) < 0.5);
        QVERIFY(std::abs(c.hue() - hue) < 4.0);
        // Chroma may exceed the request by less than 2.5.
        QVERIFY(c.chroma() < chroma + 2.5);
        // Only a shortfall of more than 2.5 requires the colour to lie on the sRGB boundary: at
        // least one channel must be 0 or 255.
        if (c.chroma() < chroma - 2.5) {
            const Argb a = c.toArgb();
            auto edge = [](int v) { return v == 0 || v == 255; };
            // Red, green and blue sit in bits 16 to 23, 8 to 15 and 0 to 7. For example,
            // 0xff0000ef has red 0, so it counts as on the edge.
            QVERIFY(edge(int(a >> 16 & 0xff)) || edge(int(a >> 8 & 0xff)) || edge(int(a & 0xff)));
        }
    }
};

// Runs under a QCoreApplication, since these tests use only numeric and string code.
QTEST_GUILESS_MAIN(TestMaterialColor)
#include "tst_material_color.moc"
