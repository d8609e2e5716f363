/*
 * Checks the widget view on its own: colour parsing and choice, the geometry of the laid-out body,
 * font sizes and weights, title and translation fitting, link building, and the widget's static
 * configuration. Each test builds a VelmoMacWidgetEntryView from an entry, a family and a scheme.
 * body() lays out against a small QImage used only as a paint device for font metrics, while
 * render() paints the whole view onto a transparent image of the family's size so real pixels can
 * be sampled. fourLinePoem() supplies an entry without skin colours and inkAsh() adds a full set,
 * so each case can set the fallback path against skin colours.
 */
#include "widget/VelmoMacWidget.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace velmo::widget;

// Registered so entries, families and schemes can sit in Qt Test data columns.
Q_DECLARE_METATYPE(MacDailyPoemEntry)
Q_DECLARE_METATYPE(MacWidgetFamily)
Q_DECLARE_METATYPE(MacColorScheme)

namespace {

// Four poem lines and a long translation, enough to reach each family's line limit and to fill the
// translation box.
MacDailyPoemEntry fourLinePoem() {
    MacDailyPoemEntry e;
    e.date = QDateTime(QDate(2025, 3, 11), QTime(0, 0));
    e.slug = "denggao";
    e.title = "登高";
    e.author = "杜甫";
    e.dynasty = "唐五代";
    e.lines = QStringList{"风急天高猿啸哀，渚清沙白鸟飞回。", "无边落木萧萧下，不尽长江滚滚来。",
                          "万里悲秋常作客，百年多病独登台。", "艰难苦恨繁霜鬓，潦倒新停浊酒杯。"};
    e.translation = "风急天高，猿声哀切；清澈的沙洲上白鸟盘旋。无边的落叶萧萧而下，不尽的长江滚滚而来。";
    e.appName = "青吟阁";
    return e;
}

// Takes the entry by value so a caller can recolour a modified poem; the default recolours the
// plain one.
MacDailyPoemEntry inkAsh(MacDailyPoemEntry e = fourLinePoem()) {
    e.bgHex = "#1D2024";
    e.surfaceHex = "#272B30";
    e.fgHex = "#ECEFF3";
    e.mutedHex = "#A6B0BC";
    e.accentHex = "#D4A373";
    return e;
}

// Filled transparent first so anything left unpainted keeps alpha 0; the painter is ended before
// returning so all drawing has reached the image.
QImage render(const VelmoMacWidgetEntryView& view) {
    QImage image(macWidgetSize(view.family()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    view.paint(p);
    p.end();
    return image;
}

// An odd colour that no valid input produces, so any row expecting it proves the fallback was
// taken.
const QColor kFallback(1, 2, 3);

} // namespace

class TstWidgetView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorFromHex_data();
    void colorFromHex();
    void colors_data();
    void colors();
    void drawnColours_data();
    void drawnColours();
    void layout_data();
    void layout();
    void textSizes_data();
    void textSizes();
    void header();
    void titleShrinksBeforeCut_data();
    void titleShrinksBeforeCut();
    void translationAtMostThreeLines();
    void link_data();
    void link();
    void containerBackground();
    void configuration();
};

void TstWidgetView::colorFromHex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    const QColor ink(0x1D, 0x20, 0x24);
    // Accepted input is exactly six hex digits, with an optional # and surrounding whitespace or
    // punctuation. Other lengths, non-ASCII digits, a 0x prefix or an inner space all fall back.
    QTest::newRow("upper case") << "#1D2024" << ink;
    QTest::newRow("lower case") << "#1d2024" << ink;
    QTest::newRow("spaces around") << " #1D2024 " << ink;
    QTest::newRow("no hash") << "1D2024" << ink;
    QTest::newRow("punctuation at both ends") << "\t(#1d2024);\n" << ink;
    QTest::newRow("white") << "#FFFFFF" << QColor(255, 255, 255);
    QTest::newRow("black") << "#000000" << QColor(0, 0, 0);
    QTest::newRow("seven digits") << "1D20245" << kFallback;
    QTest::newRow("three digits") << "#FFF" << kFallback;
    QTest::newRow("eight digits") << "#FF1D2024" << kFallback;
    QTest::newRow("empty") << "" << kFallback;
    QTest::newRow("only punctuation") << "  # " << kFallback;
    QTest::newRow("not hex") << "#1D202G" << kFallback;
    QTest::newRow("a 0x prefix is not hex") << "0x1D20" << kFallback;
    // Full-width digits are rejected even though Unicode counts them as digits.
    QTest::newRow("full-width digits") << "#１Ｄ２０２４" << kFallback;
    QTest::newRow("space inside") << "#1D 2024" << kFallback;
}

