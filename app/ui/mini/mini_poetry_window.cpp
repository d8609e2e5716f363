/*
 * Shows one poem in a compact card: a header with logo, app name, pin and expand buttons, then
 * title, byline, up to four lines, and a row of playback controls. The constructor builds every
 * widget once and wires its clicks straight to HomeShellState. refresh() takes the state's current
 * poem and passes it to _buildMiniPoetryWindow, which restyles and refills all widgets for the
 * skin's palette and the active locale, then stores both for refreshControls(). refreshControls()
 * redraws only the read and stop buttons, and it also runs on each text-to-speech state change.
 * Icons are drawn at run time in palette colours rather than loaded from files.
 */
#include "app/ui/mini/mini_poetry_window.h"

#include "app/core/services/i18n_extra.h"
#include "engine/asset_bundle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmo {

// Draws whatever shownFont() and shownText() return, centred on a single line, in the label's
// stored colour.
void detail::FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(shownFont());
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shownText());
}

namespace {

// HexArgb writes #AARRGGBB, so a colour made translucent by withAlpha keeps its alpha inside style
// sheets.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// Scales the existing alpha rather than replacing it: a colour already at 0.5 alpha, passed 0.3,
// ends at 0.15.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

enum class Glyph { pin, pinFilled, expand, previous, next, play, pause, stop };

// Small line icons drawn in the palette's colours, so they follow every skin.
QIcon glyphIcon(Glyph glyph, const QColor& color) {
    const int s = 36; // drawn at 2× for sharp edges at 18 px
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At the 2× ratio set below, a 3.2 px stroke shows as a line about 1.6 logical pixels wide.
    QPen pen(color, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (glyph) {
    case Glyph::pin:
    // Rounded head on a crossbar at y 19, with a needle down to y 31; the filled variant fills the
    // head before stroking it, so the outline stays on top.
    case Glyph::pinFilled: {
        QPainterPath head;
        head.addRoundedRect(QRectF(11, 5, 14, 13), 3, 3);
        if (glyph == Glyph::pinFilled)
            p.fillPath(head, color);
        p.drawPath(head);
        p.drawLine(QPointF(7, 19), QPointF(29, 19));
        p.drawLine(QPointF(18, 19), QPointF(18, 31));
        break;
    }
    // Two corner arrows pointing outward, one to the top right and one to the bottom left.
    case Glyph::expand:
        p.drawPolyline(QPolygonF{{20, 7}, {29, 7}, {29, 16}});
        p.drawLine(QPointF(29, 7), QPointF(19, 17));
        p.drawPolyline(QPolygonF{{16, 29}, {7, 29}, {7, 20}});
        p.drawLine(QPointF(7, 29), QPointF(17, 19));
        break;
    // The previous and next chevrons mirror each other about x 18, the canvas centre.
    case Glyph::previous:
        p.drawPolyline(QPolygonF{{22, 8}, {12, 18}, {22, 28}});
        break;
    case Glyph::next:
        p.drawPolyline(QPolygonF{{14, 8}, {24, 18}, {14, 28}});
        break;
    case Glyph::play: {
        QPainterPath tri;
        tri.addPolygon(QPolygonF{{12, 8}, {28, 18}, {12, 28}});
        tri.closeSubpath();
        p.fillPath(tri, color);
        break;
    }
    case Glyph::pause:
        p.fillRect(QRectF(10, 8, 6, 20), color);
        p.fillRect(QRectF(20, 8, 6, 20), color);
        break;
    case Glyph::stop: {
        QPainterPath square;
        square.addRoundedRect(QRectF(9, 9, 18, 18), 3, 3);
        p.fillPath(square, color);
        break;
    }
    }
    p.end();
    // The ratio is set only after painting, so drawing uses raw 36 px coordinates while the icon
    // reports an 18 px logical size.
    pm.setDevicePixelRatio(2.0);
    return QIcon(pm);
}

// Loads the skin's logo synchronously from the asset bundle and clips it to a square with 10 px
// corners; at ratio 2 the 36 px result fits m_logo's fixed 18 × 18 size.
QPixmap roundedLogo(VelmoSkin skin, const QColor& accent) {
    const int px = 36;
    QPixmap source;
    const engine::AssetData data = engine::AssetBundle::loadSync(logoAssetFor(skin));
    // With no bytes, source stays null and the accent fill below is drawn instead.
    if (data.bytes)
        source.loadFromData(*data.bytes);
    QPixmap out(px, px);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), 10, 10);
    p.setClipPath(clip);
    if (source.isNull())
        p.fillRect(out.rect(), accent); // the seal colour stands in until the logo is there
    else
        p.drawPixmap(out.rect(),
                     source.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    p.end();
    out.setDevicePixelRatio(2.0);
    return out;
}

// Auto-raise hides the button frame until hover; the 18 px icon size matches glyphIcon's logical
// size.
QToolButton* iconButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The widgets are created once here; each later build only restyles them and sets their text and
// visibility.
MiniPoetryWindow::MiniPoetryWindow(HomeShellState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("miniPoetryWindow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("miniCard"));
    outer->addWidget(m_card);

    auto* col = new QVBoxLayout(m_card);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_logo = new QLabel(m_card);
    m_logo->setObjectName(QStringLiteral("miniLogo"));
    m_logo->setFixedSize(18, 18);
    m_appName = new QLabel(m_card);
    m_appName->setObjectName(QStringLiteral("miniAppName"));
    m_pin = iconButton(m_card, QStringLiteral("miniPin"));
    m_expand = iconButton(m_card, QStringLiteral("miniExpand"));
    header->addWidget(m_logo);
    header->addWidget(m_appName, 1);
    header->addWidget(m_pin);
    header->addWidget(m_expand);
    col->addLayout(header);

    m_divider = new QFrame(m_card);
    m_divider->setObjectName(QStringLiteral("miniDivider"));
    m_divider->setFixedHeight(1);
    col->addWidget(m_divider);

    // Together with the stretch after the ellipsis label, this keeps the poem block vertically
    // centred between the header and the controls.
    col->addStretch(1);
    using Overflow = detail::FitLabel::Overflow;
    m_title = new detail::FitLabel(m_card, 15, 800, Overflow::elide);
    m_title->setObjectName(QStringLiteral("miniTitle"));
    m_byline = new detail::FitLabel(m_card, 10.5, 400, Overflow::elide);
    m_byline->setObjectName(QStringLiteral("miniByline"));
    col->addWidget(m_title);
    col->addWidget(m_byline);
    col->addSpacing(2);
    // There are always four line labels; each build hides those the poem does not fill.
    for (int i = 0; i < 4; ++i) {
        auto* line = new detail::FitLabel(m_card, 13.5, 500);
        line->setObjectName(QStringLiteral("miniLine%1").arg(i));
        m_lines.append(line);
        col->addWidget(line);
    }
    // A poem longer than the four lines shown says so.
    m_more = new detail::FitLabel(m_card, 10.5, 700);
    m_more->setObjectName(QStringLiteral("miniMore"));
    m_more->setText(QStringLiteral("…"));
    col->addWidget(m_more);
    col->addStretch(1);
    col->addSpacing(4); // the controls keep clear of the poem

    auto* controls = new QHBoxLayout;
    m_prev = iconButton(m_card, QStringLiteral("miniPrevious"));
    m_read = new QPushButton(m_card);
    m_read->setObjectName(QStringLiteral("miniRead"));
    m_read->setIconSize(QSize(14, 14));
    m_stop = iconButton(m_card, QStringLiteral("miniStop"));
    m_next = iconButton(m_card, QStringLiteral("miniNext"));
    controls->addStretch(1);
    controls->addWidget(m_prev);
    controls->addWidget(m_read);
    controls->addWidget(m_stop);
    controls->addWidget(m_next);
    controls->addStretch(1);
    col->addLayout(controls);

    connect(m_pin, &QToolButton::clicked, this, [this] { m_state._toggleMiniPinned(); });
    connect(m_expand, &QToolButton::clicked, this, [this] { m_state._toggleMiniWindowMode(false); });
    // m_poems is the selection saved at the last build, so previous and next step through the same
    // filtered list the card was built from.
    connect(m_prev, &QToolButton::clicked, this, [this] { m_state.stepPoem(-1, m_poems); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_state.stepPoem(+1, m_poems); });
    connect(m_read, &QPushButton::clicked, this, [this] { m_state.miniReadAloud(); });
    connect(m_stop, &QToolButton::clicked, this, [this] { m_state.stopReadAloud(); });
    // Only the control row follows the reading; the rest waits for the next render.
    connect(&m_state._tts, &VelmoTtsService::stateChanged, this, &MiniPoetryWindow::refreshControls);
}

// Without a current poem the card keeps whatever it last showed.
void MiniPoetryWindow::refresh() {
    const std::optional<Poem> poem = m_state.currentPoem();
    if (!poem)
        return;
    _buildMiniPoetryWindow(paletteFor(m_state.skin()), m_state._activeLocale, m_state._filteredSelection(),
                           *poem);
}

void MiniPoetryWindow::_buildMiniPoetryWindow(const VelmoPalette& pal, const LocaleItem& locale,
                                              const PoemSelection& poems, const Poem& poem) {
    m_poems = poems;
    // Any locale code starting with "zh" gets the Chinese tooltips; every other locale gets
    // English. say() picks between the two.
    const bool chinese = locale.code.startsWith(QLatin1String("zh"));
    auto say = [chinese](const char* zh, const char* en) { return QString::fromUtf8(chinese ? zh : en); };

    m_card->setStyleSheet(
        QStringLiteral("#miniCard { background: %1; border: 1.2px solid %2; border-radius: 14px; }"
                       "QToolButton { border: none; padding: 2px; border-radius: 6px; }"
                       "QToolButton:focus { border: 1px solid %3; padding: 1px; }")
            .arg(css(pal.surface), css(withAlpha(pal.accent, 0.3)), css(withAlpha(pal.accent, 0.8))));
    m_divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(pal.border)));

