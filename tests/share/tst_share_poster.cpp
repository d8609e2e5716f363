// The poster painted from its inputs: sizes by form, template colours and a
// QR code that an independent decoder reads back as the share URL.
#include "app/ui/share/share_poster.h"
#include "tests/support/temp_env.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace velmo;

namespace {

// Builds poster content for the same short poem with the given lines; each character becomes one
// cell with the same placeholder readings, and the emotion is left empty. The share URL and its
// shown form, without scheme or trailing slash, are what the QR test expects back.
PosterContent content(const QStringList& lines, bool scroll, const QString& translation = "A translation") {
    ShareCardTexts texts;
    texts.title = "静夜思";
    texts.author = "李白";
    texts.theme = "思乡";
    texts.emotion = "";
    texts.translation = translation;
    texts.lines = lines;
    PosterFlags flags;
    flags.scroll = scroll;
    flags.chinese = true;
    QList<PosterLine> cells;
    for (const QString& l : lines) {
        PosterLine row;
        for (QChar c : l)
            row << PosterCell{QString(c), "yuè", "BB"};
        cells << row;
    }
    Poem poem;
    poem.slug = "jingyesi";
    poem.dynastySc = "唐五代";
    LocaleItem loc;
    return _buildPosterFrame(texts, flags, cells, loc, poem, ShareCardTemplate::riceInk,
                             "http://127.0.0.1:8803/zh-cn/poems/jingyesi/",
                             "127.0.0.1:8803/zh-cn/poems/jingyesi");
}

} // namespace

class TstSharePoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrollGrowsWithThePoem();
    void emptyTranslationLeavesTheBoxOut();
    void wideLineShrinksInsteadOfWrapping();
    void cardKeepsThePresetShape();
    void templatesPaintTheirBackground();
    void qrCodeDecodesToTheShareUrl();
    void exportedPngHoldsThePaintedPoster();
};

void TstSharePoster::scrollGrowsWithThePoem() {
    // The two posters differ only in line count, 4 against 40; the 36 extra lines must add more
    // than 20 each, so more than 720 in height.
    const double short4 = scrollPosterHeight(content(QStringList(4, "床前明月光，"), true));
    const double long40 = scrollPosterHeight(content(QStringList(40, "床前明月光，"), true));
    QVERIFY2(long40 > short4 + 36 * 20, qPrintable(QString("%1 vs %2").arg(short4).arg(long40)));
    // Scroll width comes from the flag alone: false gives 480 and true gives 356.
    QCOMPARE(scrollPosterWidth(false), 480.0);
    QCOMPARE(scrollPosterWidth(true), 356.0);
}

void TstSharePoster::emptyTranslationLeavesTheBoxOut() {
    const QStringList lines(10, "床前明月光，");
    const double with = scrollPosterHeight(content(lines, true, "Moonlight"));
    const double without = scrollPosterHeight(content(lines, true, ""));
    // An empty translation drops its box, so the poster must come out more than 20 shorter than
    // with one.
    QVERIFY(with - without > 20);
}

void TstSharePoster::wideLineShrinksInsteadOfWrapping() {
    const double narrow = scrollPosterHeight(content(QStringList(9, "床前明月光"), true));
    const double wide = scrollPosterHeight(content(QStringList(9, QString(120, QChar(u'月'))), true));
    // Nine lines of 120 characters must not wrap into extra rows: they may be no taller than nine
    // five-character lines.
    QVERIFY2(wide <= narrow, qPrintable(QString("%1 vs %2").arg(wide).arg(narrow)));
}

