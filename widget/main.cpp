/*
 * Entry point that either renders the widget into PNG snapshots and exits, or shows one hosted
 * widget window. All options are parsed first; a bad --scheme, --date, --scale or --size prints a
 * message and exits with status 2. Snapshot mode takes the entry from --date or from the provider,
 * and the scheme from --scheme or from the palette. Window mode hands the family and the optional
 * fixed scheme to WidgetHostWindow and places it near the top right of the primary screen.
 */
#include "widget/VelmoMacWidget.h"
#include "widget/desktop_color_scheme.h"
#include "widget/widget_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <cstdio>
#include <cstring>

using namespace velmo::widget;

namespace {

int fail(const QString& message) {
    // Every argument error goes through here, so status 2 marks bad input and 0 success.
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 2;
}

// Snapshots need no display: without one, render offscreen rather than fail to start.
void preferOffscreenForSnapshots(int argc, char** argv) {
    // Raw argv is scanned because the platform plugin is chosen when QApplication is constructed,
    // before the parser exists. Only a separate "--snapshot" argument counts; the "--snapshot=DIR"
    // form leaves the platform unchanged.
    bool snapshot = false;
    for (int i = 1; i < argc; ++i)
        snapshot = snapshot || std::strcmp(argv[i], "--snapshot") == 0;
    // An explicit QT_QPA_PLATFORM, an X display or a Wayland display always takes precedence over
    // offscreen.
    if (snapshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv) {
    // Must run before QApplication is constructed for the environment variable to take effect.
    preferOffscreenForSnapshots(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VelmoMacWidgetExtension"));
    QGuiApplication::setApplicationDisplayName(VelmoMacDailyWidget::displayName());

    QCommandLineParser parser;
    parser.setApplicationDescription(VelmoMacDailyWidget::description());
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("small, medium or large"),
                                        QStringLiteral("size"), QStringLiteral("medium"));
    const QCommandLineOption snapshotOption(QStringLiteral("snapshot"),
                                            QStringLiteral("write the three sizes as PNGs into DIR and exit"),
                                            QStringLiteral("DIR"));
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("the day to show (snapshots)"),
                                        QStringLiteral("yyyy-MM-dd"));
    const QCommandLineOption schemeOption(QStringLiteral("scheme"),
                                          QStringLiteral("light or dark instead of the desktop's"),
                                          QStringLiteral("scheme"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("pixels per point in snapshots (default 2)"),
                                         QStringLiteral("factor"), QStringLiteral("2"));
    parser.addOptions({sizeOption, snapshotOption, dateOption, schemeOption, scaleOption});
    // --help and unknown options are handled by process, which exits on its own.
    parser.process(app);

    // Left empty, the window follows the desktop's scheme and changes with it.
    std::optional<MacColorScheme> scheme;
    if (parser.isSet(schemeOption)) {
        const QString s = parser.value(schemeOption);
        if (s == QStringLiteral("light"))
            scheme = MacColorScheme::light;
        else if (s == QStringLiteral("dark"))
            scheme = MacColorScheme::dark;
        else
            return fail(QStringLiteral("--scheme takes light or dark"));
    }

    if (parser.isSet(snapshotOption)) {
        VelmoMacTimelineProvider provider;
        MacDailyPoemEntry entry;
        if (parser.isSet(dateOption)) {
            // Only the exact yyyy-MM-dd form parses; anything else yields an invalid date.
            const QDate day = QDate::fromString(parser.value(dateOption), u"yyyy-MM-dd");
            if (!day.isValid())
                return fail(QStringLiteral("--date takes yyyy-MM-dd"));
            // Local midnight of that day, loaded directly from the system sources rather than
            // through the provider's clock.
            entry = loadMacDailyEntry(day.startOfDay());
        } else {
            // The completion writes into the local entry through its reference capture.
            provider.getSnapshot([&entry](const MacDailyPoemEntry& e) { entry = e; });
        }
        bool scaleOk = false;
        const qreal scale = parser.value(scaleOption).toDouble(&scaleOk);
        // Scale is checked only in snapshot mode, after the entry has been loaded; window mode
        // ignores it.
        if (!scaleOk || scale < 1 || scale > 8)
            return fail(QStringLiteral("--scale takes a number from 1 to 8"));
        QString error;
        // Only the palette is consulted here, so a snapshot never waits for the portal.
        const MacColorScheme used = scheme.value_or(DesktopColorScheme::fromPalette());
        if (!writeMacWidgetSnapshots(parser.value(snapshotOption), entry, used, scale, &error))
            return fail(error);
        return 0;
    }

    // Size is validated only in window mode; snapshots write every supported size regardless.
    const auto family = macWidgetFamilyFromName(parser.value(sizeOption));
    if (!family)
        return fail(QStringLiteral("--size takes small, medium or large"));

    WidgetHostOptions options;
    options.family = *family;
    options.scheme = scheme;
    WidgetHostWindow window(options);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Places the window 24 pixels in from the right and top edges of the screen's available
        // area.
        window.move(area.right() - window.width() - 24, area.top() + 24);
    }
    window.show();
    return app.exec();
}
