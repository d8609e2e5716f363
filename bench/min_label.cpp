// The floor for start-up: a Qt Widgets program that shows one label and
// reports its first frame the way velmo does under VELMO_STARTUP_REPORT.
//
// Built a second time with VELMO_FLOOR_FACES, it is the floor for velmo's own
// first screen instead: it loads the libraries velmo loads and shows one line
// in each face that screen draws its text with (the Latin and CJK sans faces,
// bold CJK sans, and the CJK serif in both weights), by their installed names,
// the cheapest way Qt has to open them, and nothing else.

#include "host/process_memory.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <utility>

#ifdef VELMO_FLOOR_FACES
#include "app/core/theme/fonts.h"

#include <QMediaDevices>
#include <QVBoxLayout>
#endif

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

int g_undrawn = 0;

class Label : public QLabel {
public:
    explicit Label(const QString& text) : QLabel(text) { ++g_undrawn; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!std::exchange(m_drawn, true) && --g_undrawn == 0)
            QTimer::singleShot(0, this, reportFirstFrame);
    }

private:
    bool m_drawn = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
#ifdef VELMO_FLOOR_FACES
    // velmo's host links the audio back end's library: loaded, never started.
    const QMetaObject* volatile audio = &QMediaDevices::staticMetaObject;
    Q_UNUSED(audio);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new Label(QStringLiteral("青吟阁 · Poem of the day")));
    const QString cjkSans = velmo::installedFamiliesFor(QStringLiteral("VelmoSans")).value(0);
    const QString cjkSerif = QStringLiteral("Noto Serif CJK SC");
    const QString line = QStringLiteral("床前明月光，疑是地上霜。静夜思 · 李白");
    const std::pair<QString, bool> faces[] = {{cjkSans, true}, {cjkSerif, false}, {cjkSerif, true}};
    for (const auto& [family, bold] : faces) {
        auto* label = new Label(line);
        QFont font(family);
        font.setBold(bold);
        label->setFont(font);
        column->addWidget(label);
    }
    window.resize(1200, 800);
    window.show();
#else
    Label label(QStringLiteral("青吟阁"));
    label.resize(1200, 800);
    label.show();
#endif
    return app.exec();
}
