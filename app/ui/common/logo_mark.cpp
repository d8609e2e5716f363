#include "app/ui/common/logo_mark.h"

#include "app/ui/common/reader_theme.h"
#include "engine/asset_bundle.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

namespace velmo {

namespace {
// Decoded once per skin for the run, on a worker (the decoder's plugin loads
// on first use); an empty image means "not installed". Used on the UI thread only.
QFuture<QImage> logoDecode(VelmoSkin skin) {
    static QHash<int, QFuture<QImage>> cache;
    auto it = cache.find(int(skin));
    if (it == cache.end()) {
        const QString path = engine::AssetBundle::pathFor(logoAssetFor(skin));
        it = cache.insert(int(skin), QtConcurrent::run([path] { return QImage(path); }));
    }
    return *it;
}

// Waits for the decode if it is still running; the image is shared, not copied.
QImage logoImage(VelmoSkin skin) {
    return logoDecode(skin).result();
}
} // namespace

void LogoMark::preload(VelmoSkin skin) {
    logoDecode(skin);
}

LogoMark::LogoMark(const ReaderTheme* theme, int size, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_size(size) {
    setFixedSize(size, size);
}

bool LogoMark::hasImage() const {
    return !logoImage(m_theme->skin).isNull();
}

void LogoMark::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.width() * 0.24;
    const QImage img = logoImage(t.skin);
    if (!img.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(r, radius, radius);
        p.setClipPath(clip);
        p.drawImage(r, img);
        return;
    }
    // A vermilion seal: a filled square with a thin inner frame and the
    // character 吟 cut out in the page colour.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, t.pal.accent.lighter(112));
    g.setColorAt(1, t.pal.accent.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    const QColor cut = t.dark() ? t.pal.background : t.pal.surface;
    p.setPen(QPen(ReaderTheme::withAlpha(cut, 0.55), 1.1));
    p.setBrush(Qt::NoBrush);
    const double inset = r.width() * 0.1;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), radius * 0.6, radius * 0.6);
    p.setPen(cut);
    p.setFont(t.poem(r.width() * 0.5, QFont::Bold));
    p.drawText(r.adjusted(0, -r.height() * 0.03, 0, 0), Qt::AlignCenter, QStringLiteral("吟"));
}

} // namespace velmo