void TstWidgetView::colorFromHex() {
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor c = macColorFromHex(text, kFallback);
    // rgba() checks all four channels at once; the next two checks also pin opaque alpha and the
    // RGB spec, so a colour built another way fails even with equal values.
    QCOMPARE(c.rgba(), expected.rgba());
    QCOMPARE(c.alpha(), 255);
    QCOMPARE(c.spec(), QColor::Rgb);
}

void TstWidgetView::colors_data() {
    QTest::addColumn<MacDailyPoemEntry>("entry");
    QTest::addColumn<MacColorScheme>("scheme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QColor>("surface");
    const MacDailyPoemEntry plain = fourLinePoem();
    // With skin colours set, the scheme makes no difference to any role.
    QTest::newRow("inkAsh, light") << inkAsh() << MacColorScheme::light << QColor(0x1D, 0x20, 0x24)
                                   << QColor(0xD4, 0xA3, 0x73) << QColor(0x27, 0x2B, 0x30);
    QTest::newRow("inkAsh, dark") << inkAsh() << MacColorScheme::dark << QColor(0x1D, 0x20, 0x24)
                                  << QColor(0xD4, 0xA3, 0x73) << QColor(0x27, 0x2B, 0x30);
    // Without them, each role takes a scheme-specific float fallback.
    QTest::newRow("no colours, light")
        << plain << MacColorScheme::light << QColor::fromRgbF(0.976f, 0.965f, 0.941f)
        << QColor::fromRgbF(0.722f, 0.231f, 0.165f) << QColor::fromRgbF(1.0f, 0.992f, 0.976f);
    QTest::newRow("no colours, dark")
        << plain << MacColorScheme::dark << QColor::fromRgbF(0.114f, 0.125f, 0.141f)
        << QColor::fromRgbF(0.831f, 0.639f, 0.451f) << QColor::fromRgbF(0.153f, 0.169f, 0.188f);
    // partly has a valid background but a three-digit accent, which does not parse. The background
    // follows the entry, while accent and surface fall back to the dark values.
    MacDailyPoemEntry partly = plain;
    partly.bgHex = "#F2E8DC";
    partly.accentHex = "#FFF";
    QTest::newRow("each colour falls back alone")
        << partly << MacColorScheme::dark << QColor(0xF2, 0xE8, 0xDC)
        << QColor::fromRgbF(0.831f, 0.639f, 0.451f) << QColor::fromRgbF(0.153f, 0.169f, 0.188f);
}

void TstWidgetView::colors() {
    QFETCH(MacDailyPoemEntry, entry);
    QFETCH(MacColorScheme, scheme);
    const MacWidgetColors c = VelmoMacWidgetEntryView(entry, MacWidgetFamily::medium, scheme).colors();
    QTEST(c.background, "background");
    QTEST(c.accent, "accent");
    QTEST(c.surface, "surface");
}

void TstWidgetView::drawnColours_data() {
    QTest::addColumn<MacDailyPoemEntry>("entry");
    QTest::addColumn<MacWidgetFamily>("family");
    QTest::addColumn<MacColorScheme>("scheme");
    QTest::addColumn<QRgb>("background");
    // One row per supported family, entry and scheme: with the three families that is twelve rows.
    for (MacWidgetFamily f : VelmoMacDailyWidget::supportedFamilies()) {
        const QByteArray name = macWidgetFamilyName(f).toUtf8();
        QTest::newRow(name + ", inkAsh, light")
            << inkAsh() << f << MacColorScheme::light << qRgb(0x1D, 0x20, 0x24);
        QTest::newRow(name + ", inkAsh, dark")
            << inkAsh() << f << MacColorScheme::dark << qRgb(0x1D, 0x20, 0x24);
        QTest::newRow(name + ", none, light")
            << fourLinePoem() << f << MacColorScheme::light << QColor::fromRgbF(0.976f, 0.965f, 0.941f).rgb();
        QTest::newRow(name + ", none, dark")
            << fourLinePoem() << f << MacColorScheme::dark << QColor::fromRgbF(0.114f, 0.125f, 0.141f).rgb();
    }
}

void TstWidgetView::drawnColours() {
    QFETCH(MacDailyPoemEntry, entry);
    QFETCH(MacWidgetFamily, family);
    QFETCH(MacColorScheme, scheme);
    QFETCH(QRgb, background);
    const VelmoMacWidgetEntryView view(entry, family, scheme);
    const QImage image = render(view);
    const QSize size = macWidgetSize(family);
    // Corners outside the outline and a spot below the content are background.
    QCOMPARE(image.pixel(2, 2), background);
    QCOMPARE(image.pixel(size.width() - 3, size.height() - 3), background);
    QCOMPARE(image.pixel(size.width() / 2, size.height() - 12), background);
    // The outline is the accent, faint, over the background.
    const QColor accent = view.colors().accent;
    const QColor bg = QColor::fromRgb(background);
    // y = 7 is the top edge of the outline, which layout() shows is inset 7 pixels on each side.
    const QColor edge = image.pixelColor(size.width() / 2, 7);
    QVERIFY(edge != bg);
    // Only red is checked, within 8 levels of a 28% blend of accent over background; e.g. inkAsh
    // red 29 and accent red 212 give 29 + 183 × 0.28 ≈ 80.
    QVERIFY(qAbs(edge.red() - (bg.red() + (accent.red() - bg.red()) * 0.28)) < 8);
}

void TstWidgetView::layout_data() {
    QTest::addColumn<MacWidgetFamily>("family");
    QTest::addColumn<int>("poemLines");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<int>("shownLines");
    QTest::addColumn<bool>("box");
    const QString t = fourLinePoem().translation;
    // Small shows two lines and medium four, with no box. Large shows four with a box, which needs
    // a non-empty translation; a one-line poem shows just that line.
    QTest::newRow("small, four lines") << MacWidgetFamily::small << 4 << t << 2 << false;
    QTest::newRow("medium, four lines") << MacWidgetFamily::medium << 4 << t << 4 << false;
    QTest::newRow("large, four lines") << MacWidgetFamily::large << 4 << t << 4 << true;
    QTest::newRow("large, one line") << MacWidgetFamily::large << 1 << t << 1 << true;
    QTest::newRow("medium, one line") << MacWidgetFamily::medium << 1 << t << 1 << false;
    QTest::newRow("large, no translation") << MacWidgetFamily::large << 4 << QString() << 4 << false;
}

void TstWidgetView::layout() {
    QFETCH(MacWidgetFamily, family);
    QFETCH(int, poemLines);
    QFETCH(QString, translation);
    QFETCH(int, shownLines);
    QFETCH(bool, box);
    MacDailyPoemEntry e = inkAsh();
    e.lines = e.lines.mid(0, poemLines);
    e.translation = translation;
    const VelmoMacWidgetEntryView view(e, family, MacColorScheme::light);
    // Serves only as a paint device for font metrics; nothing is drawn into it.
    QImage device(10, 10, QImage::Format_ARGB32);

    // visibleLines keeps the first shownLines of the poem, so a cut drops lines from the end.
    QCOMPARE(view.visibleLines(), e.lines.mid(0, shownLines));
    QCOMPARE(view.showsTranslation(), box);
    const MacWidgetBody body = view.body(&device);
    QCOMPARE(body.lines.size(), shownLines);
    QCOMPARE(body.translationBox.has_value(), box);
    QCOMPARE(body.translationLines.isEmpty(), !box);

    // Top to bottom, inside the widget, in the column's order.
    const QRectF bounds(QPointF(0, 0), QSizeF(macWidgetSize(family)));
    const MacWidgetLayoutMetrics m = macWidgetLayoutMetrics(family);
    // The header starts at the inset from the top-left corner, and its right part ends at the
    // inset from the right edge.
    QCOMPARE(body.headerLeft.rect.top(), m.columnInset);
    QCOMPARE(body.headerLeft.rect.left(), m.columnInset);
    QCOMPARE(body.headerRight.rect.right(), bounds.width() - m.columnInset);
    // Each block starts one column spacing below the previous block; poem lines use the smaller
    // line spacing between them.
    QCOMPARE(body.title.rect.top(), body.headerLeft.rect.bottom() + m.columnSpacing);
    QCOMPARE(body.lines.first().rect.top(), body.title.rect.bottom() + m.columnSpacing);
    for (qsizetype i = 1; i < body.lines.size(); ++i)
        QCOMPARE(body.lines.at(i).rect.top(), body.lines.at(i - 1).rect.bottom() + m.lineSpacing);
    if (box) {
        QCOMPARE(body.translationBox->top(), body.lines.last().rect.bottom() + m.columnSpacing);
        // The box spans the width between the two insets, e.g. 364 − 2 × 16 = 332 on large.
        QCOMPARE(body.translationBox->width(), bounds.width() - 2 * m.columnInset);
        QVERIFY(bounds.contains(*body.translationBox));
    }
    QVERIFY(bounds.contains(body.lines.last().rect));
    QVERIFY(body.outline.contains(body.lines.last().rect)); // nothing runs over the frame
    // The outline is the widget rectangle inset by 7 on every side, e.g. 350×156 on medium.
    QCOMPARE(body.outline, bounds.adjusted(7, 7, -7, -7));
}

void TstWidgetView::textSizes_data() {
    QTest::addColumn<MacWidgetFamily>("family");
    QTest::addColumn<QList<qreal>>("sizes");   // header left, header right, title, lines, translation
    QTest::addColumn<QList<qreal>>("metrics"); // column spacing, inset, line spacing, lines
    // A translation size of 0 on small and medium matches those families never showing the box.
    QTest::newRow("small") << MacWidgetFamily::small << QList<qreal>{10, 9.5, 16, 12.5, 0}
                           << QList<qreal>{5, 12, 3, 2};
    QTest::newRow("medium") << MacWidgetFamily::medium << QList<qreal>{11.5, 10.5, 16, 12.5, 0}
                            << QList<qreal>{5, 16, 3, 4};
    QTest::newRow("large") << MacWidgetFamily::large << QList<qreal>{11.5, 10.5, 20, 14.5, 11.5}
                           << QList<qreal>{8, 16, 5, 4};
}

void TstWidgetView::textSizes() {
    QFETCH(MacWidgetFamily, family);
    const MacWidgetTextSizes s = macWidgetTextSizes(family);
    QTEST((QList<qreal>{s.headerLeft, s.headerRight, s.title, s.lines, s.translation}), "sizes");
    const MacWidgetLayoutMetrics m = macWidgetLayoutMetrics(family);
    // maxLines is converted so all metrics fit one qreal list; its 2 on small and 4 elsewhere
    // match layout()'s shown lines.
    QTEST((QList<qreal>{m.columnSpacing, m.columnInset, m.lineSpacing, qreal(m.maxLines)}), "metrics");

    // The fonts drawn are those sizes in logical pixels, whatever the device's resolution.
    for (int dpi : {72, 96, 144}) {
        QImage device(10, 10, QImage::Format_ARGB32);
        // Dots per metre from dots per inch, e.g. 96 / 0.0254 ≈ 3780.
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        const MacWidgetBody b =
            VelmoMacWidgetEntryView(inkAsh(), family, MacColorScheme::light).body(&device);
        // Turns the font's point size back into pixels at the device's DPI. At 144 dpi an 11.5
        // pixel header must be stored as 5.75 points for this to hold.
        const qreal px = b.headerLeft.font.pointSizeF() * device.logicalDpiY() / 72.0;
        QVERIFY2(qAbs(px - s.headerLeft) < 0.01, qPrintable(QString::number(px)));
        QCOMPARE(b.headerLeft.font.weight(), QFont::Bold);
        QCOMPARE(b.headerRight.font.weight(), QFont::DemiBold);
        QCOMPARE(b.title.font.weight(), QFont::Bold);
        QCOMPARE(b.lines.first().font.weight(), QFont::Medium);
    }
}

void TstWidgetView::header() {
    const VelmoMacWidgetEntryView view(inkAsh(), MacWidgetFamily::large, MacColorScheme::dark);
    // The left header joins the app name with a fixed suffix; the right header puts the dynasty in
    // brackets before the author.
    QCOMPARE(view.headerLeftText(), "青吟阁 · 每日一诗");
    QCOMPARE(view.headerRightText(), "〔唐五代〕杜甫");
    QImage device(10, 10, QImage::Format_ARGB32);
    const MacWidgetBody b = view.body(&device);
    QCOMPARE(b.headerLeft.text, view.headerLeftText());
    QCOMPARE(b.headerRight.text, view.headerRightText());
    // The left header takes the accent, the right header the muted colour, and the title the
    // foreground.
    QCOMPARE(b.headerLeft.color, QColor(0xD4, 0xA3, 0x73));
    QCOMPARE(b.headerRight.color, QColor(0xA6, 0xB0, 0xBC));
    QCOMPARE(b.title.color, QColor(0xEC, 0xEF, 0xF3));
    // Poem lines carry alpha 0.92 instead of full opacity.
    QCOMPARE(b.lines.first().color.alphaF(), 0.92f);
}

void TstWidgetView::titleShrinksBeforeCut_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kind");
    QTest::newRow("fits") << "春晓"
                          << "whole";
    QTest::newRow("a little too long") << "黄鹤楼送孟浩然之广陵"
                                       << "shrunk";
    QTest::newRow("far too long") << "水调歌头·丙辰中秋欢饮达旦大醉作此篇兼怀子由"
                                  << "cut";
}

