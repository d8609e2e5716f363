// The floor for start-up: a Qt Widgets program that shows one label and
// reports its first frame the way velmo does under VELMO_STARTUP_REPORT.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {

// Says the first frame is there on the turn after the label was first drawn,
// the moment velmo reports too: its window drawn, not merely shown.
void reportFirstFrame() {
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
}

class Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!std::exchange(m_drawn, true))
            QTimer::singleShot(0, this, reportFirstFrame);
    }

private:
    bool m_drawn = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Label label(QStringLiteral("青吟阁"));
    label.resize(1200, 800);
    label.show();
    return app.exec();
}
