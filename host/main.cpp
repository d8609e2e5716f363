#include "app/core/models/corpus_loader.h"
#include "app/core/state/startup_prefetch.h"
#include "app/core/utils/web_url.h"
#include "app/ui/home_shell.h"
#include "app/ui/velmo_app.h"
#include "engine/plugins.h"
#include "host/app_delegate.h"
#include "host/export_poster_cli.h"
#include "host/group_store.h"
#include "host/host_style.h"
#include "host/main_window.h"
#include "host/print_poem.h"
#include "host/process_memory.h"
#include "host/service_launcher.h"
#include "host/single_instance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

using namespace velmo;

namespace {

// With VELMO_STARTUP_REPORT set, a screenshot run says on stderr when the
// loaded window has had its first turn of the event loop, and how much memory
// it holds then (the start-up benchmark reads this).
// The longest the UI thread went without turning its event loop since the
// loop first ran, in milliseconds.
qint64 g_longestPause = 0;

void watchPauses(QObject* context) {
    auto* tick = new QTimer(context);
    auto* clock = new QElapsedTimer;
    tick->setInterval(1);
    tick->setTimerType(Qt::PreciseTimer);
    QObject::connect(tick, &QTimer::timeout, context, [clock] {
        if (clock->isValid())
            g_longestPause = std::max(g_longestPause, clock->restart());
        else
            clock->start();
    });
    tick->start();
}

// `what` is "first-frame" once the window shows loaded, "corpus-whole" once a
// large corpus, shown by its first poems, is in whole.
void reportStartup(QObject* context, const char* what) {
    if (qEnvironmentVariableIsEmpty("VELMO_STARTUP_REPORT"))
        return;
    QTimer::singleShot(0, context, [what] {
        const host::ProcessMemoryKb memory = host::processMemoryKb();
        std::fprintf(stderr, "velmo-startup: %s rss-kb=%lld peak-kb=%lld longest-pause-ms=%lld\n", what,
                     memory.resident, memory.peak, (long long)g_longestPause);
        std::fflush(stderr);
    });
}

std::optional<QSize> parseSize(const QString& text) {
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (parts.size() != 2)
        return std::nullopt;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    if (!okW || !okH || w < 200 || h < 200 || w > 8000 || h > 8000)
        return std::nullopt;
    return QSize(w, h);
}

// Calls fn once the corpus on screen is whole: at once, or when the rest of a
// large one has joined its first poems.
template <typename Fn> void whenCorpusWhole(host::MainWindow& window, Fn fn) {
    HomeShellState& state = window.app()->shell().state();
    if (!state._corpusIncomplete) {
        fn();
        return;
    }
    auto* once = new QObject(&window);
    QObject::connect(&state, &HomeShellState::changed, once, [&state, once, fn] {
        if (state._corpusIncomplete)
            return;
        once->deleteLater();
        fn();
    });
}

// Renders the window once start-up has finished and the corpus is whole (with the overlay named by
// `open` shown, if any), writes a PNG and quits.
void scheduleScreenshot(host::MainWindow& window, const QString& file, const QString& open) {
    auto shoot = [&window, file](int exitCode, int settleMs) {
        // Let the last layout, paint and any opening animation settle before grabbing.
        QTimer::singleShot(settleMs, &window, [&window, file, exitCode] {
            QPixmap shot = window.grab();
            // A dialog open over the window is its own top-level: drawn in, centred, over a scrim.
            for (QDialog* dialog : window.findChildren<QDialog*>()) {
                if (!dialog->isVisible())
                    continue;
                QPainter p(&shot);
                p.fillRect(shot.rect(), QColor(0, 0, 0, 80));
                const QPixmap d = dialog->grab();
                p.drawPixmap((window.width() - d.width() / d.devicePixelRatio()) / 2,
                             (window.height() - d.height() / d.devicePixelRatio()) / 2, d);
            }
            const bool saved = shot.save(file, "PNG");
            if (!saved)
                std::fprintf(stderr, "velmo: could not write %s\n", qPrintable(file));
            QCoreApplication::exit(saved ? exitCode : 1);
        });
    };
    QObject::connect(window.app(), &VelmoApp::loaded, &window, [&window, shoot, open] {
        reportStartup(&window, "first-frame");
        whenCorpusWhole(window, [&window, shoot, open] {
            if (!window.app()->shell().state()._loadError)
                reportStartup(&window, "corpus-whole");
            if (open.isEmpty()) {
                shoot(0, 150);
                return;
            }
            if (!window.app()->shell().openOverlay(open)) {
                std::fprintf(stderr, "velmo: --open does not know \"%s\"\n", qPrintable(open));
                QCoreApplication::exit(64);
                return;
            }
            shoot(0, 500);
        });
    });
    QTimer::singleShot(30000, &window, [shoot] {
        std::fprintf(stderr, "velmo: start-up did not finish within 30 s; writing what is shown\n");
        shoot(2, 150);
    });
}

// Help and screenshots need no screen: without a display they run offscreen
// instead of failing to find one.
void preferOffscreenWithoutDisplay(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version" ||
            arg == "--screenshot" || arg.startsWith("--screenshot=")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (host::wantsPrintPoem(argc, argv))
        return host::runPrintPoem(argc, argv);
    host::AppDelegate::setIdentity();
    const bool exportingPoster = host::preparePosterExport(argc, argv);
    preferOffscreenWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    if (exportingPoster)
        return host::runPosterExport(app.arguments());
    host::AppDelegate::attach(app);
    QApplication::setStyle(host::createHostStyle());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmo · 青吟阁 — classical Chinese poetry reader"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Two tool modes run before any window exists; listed here so --help shows them.
    parser.addOption(QCommandLineOption(
        QStringLiteral("export-poster"),
        QStringLiteral("Write a share poster as PNG, print its path and exit. With it: --locale CODE, "
                       "--preset 16:9|3:4|9:16, --template riceInk|songCeladon|cinnabarSeal|obsidianGold|"
                       "swissMinimal, --phonetic on|off, --codes on|off, --out FILE."),
        QStringLiteral("slug")));
    parser.addOption(QCommandLineOption(QStringLiteral("print-poem"),
                                        QStringLiteral("Print a poem with its readings as text and exit."),
                                        QStringLiteral("slug")));
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the main window once loaded, save it as PNG and exit."),
        QStringLiteral("file"));
    QCommandLineOption size(QStringLiteral("size"),
                            QStringLiteral("Window size for --screenshot, e.g. 1440x919."),
                            QStringLiteral("WxH"));
    QCommandLineOption tab(
        QStringLiteral("tab"),
        QStringLiteral("Narrow layout tab for --screenshot: reading, library, bookmarks or "
                       "settings."),
        QStringLiteral("name"));
    parser.addOption(screenshot);
    parser.addOption(size);
    parser.addOption(tab);
    QCommandLineOption open(QStringLiteral("open"),
                            QStringLiteral("Open a dialog or sheet once loaded (settings, languages, share); "
                                           "with --screenshot, before the frame is taken."),
                            QStringLiteral("name"));
    parser.addOption(open);
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("Optional start address, e.g. https://host/app/en/jingyesi"));
    parser.process(app);

    // A poem link (from the desktop widget or the desktop file) opens that poem.
    QString poemLink;
    for (const QString& arg : parser.positionalArguments())
        if (const auto link = host::SingleInstance::poemLinkFromArgument(arg); link && poemLink.isEmpty())
            poemLink = *link;
    for (const QString& arg : parser.positionalArguments()) {
        const QUrl url(arg);
        if (url.isValid() && !url.scheme().isEmpty() && url.scheme() != QLatin1String("velmo")) {
            WebUrl::setBaseAddress(url);
            break;
        }
    }

    // A screenshot run is a tool of its own and never stands in for the user's window.
    const bool shooting = parser.isSet(screenshot);
    host::SingleInstance instance;
    if (!shooting) {
        if (instance.askRunningToRaise(poemLink))
            return 0;
        instance.listen();
    }

    // Read-aloud needs the companion service: start one unless it already runs or
    // the user points the app elsewhere. A screenshot is over before it would matter.
    host::ServiceLauncher service;
    if (!shooting) {
        if (const auto port = host::ServiceLauncher::managedPort())
            service.start(
                {host::ServiceLauncher::findProgram(), *port, host::ServiceLauncher::defaultCacheDir()});
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &service, &host::ServiceLauncher::stop);
    }

    // The corpus and the lexicon are read and parsed while the window is built.
    startStartupPrefetch();
    host::MainWindow window;
    QObject::connect(&instance, &host::SingleInstance::raiseRequested, &window,
                     &host::MainWindow::bringToFront);
    QObject::connect(&instance, &host::SingleInstance::linkRequested, &window,
                     &host::MainWindow::openDeepLink);
    window.setInitialDeepLink(poemLink);

    if (shooting) {
        if (parser.isSet(size)) {
            const auto s = parseSize(parser.value(size));
            if (!s) {
                std::fprintf(stderr, "velmo: --size wants WIDTHxHEIGHT, e.g. 1440x919\n");
                return 64;
            }
            // A screenshot shows exactly the asked size, even below the window's usual minimum.
            window.setMinimumSize(0, 0);
            window.resize(*s);
        }
        if (parser.isSet(tab)) {
            static const QStringList tabs = {QStringLiteral("reading"), QStringLiteral("library"),
                                             QStringLiteral("bookmarks"), QStringLiteral("settings")};
            const qsizetype index = tabs.indexOf(parser.value(tab).trimmed().toLower());
            if (index < 0) {
                std::fprintf(stderr, "velmo: --tab wants reading, library, bookmarks or settings\n");
                return 64;
            }
            // Start-up never changes the tab, so it can be chosen before loading.
            window.app()->shell().state().setMobileTab(int(index));
        }
        scheduleScreenshot(window, parser.value(screenshot), parser.value(open));
    } else if (parser.isSet(open)) {
        const QString name = parser.value(open);
        QObject::connect(window.app(), &VelmoApp::loaded, &window, [&window, name] {
            if (!window.app()->shell().openOverlay(name))
                std::fprintf(stderr, "velmo: --open does not know \"%s\"\n", qPrintable(name));
        });
    }
    // Quitting stops corpus work on the workers between two records.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { cancelCorpusWork(); });
    // For the start-up benchmark: quit this far into start-up, saying when.
    if (const int quitAfter = qEnvironmentVariableIntValue("VELMO_QUIT_AFTER_MS"); quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, [] {
            std::fprintf(stderr, "velmo-startup: quit\n");
            std::fflush(stderr);
            QCoreApplication::quit();
        });
    if (!qEnvironmentVariableIsEmpty("VELMO_STARTUP_REPORT"))
        watchPauses(&window);
    window.show();
    window.app()->start();
    const int rc = app.exec();
    host::waitForWidgetPayloads();
    if (auto* prefs = engine::plugins().preferencesStore())
        prefs->flush();
    engine::plugins().clear();
    // Everything worth keeping is saved; a corpus still being parsed would
    // only hold the exit up until its current step ends.
    if (corpusWorkInFlight()) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