void TstWidgetView::titleShrinksBeforeCut() {
    QFETCH(QString, title);
    QFETCH(QString, kind);
    MacDailyPoemEntry e = inkAsh();
    e.title = title;
    QImage device(10, 10, QImage::Format_ARGB32);
    const MacWidgetText t =
        VelmoMacWidgetEntryView(e, MacWidgetFamily::small, MacColorScheme::light).body(&device).title;
    // Title width available on small: 170 minus a 12 inset on each side gives 146.
    const qreal width = macWidgetSize(MacWidgetFamily::small).width() - 24;
    // Whatever the case, the drawn title must fit that width.
    QVERIFY(QFontMetricsF(t.font, &device).horizontalAdvance(t.text) <= width);
    if (kind == "whole") {
        // A title that fits keeps full scale and every character.
        QCOMPARE(t.scale, 1.0);
        QCOMPARE(t.text, title);
    } else if (kind == "shrunk") {
        // A slightly long title shrinks, but not below 0.75, and keeps every character.
        QVERIFY2(t.scale >= 0.75 && t.scale < 1.0, qPrintable(QString::number(t.scale)));
        QCOMPARE(t.text, title);
    } else {
        // Beyond that the scale stops at 0.75 and the text is cut, ending in an ellipsis.
        QCOMPARE(t.scale, 0.75);
        QVERIFY(t.text != title);
        QVERIFY(t.text.endsWith(QChar(0x2026)));
    }
}

