// The floor for start-up: a Qt Widgets program that shows one label and
// reports its first frame the way velmo does under VELMO_STARTUP_REPORT.

#include "host/process_memory.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {

// Says the first frame is there on the turn after the label was first drawn,
// the moment velmo reports too: its window drawn, not merely shown.
void reportFirstFrame() {
    const velmo::host::ProcessMemoryKb memory = velmo::host::processMemoryKb();
    std::fprintf(stderr, "velmo-startup: first-frame rss-kb=%lld peak-kb=%lld\n", memory.resident,
                 memory.peak);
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
