/*
 * Checks how a chosen skin, an appearance mode and the platform brightness resolve to the skin
 * that is shown. It also checks how VelmoAppState loads and saves those two choices, and what
 * theme each skin builds. The state cases create test::FakePlugins before the VelmoAppState, then
 * drive its handlers and read the preferences back. storedInt reads raw stored values, so a case
 * can prove which keys were written and which were left alone. The data-driven cases run once per
 * row of their _data slot.
 */
#include "app/core/services/prefs_service.h"
#include "app/core/state/velmo_app_state.h"
#include "app/core/theme/material_color.h"
#include "app/core/theme/velmo_theme.h"
#include "tests/support/fakes.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using engine::Brightness;

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so each enum
// used as a column is declared here.
Q_DECLARE_METATYPE(VelmoSkin)
Q_DECLARE_METATYPE(VelmoAppearanceMode)
Q_DECLARE_METATYPE(Brightness)

namespace {

// Yields the qint64 stored under key, or nullopt when the key is absent or holds another variant
// alternative, so a check can tell a missing or mistyped value from a written one.
std::optional<qint64> storedInt(const test::InMemoryPreferencesStore& prefs, const QString& key) {
    const auto it = prefs.m_values.constFind(key);
    // The holds_alternative test has to come first: std::get on the wrong alternative throws
    // std::bad_variant_access instead of failing the comparison.
    if (it == prefs.m_values.cend() || !std::holds_alternative<qint64>(*it))
        return std::nullopt;
    return std::get<qint64>(*it);
}

} // namespace

class TestSkinsAndTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In every row with a dark result, whether the mode is dark or system mode meets a dark
    // platform, the shown skin is inkAsh. Under light, the chosen skin is kept, except inkAsh,
    // which shows as ricePaper.
    void effectiveSkin_data() {
        QTest::addColumn<VelmoSkin>("chosen");
        QTest::addColumn<VelmoAppearanceMode>("mode");
        QTest::addColumn<Brightness>("platform");
        QTest::addColumn<VelmoSkin>("expected");
        using S = VelmoSkin;
        using M = VelmoAppearanceMode;
        QTest::newRow("system, dark platform")
            << S::minimalStudy << M::system << Brightness::dark << S::inkAsh;
        QTest::newRow("system, dark platform, celadon")
            << S::celadonScroll << M::system << Brightness::dark << S::inkAsh;
        QTest::newRow("system, light platform")
            << S::minimalStudy << M::system << Brightness::light << S::minimalStudy;
        QTest::newRow("system, light platform, ink ash")
            << S::inkAsh << M::system << Brightness::light << S::ricePaper;
        // An explicit dark mode wins over a light platform.
        QTest::newRow("dark, light platform") << S::vintageBrown << M::dark << Brightness::light << S::inkAsh;
        QTest::newRow("light, dark platform")
            << S::vintageBrown << M::light << Brightness::dark << S::vintageBrown;
        QTest::newRow("light, ink ash chosen") << S::inkAsh << M::light << Brightness::light << S::ricePaper;
        // Once the mode is explicit the platform is ignored: celadonScroll stays even on a dark
        // platform.
        QTest::newRow("light, celadon")
            << S::celadonScroll << M::light << Brightness::dark << S::celadonScroll;
    }

    void effectiveSkin() {
        QFETCH(VelmoSkin, chosen);
        QFETCH(VelmoAppearanceMode, mode);
        QFETCH(Brightness, platform);
        QFETCH(VelmoSkin, expected);
        // The namespace qualifier is needed because inside this slot the unqualified name would
        // find the member effectiveSkin() itself.
        QCOMPARE(velmo::effectiveSkin(chosen, mode, platform), expected);
    }

    // Positions are what the preferences keep.
    void storedPositions() {
        // Preferences hold these enums as plain integers, so reordering either enum would silently
        // remap saved choices. The later cases write 1 for minimalStudy, 2 for celadonScroll and 1
        // for the light mode on the same positions.
        QCOMPARE(int(VelmoSkin::ricePaper), 0);
        QCOMPARE(int(VelmoSkin::inkAsh), 3);
        QCOMPARE(int(VelmoSkin::vintageBrown), 4);
        QCOMPARE(int(VelmoAppearanceMode::system), 0);
        QCOMPARE(int(VelmoAppearanceMode::dark), 2);
    }

    // The preferences are seeded before the state exists, and nothing is applied until start() is
    // called.
    void startAppliesSavedSkinAndMode() {
        test::FakePlugins fakes;
        fakes.prefs->setValue(prefkeys::skin, qint64(2));
        fakes.prefs->setValue(prefkeys::appearance, qint64(1));
        VelmoAppState app;
        QCOMPARE(app._effectiveSkin(), VelmoSkin::ricePaper); // the first frame uses the defaults
        QSignalSpy changed(&app, &VelmoAppState::changed);
        app.start();
        // QTRY_COMPARE spins the event loop until the saved skin shows, so start() may apply it
        // after it returns.
        QTRY_COMPARE(app._effectiveSkin(), VelmoSkin::celadonScroll);
        QCOMPARE(app.appearanceMode(), VelmoAppearanceMode::light);
        // Exactly one changed signal: skin and mode land together, where two separate emissions
        // would re-render the intermediate mix.
        QCOMPARE(changed.count(), 1); // both applied in one re-render
    }

    // A saved inkAsh with a light mode is kept as the choice (3) but shown as ricePaper.
    void savedInkAshUnderLightGivesRicePaper() {
        test::FakePlugins fakes;
        fakes.prefs->setValue(prefkeys::skin, qint64(3));
        fakes.prefs->setValue(prefkeys::appearance, qint64(1));
        VelmoAppState app;
        app.start();
        QTRY_COMPARE(app.chosenSkin(), VelmoSkin::inkAsh);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::ricePaper);

        // Choosing light again moves the choice to rice paper in memory only.
        fakes.prefs->writeLog.clear();
        app._handleAppearanceChanged(VelmoAppearanceMode::light);
        QCOMPARE(app.chosenSkin(), VelmoSkin::ricePaper);
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::skin), qint64(3));
        QCOMPARE(fakes.prefs->writeLog, QStringList{prefkeys::appearance});
    }

    // The first pick of a skin also stores the light mode (1). Picking inkAsh afterwards flips
    // only the mode to dark (2) and leaves both the remembered choice and the stored skin at
    // minimalStudy (1).
    void choosingInkAshIsDarkAppearance() {
        test::FakePlugins fakes;
        VelmoAppState app;
        app._handleSkinChanged(VelmoSkin::minimalStudy);
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::skin), qint64(1));
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::appearance), qint64(1));

        fakes.prefs->writeLog.clear();
        app._handleSkinChanged(VelmoSkin::inkAsh);
        QCOMPARE(app.appearanceMode(), VelmoAppearanceMode::dark);
        QCOMPARE(app.chosenSkin(), VelmoSkin::minimalStudy);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::inkAsh);
        QCOMPARE(fakes.prefs->writeLog, QStringList{prefkeys::appearance}); // never the skin
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::skin), qint64(1));
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::appearance), qint64(2));

        // Going back to light shows the remembered minimalStudy again and stores light (1).
        app._handleAppearanceChanged(VelmoAppearanceMode::light);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::minimalStudy);
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::appearance), qint64(1));
    }

    // From dark mode, picking celadonScroll switches to light mode, yet its own palette is dark.
    // So "light" here names the mode, not the colours, and the stored skin becomes 2.
    void choosingCeladonSetsLight() {
        test::FakePlugins fakes;
        VelmoAppState app;
        app._handleAppearanceChanged(VelmoAppearanceMode::dark);
        app._handleSkinChanged(VelmoSkin::celadonScroll);
        QCOMPARE(app.appearanceMode(), VelmoAppearanceMode::light);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::celadonScroll);
        QCOMPARE(paletteFor(app._effectiveSkin()).brightness, Brightness::dark);
        QCOMPARE(storedInt(*fakes.prefs, prefkeys::skin), qint64(2));
    }

    // With no saved appearance the mode is system. vintageBrown (4) is saved and the platform
    // starts dark, so inkAsh shows from the first read.
    void followsPlatformBrightness() {
        test::FakePlugins fakes;
        fakes.prefs->setValue(prefkeys::skin, qint64(4));
        fakes.platform->setBrightness(Brightness::dark);
        VelmoAppState app;
        app.start();
        QTRY_COMPARE(app.chosenSkin(), VelmoSkin::vintageBrown);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::inkAsh); // read at start
        QSignalSpy changed(&app, &VelmoAppState::changed);
        fakes.platform->setBrightness(Brightness::light);
        // The plain QCOMPARE, with no QTRY, shows that the platform change is handled before
        // setBrightness returns, with one changed signal per flip.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::vintageBrown);
        fakes.platform->setBrightness(Brightness::dark);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::inkAsh);
        // An explicit mode ignores the platform.
        app._handleAppearanceChanged(VelmoAppearanceMode::light);
        QCOMPARE(app._effectiveSkin(), VelmoSkin::vintageBrown);
    }

    void theme_data() {
        QTest::addColumn<VelmoSkin>("skin");
        // One row per skin position 0 to kSkinCount-1, each named by its skinKey.
        for (int i = 0; i < kSkinCount; ++i)
            QTest::newRow(qPrintable(skinKey(VelmoSkin(i)))) << VelmoSkin(i);
    }

    void theme() {
        QFETCH(VelmoSkin, skin);
        const VelmoPalette& pal = paletteFor(skin);
        const VelmoTheme t = buildVelmoTheme(skin);
        const bool dark = pal.brightness == Brightness::dark;
        // The expected secondary and onPrimary come from a material scheme seeded with the accent,
        // in the dark or light variant that matches the palette's brightness.
        const material::Scheme generated =
            dark ? material::Scheme::dark(pal.accent.rgba()) : material::Scheme::light(pal.accent.rgba());
        QCOMPARE(t.designVersion, 3);
        QCOMPARE(t.brightness, pal.brightness);
        QCOMPARE(t.colorScheme.brightness, pal.brightness);
        QCOMPARE(t.colorScheme.primary, pal.accent);
        QCOMPARE(t.colorScheme.surface, pal.surface);
        QCOMPARE(t.colorScheme.secondary.rgba(), generated.secondary);
        QCOMPARE(t.colorScheme.onPrimary.rgba(), generated.onPrimary);
        QCOMPARE(t.scaffoldBackground, pal.background);
        QCOMPARE(t.cardColor, pal.surface);
        QCOMPARE(t.dividerColor, pal.border);
        QCOMPARE(t.qpalette.color(QPalette::Window), pal.background);
        QCOMPARE(t.qpalette.color(QPalette::Text), pal.ink);
        QCOMPARE(t.qpalette.color(QPalette::Highlight), pal.accent);
        QCOMPARE(t.headlineMedium.color, pal.ink);
        QCOMPARE(t.headlineMedium.font.weight(), QFont::Bold);
        QCOMPARE(t.headlineMedium.font.letterSpacing(), 1.0);
        QCOMPARE(t.bodyLarge.color, pal.ink);
        QCOMPARE(t.bodyLarge.lineHeight, 1.7);
        QCOMPARE(t.bodyMedium.color, pal.inkMuted);
        QCOMPARE(t.bodyMedium.lineHeight, 1.6);
        QCOMPARE(t.styleSeeds.value(QStringLiteral("accent")), pal.accent.name());
        QVERIFY(!t.styleSheet().contains(QLatin1Char('%')));
    }

    // Light text on a dark skin's accent would be unreadable: the role tones follow the brightness.
    void onPrimaryFollowsBrightness() {
        // ricePaper puts white text on its accent, while the dark-palette celadonScroll needs a
        // dark onPrimary (lightness below 0.4).
        QCOMPARE(buildVelmoTheme(VelmoSkin::ricePaper).colorScheme.onPrimary, QColor(Qt::white));
        QVERIFY(buildVelmoTheme(VelmoSkin::celadonScroll).colorScheme.onPrimary.lightnessF() < 0.4);
    }

    void themeFontFollowsLanguage() {
        // The language code picks the font: "fa" gives VelmoArabic, and the call without a
        // language gives VelmoSans.
        const VelmoTheme fa = buildVelmoTheme(VelmoSkin::ricePaper, QStringLiteral("fa"));
        QCOMPARE(fa.fontFamily, QStringLiteral("VelmoArabic"));
        QCOMPARE(fa.font.families().first(), QStringLiteral("VelmoArabic"));
        // The font's family list is the primary family followed by fontFallback in the same order.
        QCOMPARE(fa.font.families().mid(1), fa.fontFallback);
        QCOMPARE(buildVelmoTheme(VelmoSkin::ricePaper).fontFamily, QStringLiteral("VelmoSans"));
    }

    void cssColors() {
        // QColor::fromRgba reads AARRGGBB. An opaque colour comes out as lower-case #rrggbb. For
        // 0x1A1E1C1A the alpha is 0x1A = 26 and the colour is 0x1E = 30, 0x1C = 28, 0x1A = 26,
        // printed as rgba with the alpha last on the 0–255 scale.
        QCOMPARE(cssColor(QColor::fromRgba(0xFFB83B2A)), QStringLiteral("#b83b2a"));
        QCOMPARE(cssColor(QColor::fromRgba(0x1A1E1C1A)), QStringLiteral("rgba(30, 28, 26, 26)"));
    }
};

// The cases build QFont and QPalette values, which need a GUI application object, hence QTEST_MAIN
// rather than the GUI-less variant.
QTEST_MAIN(TestSkinsAndTheme)
#include "tst_skins_and_theme.moc"