void TstWidgetView::translationAtMostThreeLines() {
    MacDailyPoemEntry e = inkAsh();
    // Four copies make the translation too long for three lines in the large box.
    e.translation = e.translation.repeated(4);
    QImage device(10, 10, QImage::Format_ARGB32);
    const MacWidgetBody b =
        VelmoMacWidgetEntryView(e, MacWidgetFamily::large, MacColorScheme::light).body(&device);
    QCOMPARE(b.translationLines.size(), 3);
    QVERIFY(b.translationLines.last().text.endsWith(QChar(0x2026)));
    QCOMPARE(b.translationLines.first().color, QColor(0xA6, 0xB0, 0xBC));
    // Eight points of margin inside the box.
    QCOMPARE(b.translationLines.first().rect.top(), b.translationBox->top() + 8);
    QCOMPARE(b.translationLines.first().rect.left(), b.translationBox->left() + 8);
    // The box's bottom sits the same 8 below the last line.
    QCOMPARE(b.translationBox->bottom(), b.translationLines.last().rect.bottom() + 8);
}

void TstWidgetView::link_data() {
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("link"); // empty: no link
    // A slug of letters or hyphens gives a link, while a space, a leading space or a broken
    // percent escape gives none.
    QTest::newRow("plain slug") << "chunxiao"
                                << "velmo://poem/chunxiao";
    QTest::newRow("slug with a hyphen") << "shuidiaogetou-mingyuejishiyou"
                                        << "velmo://poem/shuidiaogetou-mingyuejishiyou";
    QTest::newRow("slug with a space") << "jing ye si"
                                       << "";
    QTest::newRow("slug with a leading space") << " jingyesi"
                                               << "";
    QTest::newRow("slug with a bad escape") << "jing%zz"
                                            << "";
}

