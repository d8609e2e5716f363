// Renders the application mark (velmo.svg) into the PNG sizes desktops look
// for. Run through the velmo_icons build target; the PNGs are committed.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmo_render_icons SVG OUTPUT_DIR\n");
        // A wrong argument count exits with 64; failing to read the SVG or to write a PNG exits
        // with 1.
        return 64;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "velmo_render_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are uninitialized, so it is cleared first to keep the mark's
        // background see-through.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Each size is drawn from the vector source scaled to the whole image, not scaled down
        // from a larger PNG.
        svg.render(&p);
        p.end();
        // For size 48 and the directory out, this gives out/velmo_48.png.
        const QString file = QStringLiteral("%1/velmo_%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "velmo_render_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
