// The floor for start-up: a Qt Widgets program that shows one label and
// reports its first frame the way velmo does under VELMO_STARTUP_REPORT.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("青吟阁"));
    label.resize(1200, 800);
    label.show();
    QTimer::singleShot(0, &label, [] {
        long long rss = -1;
        long long peak = -1;
        if (FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                long long kb = 0;
                if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1)
                    rss = kb;
                else if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1)
                    peak = kb;
            }
            std::fclose(f);
        }
        std::fprintf(stderr, "velmo-startup: first-frame rss-kb=%lld peak-kb=%lld\n", rss, peak);
        std::fflush(stderr);
        QCoreApplication::quit();
    });
    return app.exec();
}