void TstSharePoster::cardKeepsThePresetShape() {
    const PosterContent c = content({"床前明月光，", "疑是地上霜。"}, false);
    for (SharePlatformPreset p : kSharePresets) {
        const QSizeF s = standalonePosterSize(c, p);
        // For every preset the card keeps the preset's aspect within 1e-9 and fits within 640 by
        // 640.
        QVERIFY(qAbs(s.width() / s.height() - presetAspect(p)) < 1e-9);
        QVERIFY(s.width() <= 640 && s.height() <= 640);
    }
    // cardSizeIn fits the ratio into the box: 400 by 1000 at 0.75 is bound by width, giving 400 by
    // about 533.3; 1000 by 400 is bound by height, giving 300 by 400.
    QCOMPARE(cardSizeIn(QSizeF(400, 1000), 0.75), QSizeF(400, 400 / 0.75));
    QCOMPARE(cardSizeIn(QSizeF(1000, 400), 0.75), QSizeF(300, 400));
}

void TstSharePoster::templatesPaintTheirBackground() {
    for (ShareCardTemplate t : kShareTemplates) {
        PosterContent c = content({"床前明月光，"}, false);
        c.tmpl = t;
        const QImage img = renderPoster(c, QSizeF(300, 400), 2);
        // Rendering at ratio 2 doubles the pixel size: 300 by 400 becomes 600 by 800.
        QCOMPARE(img.size(), QSize(600, 800));
        // Between the outer border and the inner frame only the background shows.
        QCOMPARE(QColor(img.pixel(12, 400)).rgb(), templateColors(t).background.rgb());
        // Outside the rounded corner the image stays transparent.
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    }
}

void TstSharePoster::qrCodeDecodesToTheShareUrl() {
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    // Where the decoder is not on the path the test is skipped, so a passing run without it says
    // nothing about the QR code.
    if (zbar.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    test::TempEnv env;
    for (bool scroll : {false, true}) {
        const PosterContent c = content(QStringList(scroll ? 12 : 4, "床前明月光，"), scroll);
        QVERIFY(c.qrSize > 0);
        // The card is drawn at a fixed 480 by 640, while the scroll's height comes from its 12
        // lines.
        const QSizeF size = scroll ? QSizeF(480, scrollPosterHeight(c)) : QSizeF(480, 640);
        const PosterPng png = exportPosterPng(c, size);
        QVERIFY(png.rendered && !png.png.isEmpty());
        const QString file = env.path() + "/poster.png";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png.png);
        f.close();
        QProcess p;
        // --raw prints only the decoded text and -q suppresses the summary, so the trimmed output
        // must equal the URL exactly.
        p.start(zbar, {"--raw", "-q", file});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 "http://127.0.0.1:8803/zh-cn/poems/jingyesi/");
    }
}

void TstSharePoster::exportedPngHoldsThePaintedPoster() {
    // The export paints once and hands the encoder its own pixel format; what
    // the file decodes to must still be the poster as painted, edges included
    // (where a premultiplied pixel read as straight would show darker).
    for (bool scroll : {false, true}) {
        PosterContent c = content(QStringList(scroll ? 12 : 4, "床前明月光，"), scroll);
        c.tmpl = ShareCardTemplate::obsidianGold;
        const QSizeF size = scroll ? QSizeF(480, scrollPosterHeight(c)) : QSizeF(480, 640);
        const PosterPng png = exportPosterPng(c, size);
        QVERIFY(png.rendered && !png.png.isEmpty());
        const QImage decoded = QImage::fromData(png.png, "PNG").convertToFormat(QImage::Format_ARGB32);

        // The reference is painted at the same pixel ratio the export picks for this height, into
        // a premultiplied image.
        const double ratio = exportPixelRatio(size.height());
        QImage painted(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        painted.setDevicePixelRatio(ratio);
        QPainter p(&painted);
        paintPoster(p, c, size);
        p.end();
        // Both images are converted to straight ARGB32 and the reference's ratio reset to 1, so
        // size and pixels compare in one format.
        painted = painted.convertToFormat(QImage::Format_ARGB32);
        painted.setDevicePixelRatio(1);
        QCOMPARE(decoded.size(), painted.size());
        QVERIFY2(decoded == painted, scroll ? "scroll" : "card");
    }
}

QTEST_MAIN(TstSharePoster)
#include "tst_share_poster.moc"