void TstWidgetView::link() {
    QFETCH(QString, slug);
    QFETCH(QString, link);
    MacDailyPoemEntry e = fourLinePoem();
    e.slug = slug;
    const auto url = VelmoMacWidgetEntryView(e, MacWidgetFamily::small, MacColorScheme::light).link();
    // No link is an empty optional, not an empty URL.
    QCOMPARE(url.has_value(), !link.isEmpty());
    if (url)
        QCOMPARE(url->toString(), link);
}

void TstWidgetView::containerBackground() {
    // The container takes the light fallback whatever the scheme; the view covers it.
    for (MacColorScheme scheme : {MacColorScheme::light, MacColorScheme::dark}) {
        // Without skin colours the container takes the light fallback even in the dark scheme;
        // with inkAsh it takes the skin background.
        QCOMPARE(
            VelmoMacWidgetEntryView(fourLinePoem(), MacWidgetFamily::small, scheme).containerBackground(),
            QColor::fromRgbF(0.976f, 0.965f, 0.941f));
        QCOMPARE(VelmoMacWidgetEntryView(inkAsh(), MacWidgetFamily::small, scheme).containerBackground(),
                 QColor(0x1D, 0x20, 0x24));
    }
}

void TstWidgetView::configuration() {
    QCOMPARE(VelmoMacDailyWidget::kind(), "VelmoMacDailyWidget");
    QCOMPARE(VelmoMacDailyWidget::displayName(), "每日一诗 · 青吟阁");
    QCOMPARE(VelmoMacDailyWidget::description(), "每日品读一首经典古诗词，自动跟随 App 皮肤配色，离线可用。");
    QCOMPARE(
        VelmoMacDailyWidget::supportedFamilies(),
        (QList<MacWidgetFamily>{MacWidgetFamily::small, MacWidgetFamily::medium, MacWidgetFamily::large}));
    // Logical sizes in points, which layout, render and snapshots all scale from.
    QCOMPARE(macWidgetSize(MacWidgetFamily::small), QSize(170, 170));
    QCOMPARE(macWidgetSize(MacWidgetFamily::medium), QSize(364, 170));
    QCOMPARE(macWidgetSize(MacWidgetFamily::large), QSize(364, 382));
    // Each name parses back to its own family, and an unknown name yields nothing.
    for (MacWidgetFamily f : VelmoMacDailyWidget::supportedFamilies())
        QCOMPARE(macWidgetFamilyFromName(macWidgetFamilyName(f)), f);
    QVERIFY(!macWidgetFamilyFromName("extraLarge"));
}

QTEST_MAIN(TstWidgetView)
#include "tst_widget_view.moc"
