/*
 * Checks the contrast helpers. ratio is compared against fixed colour pairs within 0.02. ensure
 * must leave readable colours alone and move faint ones just past the body threshold, away from
 * the background. The reader theme of every skin must have each text role meet the large or body
 * threshold.
 */
#include "app/core/theme/contrast.h"
#include "app/ui/common/reader_theme.h"

#include <QTest>

using namespace velmo;

class TstContrast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ratios_data() {
        QTest::addColumn<QColor>("fg");
        QTest::addColumn<QColor>("bg");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x336699) << QColor(0x336699) << 1.0;
        QTest::newRow("grey 777 on white") << QColor(0x777777) << QColor(Qt::white) << 4.48;
        // Half-transparent black over white paints as 7F7F7F.
        QTest::newRow("alpha is composited") << QColor(0, 0, 0, 128) << QColor(Qt::white) << 4.0;
    }
    void ratios() {
        QFETCH(QColor, fg);
        QFETCH(QColor, bg);
        QFETCH(double, expected);
        // The failure message prints the measured ratio, so a near miss shows how far off it was.
        QVERIFY2(qAbs(contrast::ratio(fg, bg) - expected) < 0.02,
                 qPrintable(QString::number(contrast::ratio(fg, bg))));
    }

    void ensureMovesOnlyWhatIsTooFaint() {
        const QColor fine(0x222222);
        QCOMPARE(contrast::ensure(fine, Qt::white), fine);
        const QColor faint(0xAAAAAA);
        const QColor onLight = contrast::ensure(faint, Qt::white);
        QVERIFY(contrast::ratio(onLight, Qt::white) >= contrast::body);
        // The upper bound catches overshoot: a colour pushed all the way to black would pass the
        // first check but fail this one.
        QVERIFY(contrast::ratio(onLight, Qt::white) < contrast::body + 0.2); // no darker than needed
        const QColor onDark = contrast::ensure(QColor(0x555555), QColor(0x202020));
        QVERIFY(contrast::ratio(onDark, QColor(0x202020)) >= contrast::body);
        // Starting from lightness 0x55, a higher value shows the colour moved away from the dark
        // background rather than towards it.
        QVERIFY(onDark.lightness() > 0x55); // lightened, not darkened
    }

    // Every text colour of the reading screen against what it is painted on,
    // in each skin (the dark appearance is the ink-ash skin).
    void everyTextRoleIsReadableInEverySkin_data() {
        QTest::addColumn<int>("skin");
        // One row per skin index from 0 to kSkinCount - 1, named by its skin key.
        for (int i = 0; i < kSkinCount; ++i)
            QTest::newRow(qPrintable(skinKey(VelmoSkin(i)))) << i;
    }
    void everyTextRoleIsReadableInEverySkin() {
        QFETCH(int, skin);
        const ReaderTheme t = ReaderTheme::make(VelmoSkin(skin), QStringLiteral("zh-CN"), false);
        const QList<ReaderTheme::TextRole> roles = t.textRoles();
        // Without this, a theme with no roles would pass the loop below without checking anything.
        QVERIFY(!roles.isEmpty());
        QStringList failures;
        for (const ReaderTheme::TextRole& role : roles) {
            const double r = contrast::ratio(role.fg, role.bg);
            // Large text is held to contrast::large and other text to contrast::body. Failures are
            // collected as, for example, "name 3.10:1", so one run reports every weak role at
            // once.
            if (r < (role.large ? contrast::large : contrast::body))
                failures << QStringLiteral("%1 %2:1").arg(role.name).arg(r, 0, 'f', 2);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TstContrast)
#include "tst_contrast.moc"
