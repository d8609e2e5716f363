/*
 * Tests pure functions of window geometry. mainWindowFrame and mainWindowMinimum size and centre
 * the main window within the available screen area, and miniWindowFrame places a small window near
 * the top-right corner. Each takes an optional screen; a null QRect in a data row stands for "no
 * screen". The localization functions pick the settings menu title and the app name from a list of
 * preferred languages.
 */
#include "host/window_geometry.h"

#include <QTest>

using namespace velmo::host;

class TstWindowGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frame_data();
    void frame();
    void firstFrameFitsTheScreen_data();
    void firstFrameFitsTheScreen();
    void names_data();
    void names();
    void miniFrame_data();
    void miniFrame();
};

void TstWindowGeometry::frame_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // Centred in the area: x = (1920 − 1440) / 2 = 240 and y = (1050 − 919) / 2 = 65.5, rounded
    // down to 65. The small screen leaves 30 and 24 on each side.
    QTest::newRow("large screen") << QRect(0, 0, 1920, 1050) << QRect(240, 65, 1440, 919);
    QTest::newRow("small screen") << QRect(0, 0, 1000, 800) << QRect(30, 24, 940, 752);
    // The offset area shifts the small-screen result by its origin: 100 + 30 = 130 and 30 + 24 =
    // 54.
    QTest::newRow("offset work area") << QRect(100, 30, 1000, 800) << QRect(130, 54, 940, 752);
    // With no screen the full-size frame is used at a fixed position of (80, 80).
    QTest::newRow("no screen") << QRect() << QRect(80, 80, 1440, 919);
}

void TstWindowGeometry::frame() {
    QFETCH(QRect, available);
    // A default QRect() is null, so only the "no screen" rows pass nullopt.
    const std::optional<QRect> screen = available.isNull() ? std::nullopt : std::optional(available);
    QTEST(mainWindowFrame(screen), "expected");
}

void TstWindowGeometry::firstFrameFitsTheScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("large screen") << QRect(0, 0, 1920, 1050) << QSize(360, 600);
    QTest::newRow("1000 x 800") << QRect(0, 0, 1000, 800) << QSize(360, 600);
    QTest::newRow("offset work area") << QRect(100, 30, 1000, 800) << QSize(360, 600);
    // On an 800 × 600 area the minimum height drops below 600, to 564, so the window can still
    // fit.
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << QSize(360, 564);
    QTest::newRow("no screen") << QRect() << QSize(360, 600);
}

void TstWindowGeometry::firstFrameFitsTheScreen() {
    QFETCH(QRect, available);
    QFETCH(QSize, minimum);
    const std::optional<QRect> screen = available.isNull() ? std::nullopt : std::optional(available);
    QCOMPARE(mainWindowMinimum(screen), minimum);
    // The first frame, grown to the minimum as the window system would, still
    // lies inside the screen and keeps its centre.
    const QRect frame = mainWindowFrame(screen);
    // expandedTo grows the frame only where it is smaller than the minimum, so equality proves the
    // first frame already meets the minimum.
    const QRect grown(frame.topLeft(), frame.size().expandedTo(minimum));
    QCOMPARE(grown, frame);
    if (screen) {
        QVERIFY(screen->contains(grown));
        // A tolerance of one pixel covers the rounding seen above, where 65.5 became 65.
        QVERIFY((grown.center() - screen->center()).manhattanLength() <= 1);
    }
}

void TstWindowGeometry::names_data() {
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("name");
    // The script subtag chooses between the traditional and simplified Chinese names.
    QTest::newRow("traditional") << QStringList{"zh-Hant-TW"} << "設定…"
                                 << "青吟閣";
    QTest::newRow("simplified") << QStringList{"zh-Hans-CN"} << "设置…"
                                << "青吟阁";
    QTest::newRow("portuguese") << QStringList{"pt-BR"} << "Settings…"
                                << "Velmo · Poesia";
    // Italian falls back to the same name as Portuguese, while its settings title stays English.
    QTest::newRow("italian shares it") << QStringList{"it"} << "Settings…"
                                       << "Velmo · Poesia";
    // Only the first language counts here: zh-CN in second place does not override English.
    QTest::newRow("british english") << QStringList{"en-GB", "zh-CN"} << "Settings…"
                                     << "Velmo";
    // Unknown or absent languages fall back to the English strings.
    QTest::newRow("unlisted") << QStringList{"xx"} << "Settings…"
                              << "Velmo";
    QTest::newRow("none") << QStringList{} << "Settings…"
                          << "Velmo";
    // "de-AT" is matched through its language part, German.
    QTest::newRow("german") << QStringList{"de-AT"} << "Einstellungen…"
                            << "Velmo · Gedichtpavillon";
}

void TstWindowGeometry::names() {
    QFETCH(QStringList, languages);
    QTEST(localizedSettingsMenuTitle(languages), "settings");
    QTEST(localizedAppName(languages), "name");
}

void TstWindowGeometry::miniFrame_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    // The window sits 24 px in from the right and top edges of the work area: x = 1920 − 360 − 24
    // = 1536 and y = 0 + 24.
    QTest::newRow("default size") << QRect(0, 0, 1920, 1050) << QSize(360, 230) << QRect(1536, 24, 360, 230);
    // The top offset follows the work area's own top: 32 + 24 = 56.
    QTest::newRow("work area below a top panel")
        << QRect(0, 32, 1920, 1048) << QSize(360, 230) << QRect(1536, 56, 360, 230);
    // The calculation is relative to the second screen's origin: x = 1920 + 1280 − 400 − 24 =
    // 2776.
    QTest::newRow("second screen") << QRect(1920, 0, 1280, 800) << QSize(400, 300)
                                   << QRect(2776, 24, 400, 300);
    // With no screen, x = 1056 puts the right edge at 1416, 24 px short of 1440.
    QTest::newRow("no screen") << QRect() << QSize(360, 230) << QRect(1056, 24, 360, 230);
}

void TstWindowGeometry::miniFrame() {
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    const std::optional<QRect> screen = available.isNull() ? std::nullopt : std::optional(available);
    QTEST(miniWindowFrame(screen, size), "expected");
}

QTEST_GUILESS_MAIN(TstWindowGeometry)
#include "tst_window_geometry.moc"