    // The logo is rebuilt only on the first build or after a skin change, which avoids a
    // synchronous asset load on every refresh.
    if (!m_hasLogo || m_logoSkin != m_state.skin()) {
        m_logo->setPixmap(roundedLogo(m_state.skin(), pal.accent));
        m_logoSkin = m_state.skin();
        m_hasLogo = true;
    }
    m_appName->setText(locale.appName);
    m_appName->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 800;").arg(css(pal.accent)));

    const bool pinned = m_state._miniPinned;
    m_pin->setIcon(glyphIcon(pinned ? Glyph::pinFilled : Glyph::pin, pinned ? pal.accent : pal.inkMuted));
    m_pin->setToolTip(pinned ? say("取消置顶", "Unpin") : say("窗口置顶", "Pin on top"));
    m_expand->setIcon(glyphIcon(Glyph::expand, pal.ink));
    m_expand->setToolTip(say("还原完整窗口", "Expand Window"));

    m_title->setText(poem.titleFor(locale));
    m_title->setColor(pal.ink);
    // Prints the era in 〔〕 brackets, followed by the author.
    m_byline->setText(
        QStringLiteral("〔%1〕%2").arg(I18nExtra::era(locale.code, poem.dynastySc), poem.authorFor(locale)));
    m_byline->setColor(pal.inkMuted);
    const QStringList allLines = poem.linesFor(locale);
    const QStringList lines = allLines.mid(0, 4);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        m_lines[i]->setVisible(i < lines.size());
        // lines.value(i) returns an empty string past the end, so hidden labels are also cleared
        // of an earlier poem's text.
        m_lines[i]->setText(lines.value(i));
        m_lines[i]->setColor(pal.ink);
    }
    m_more->setVisible(allLines.size() > lines.size());
    m_more->setColor(pal.inkMuted);
    m_more->setToolTip(say("全诗请还原完整窗口", "Expand the window for the whole poem"));

    // Mirrored, "previous" sits at the right: its arrow points outward there too.
    const bool mirrored = isRightToLeft();
    m_prev->setIcon(glyphIcon(mirrored ? Glyph::next : Glyph::previous, pal.ink));
    m_prev->setToolTip(say("上一首", "Previous"));
    m_next->setIcon(glyphIcon(mirrored ? Glyph::previous : Glyph::next, pal.ink));
    m_next->setToolTip(say("下一首", "Next"));

    // Saved because refreshControls() also runs from the text-to-speech signal, which carries no
    // palette or locale.
    m_palette = pal;
    m_localeCode = locale.code;
    refreshControls();
}

void MiniPoetryWindow::refreshControls() {
    // m_localeCode is set only at the end of a build, so signals arriving before the first build
    // change nothing.
    if (m_localeCode.isEmpty())
        return; // not built yet
    const VelmoPalette& pal = m_palette;
    const PoemPlaybackState st = m_state._tts.state();
    const bool playing = st == PoemPlaybackState::playing;
    // While playing, the button offers pause; in any other state it offers play. The stop button
    // shows only while playing or paused.
    m_read->setIcon(glyphIcon(playing ? Glyph::pause : Glyph::play, pal.accent));
    m_read->setText(
        I18nExtra::t(m_localeCode, playing ? QStringLiteral("pause") : QStringLiteral("readPoem")));
    m_read->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 14px;"
                       " padding: 4px 14px; font-size: 12px; font-weight: 600; }")
            .arg(css(pal.accent), css(withAlpha(pal.accent, 0.12))));
    m_stop->setIcon(glyphIcon(Glyph::stop, pal.accent));
    m_stop->setToolTip(I18nExtra::t(m_localeCode, QStringLiteral("stop")));
    m_stop->setVisible(playing || st == PoemPlaybackState::paused);
}

} // namespace velmo
