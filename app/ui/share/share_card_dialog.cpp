/*
 * Builds and runs the share-card dialog: two sideways-scrolling chip rows (platform preset or
 * long-poem badge, reading toggles, templates), a poster preview, the share link, a status line,
 * and copy and save buttons. Every chip click goes to ShareCardDialogState, whose changed signal
 * calls refresh, which pushes the state back into chip selection, poster content, link text,
 * status and button labels. PosterView paints the poster either at its fixed scroll size or fitted
 * to the preset's aspect, and the size it lays out is the size the save coroutine renders off the
 * UI thread. m_open is cleared in done, and the coroutine continuations and the copied-flag timer
 * check it before touching the state.
 */
#include "app/ui/share/share_card_dialog.h"

#include "app/core/utils/share_saver.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/icons.h"
#include "engine/future_wait.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace velmo {

namespace {

// kShadowBlur is also the margin PosterView keeps around the poster, so setContent, posterRect and
// paintShadow all depend on it; kShadowDrop only moves the shadow downward.
constexpr double kShadowBlur = 16;
constexpr double kShadowDrop = 6;

// A soft shadow under the poster: black at 8 %, fading over the blur radius.
void paintShadow(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 8;
    // Eight rounded rects grow from 2 to 16 pixels larger, each with alpha qRound(255 * 0.08 / 8)
    // = 3. They stack, so the area under the poster gets all eight layers (about 24 of 255) and
    // the outermost ring gets one.
    for (int i = steps; i >= 1; --i) {
        const double grow = kShadowBlur * i / steps;
        p.setBrush(QColor(0, 0, 0, qRound(255 * 0.08 / steps)));
        p.drawRoundedRect(r.translated(0, kShadowDrop).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                          14 + grow / 2, 14 + grow / 2);
    }
    p.restore();
}

// The content row is fixed to the height of its size hint plus the horizontal bar's hint plus 4.
// The bar therefore sits below the chips instead of covering them, and the vertical bar is never
// needed.
QScrollArea* sideways(QWidget* content, QWidget* parent, const ReaderTheme& theme) {
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes to the chips themselves, and the area scrolls to the one it reaches.
    area->setFocusPolicy(Qt::NoFocus);
    styleThinScroll(area, theme);
    // Room for the scroll bar below the chips when they overflow.
    area->setFixedHeight(content->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height() + 4);
    return area;
}

} // namespace

// ---- PosterView ----

PosterView::PosterView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sharePoster"));
}

// In scroll form the view is fixed to the poster plus kShadowBlur on every side (compact: 356 + 32
// = 388 wide). In card form it expands with the layout and posterRect fits the poster into
// whatever size it gets. Resetting the maximum undoes an earlier setFixedSize, and updateGeometry
// makes the layout read the new constraints.
void PosterView::setContent(PosterContent content, double aspect) {
    m_content = std::move(content);
    m_aspect = aspect;
    if (m_content.flags.scroll) {
        const double w = scrollPosterWidth(m_content.flags.compact);
        setFixedSize(qCeil(w + 2 * kShadowBlur), qCeil(scrollPosterHeight(m_content) + 2 * kShadowBlur));
    } else {
        setMinimumSize(160, 160);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    updateGeometry();
    update();
}

QRectF PosterView::posterRect() const {
    // The box keeps kShadowBlur at the sides, half of it above and one and a half below, which
    // leaves room for the dropped shadow.
    const QRectF box =
        QRectF(rect()).adjusted(kShadowBlur, kShadowBlur / 2, -kShadowBlur, -kShadowBlur * 1.5);
    if (m_content.flags.scroll)
        return {QPointF(kShadowBlur, kShadowBlur),
                QSizeF(scrollPosterWidth(m_content.flags.compact), scrollPosterHeight(m_content))};
    // Card form: the largest rect of m_aspect that fits the box, centred in it. For a 480×520 view
    // the box is 448×496; at aspect 0.75 the box is wider than that ratio, so the poster is
    // height-bound at 372×496.
    const QSizeF s = cardSizeIn(box.size(), m_aspect);
    return {QPointF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2), s};
}

// _exportPngPreview treats nothing as a reason to skip the export: the view is hidden, or the rect
// is under one pixel in either direction.
std::optional<QSizeF> PosterView::posterSize() const {
    if (!isVisible())
        return std::nullopt;
    const QRectF r = posterRect();
    if (r.width() < 1 || r.height() < 1)
        return std::nullopt;
    return r.size();
}

QSize PosterView::sizeHint() const {
    // In scroll form the hint is the fixed size set in setContent. In card form it is a fixed
    // preference, which the expanding policy lets the layout override.
    if (m_content.flags.scroll)
        return size();
    return {480, 520};
}

void PosterView::paintEvent(QPaintEvent*) {
    const QRectF r = posterRect();
    if (r.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintShadow(p, r);
    // The shadow is painted in view coordinates. The origin then moves to the poster's corner, so
    // paintPoster draws from (0,0) at the same size the export later renders.
    p.translate(r.topLeft());
    paintPoster(p, m_content, r.size());
}

// ---- TemplateChip ----

TemplateChip::TemplateChip(const ReaderTheme* theme, ShareCardTemplate t, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme), m_template(t) {
    setObjectName(QStringLiteral("shareTemplate_") + templateName(t));
    setCursor(Qt::PointingHandCursor);
}

void TemplateChip::setSelected(bool on) {
    m_selected = on;
    update();
}

QSize TemplateChip::sizeHint() const {
    const QFontMetricsF fm(m_theme->ui(13, QFont::Bold));
    // The width is the text in the bold 13-pixel face, plus 11 for the dot, 8 for the gap after it
    // and 28 of further room. Measuring in bold even when the chip is unselected (paint uses
    // Medium then) keeps the width from changing on selection.
    return {qCeil(fm.horizontalAdvance(text()) + 11 + 8 + 28), qCeil(fm.height() + 14)};
}

void TemplateChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VelmoPalette& pal = m_theme->pal;
    // The 1-pixel inset keeps the 1 to 1.4-pixel outline inside the widget, and a radius of half
    // the height makes a pill.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(m_selected ? pal.accent : pal.border, m_selected ? 1.4 : 1));
    p.setBrush(underMouse() ? m_theme->hoverFill() : QColor(Qt::transparent));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const ShareTemplateColors& col = templateColors(m_template);
    // The 11-pixel dot sits 12 pixels in from the left and is centred vertically. It is filled
    // with the template's background and ringed with its accent, or with the theme accent while
    // the chip is selected.
    const QRectF dot(r.left() + 12, r.center().y() - 5.5, 11, 11);
    p.setPen(QPen(m_selected ? pal.accent : col.accent, m_selected ? 2.2 : 1.5));
    p.setBrush(col.background);
    p.drawEllipse(dot);
    if (hasFocus()) {
        p.setPen(QPen(ReaderTheme::withAlpha(pal.accent, 0.8), 1.5));
        p.setBrush(Qt::NoBrush);
        // The focus ring is 2 pixels inside the outline, so keyboard focus stays visible apart
        // from the selected outline.
        const QRectF ring = r.adjusted(2, 2, -2, -2);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    p.setFont(m_theme->ui(13, m_selected ? QFont::Bold : QFont::Medium));
    p.setPen(pal.ink);
    p.drawText(QRectF(dot.right() + 8, r.top(), r.right() - dot.right() - 8, r.height()), Qt::AlignVCenter,
               text());
}

bool TemplateChip::event(QEvent* e) {
    // Events that pressOnReturn reports as handled stop here; all others go on to the button's
    // usual handling.
    return pressOnReturn(this, e) || QAbstractButton::event(e);
}

// ---- ShareCardDialog ----

ShareCardDialog::ShareCardDialog(ShareCardInputs inputs, bool compact, QWidget* parent)
    : QDialog(parent), m_compact(compact) {
    setObjectName(QStringLiteral("shareCardDialog"));
    setModal(true);
    // The locale is copied out before the inputs are moved into the state on the next lines.
    const LocaleItem locale = inputs.locale;
    // The chips and buttons keep m_theme's address, so the theme has to stay a member living as
    // long as the dialog.
    m_theme = ReaderTheme::make(inputs.skin, locale.code, locale.rtl);
    m_state = new ShareCardDialogState(std::move(inputs), this);
    setLayoutDirection(locale.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const VelmoPalette& pal = m_theme.pal;
    setStyleSheet(
        QStringLiteral("QDialog#shareCardDialog { background: %1; }").arg(ReaderTheme::css(pal.surface)));
    setWindowTitle(locale.t(QStringLiteral("shareCard"), QStringLiteral("生成分享图")));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 16);
    root->setSpacing(10);

    auto* head = new QHBoxLayout();
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("shareHeader"));
    m_header->setFont(m_theme.ui(17, QFont::Bold));
    m_header->setStyleSheet(QStringLiteral("color: %1;").arg(ReaderTheme::css(pal.ink)));
    m_header->setMinimumWidth(40);
    // The Ignored horizontal policy lets the header shrink below its text width; updateHeader
    // elides the text to fit instead.
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(m_header, 1);
    m_close = new IconButton(&m_theme, Icon::close, this);
    m_close->setObjectName(QStringLiteral("shareClose"));
    m_close->setTint(pal.inkMuted);
    // Rejecting goes through done, which clears m_open.
    connect(m_close, &IconButton::clicked, this, &QDialog::reject);
    head->addWidget(m_close);
    root->addLayout(head);

    root->addWidget(buildOptionRow());
    root->addWidget(buildTemplateRow());

    m_poster = new PosterView(this);
    // A long poem gets a fixed-size scroll poster, so it sits in its own scroll area with the
    // vertical bar always shown. Any other poem's poster is added directly and stretches with the
    // dialog.
    if (m_state->_isLongPoem()) {
        m_posterScroll = new QScrollArea(this);
        m_posterScroll->setObjectName(QStringLiteral("sharePosterScroll"));
        m_posterScroll->setFrameShape(QFrame::NoFrame);
        m_posterScroll->setWidget(m_poster);
        m_posterScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_posterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_posterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        styleThinScroll(m_posterScroll, m_theme);
        root->addWidget(m_posterScroll, 1);
    } else {
        root->addWidget(m_poster, 1);
    }

    auto* linkBox = new QFrame(this);
    linkBox->setObjectName(QStringLiteral("shareLinkBox"));
    linkBox->setStyleSheet(QStringLiteral("QFrame#shareLinkBox { background: %1; border: 1px solid %2; "
                                          "border-radius: 10px; }")
                               .arg(ReaderTheme::css(pal.surfaceAlt), ReaderTheme::css(pal.border)));
    auto* linkRow = new QHBoxLayout(linkBox);
    linkRow->setContentsMargins(10, 6, 10, 6);
    auto* linkIcon = new QLabel(linkBox);
    linkIcon->setPixmap(makeIcon(Icon::link, pal.accent, 18).pixmap(18, 18));
    linkRow->addWidget(linkIcon);
    m_link = new QLabel(linkBox);
    m_link->setObjectName(QStringLiteral("shareLink"));
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_link->setFont(m_theme.ui(12.5));
    m_link->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(ReaderTheme::css(pal.ink)));
    m_link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The link is forced left to right so the URL reads in order even in a right-to-left locale.
    m_link->setLayoutDirection(Qt::LeftToRight);
    linkRow->addWidget(m_link, 1);
    root->addWidget(linkBox);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("shareStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setFont(m_theme.ui(12));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(ReaderTheme::css(pal.accent)));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    root->addWidget(m_status);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    m_copy = new PillButton(&m_theme, PillButton::Look::outlined, this);
    m_copy->setObjectName(QStringLiteral("shareCopy"));
    connect(m_copy, &PillButton::clicked, this, [this] { _copyLink(); });
    m_save = new PillButton(&m_theme, PillButton::Look::filled, this);
    m_save->setObjectName(QStringLiteral("shareSave"));
    m_save->setIconKind(Icon::download);
    connect(m_save, &PillButton::clicked, this, [this] { _exportPngPreview(); });
    m_copy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The 5 : 6 stretch gives the save button slightly more width than the copy button.
    buttons->addWidget(m_copy, 5);
    buttons->addWidget(m_save, 6);
    root->addLayout(buttons);

    // Every state change rebuilds the whole view. The direct refresh call fills the labels and the
    // poster before the first show.
    connect(m_state, &ShareCardDialogState::changed, this, &ShareCardDialog::refresh);
    refresh();

    // At most 740 × 880 inside the window's margins.
    if (parent && parent->window()) {
        const QSize win = parent->window()->size();
        // For example, a 1000×700 parent window, not compact: width min(740, 1000 − 72) = 740,
        // height min(880, 700 − 48) = 652. The floors of 320 and 420 apply even when the window is
        // smaller.
        const int mx = compact ? 12 : 36, my = compact ? 16 : 24;
        resize(qMax(320, qMin(740, win.width() - 2 * mx)), qMax(420, qMin(880, win.height() - 2 * my)));
    } else {
        resize(compact ? 380 : 640, 820);
    }
}

ShareCardDialog::~ShareCardDialog() {
    m_open = false;
}

void ShareCardDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    updateHeader();
}

void ShareCardDialog::updateHeader() {
    const LocaleItem& loc = m_state->inputs().locale;
    // The header text is the translated title joined to the locale's native name. The full text
    // goes in the tooltip.
    const QString header = loc.t(QStringLiteral("shareCard"), QStringLiteral("生成分享图")) +
                           QStringLiteral(" · ") + loc.nativeName;
    m_header->setToolTip(header);
    m_header->setText(
        QFontMetricsF(m_header->font()).elidedText(header, Qt::ElideRight, qMax(40, width() - 36 - 48)));
}

void ShareCardDialog::done(int r) {
    // done is reached by accept, by reject and so by the close button. Clearing m_open here stops
    // a pending export result or copy timer from writing status after the dialog has finished,
    // even though the object may still exist.
    m_open = false;
    QDialog::done(r);
}

QWidget* ShareCardDialog::buildOptionRow() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const QString code = m_state->inputs().locale.code;
    // A long poem gets a single badge with its line count and no preset chips. m_presetChips then
    // stays empty, and refresh's preset loop does nothing. The badge text depends on the code:
    // zh-CN has one text, other codes starting with zh another, and all other codes the English
    // one.
    if (m_state->_isLongPoem()) {
        const int n = int(m_state->inputs().poem.linesFor(m_state->inputs().locale).size());
        QString label;
        if (code == QLatin1String("zh-CN"))
            label = QStringLiteral("长卷完整版 · 共 %1 句").arg(n);
        else if (code.startsWith(QLatin1String("zh")))
            label = QStringLiteral("長卷完整版 · 共 %1 句").arg(n);
        else
            label = QStringLiteral("Full Scroll · %1 lines").arg(n);
        auto* badge = new PillButton(&m_theme, PillButton::Look::tonal, row);
        badge->setObjectName(QStringLiteral("shareScrollBadge"));
        badge->setIconKind(Icon::book);
        badge->setText(label);
        badge->setFocusPolicy(Qt::NoFocus);
        h->addWidget(badge);
    } else {
        // One chip for each entry of kSharePresets. Each chip selects its own preset; the
        // highlight comes later from refresh.
        for (SharePlatformPreset p : kSharePresets) {
            auto* chip = new Chip(&m_theme, presetLabelFor(p, code, m_compact), row);
            chip->setObjectName(QStringLiteral("sharePreset_") + presetName(p));
            connect(chip, &Chip::clicked, this, [this, p] { m_state->selectPreset(p); });
            h->addWidget(chip);
            m_presetChips.append({p, chip});
        }
    }
    const LocaleItem& loc = m_state->inputs().locale;
    m_phonetic = new Chip(&m_theme, loc.t(QStringLiteral("togglePhonetic"), QStringLiteral("读音")), row);
    m_phonetic->setObjectName(QStringLiteral("shareTogglePhonetic"));
    // Each toggle reads the current flag from the state and stores its negation; refresh then
    // shows the result.
    connect(m_phonetic, &Chip::clicked, this, [this] { m_state->setShowPhonetic(!m_state->showPhonetic()); });
    m_cangjie = new Chip(&m_theme, loc.t(QStringLiteral("toggleCangjie"), QStringLiteral("仓颉")), row);
    m_cangjie->setObjectName(QStringLiteral("shareToggleCangjie"));
    connect(m_cangjie, &Chip::clicked, this, [this] { m_state->setShowCangjie(!m_state->showCangjie()); });
    h->addWidget(m_phonetic);
    h->addWidget(m_cangjie);
    h->addStretch(1);
    return sideways(row, this, m_theme);
}

QWidget* ShareCardDialog::buildTemplateRow() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const QString code = m_state->inputs().locale.code;
    // The chips are appended in kShareTemplates order. refresh relies on that order by comparing
    // kShareTemplates[i] with the chip at index i.
    for (ShareCardTemplate t : kShareTemplates) {
        auto* chip = new TemplateChip(&m_theme, t, row);
        chip->setText(templateLabelFor(t, code));
        connect(chip, &TemplateChip::clicked, this, [this, t] { m_state->selectTemplate(t); });
        h->addWidget(chip);
        m_templateChips << chip;
    }
    h->addStretch(1);
    return sideways(row, this, m_theme);
}

void ShareCardDialog::refresh() {
    const ShareCardDialogState& s = *m_state;
    const QString code = s.inputs().locale.code;
    updateHeader();
    for (const auto& [p, chip] : m_presetChips)
        chip->setSelected(p == s.preset());
    m_phonetic->setSelected(s.showPhonetic());
    m_cangjie->setSelected(s.showCangjie());
    for (int i = 0; i < m_templateChips.size(); ++i)
        m_templateChips[i]->setSelected(kShareTemplates[i] == s.cardTemplate());

    // The poster content is rebuilt on every change, with the aspect taken from the preset. In
    // scroll form setContent does not use the aspect for sizing.
    m_poster->setContent(posterContentFor(s, m_compact), presetAspect(s.preset()));
    m_link->setText(s._shareUrl());

    m_status->setVisible(s.status().has_value());
    if (s.status()) {
        // At most two lines, cut with an ellipsis.
        const QFontMetricsF fm(m_status->font());
        const double w = qMax(100, width() - 40);
        QString text = *s.status();
        // The status text is elided only when it is wider than two lines of w. For width 600, w is
        // 560, so text over 1120 pixels is cut to 1120 minus four average characters. The spare
        // four characters cover the room that word wrapping loses at the line break.
        if (fm.horizontalAdvance(text) > 2 * w)
            text = fm.elidedText(text, Qt::ElideRight, 2 * w - fm.averageCharWidth() * 4);
        m_status->setText(text);
        // The height cap keeps the label at two lines of spacing plus 4 pixels.
        m_status->setMaximumHeight(qCeil(fm.lineSpacing() * 2 + 4));
    }

    // The copy button shows the copied text and a check icon while the copied flag is set, and
    // returns to copy when the timer clears it.
    m_copy->setText(shareI18n(code, s.copied() ? QStringLiteral("copied") : QStringLiteral("copy")));
    m_copy->setIconKind(s.copied() ? Icon::check : Icon::copy);
    m_save->setText(shareI18n(code, QStringLiteral("save")));
}

QCoro::Task<> ShareCardDialog::_exportPngPreview() {
    // The dialog may be destroyed while the render or the save is pending. Every step after an
    // await therefore checks self, and also m_open so that a finished dialog is left alone.
    QPointer<ShareCardDialog> self(this);
    const std::optional<QSizeF> size = m_poster->posterSize();
    if (!size)
        co_return;
    // The content, file name and share text are copied before the first await, so the worker and
    // the later steps never read the dialog's members.
    const PosterContent content = m_poster->content();
    const QString fileName = m_state->fileName();
    const QString shareText = m_state->shareText();
    // Painting and encoding a tall scroll takes a while: off the UI thread.
    const PosterPng out =
        co_await engine::untilFinished(QtConcurrent::run(exportPosterPng, content, QSizeF(*size)));
    if (!out.rendered) {
        if (self && self->m_open)
            self->m_state->setStatus(exportErrorMessage(QStringLiteral("the poster could not be rendered")));
        co_return;
    }
    // An empty PNG after a successful render ends the export without any status.
    if (out.png.isEmpty())
        co_return;
    // The status shows the save result's message when there is one, and otherwise an error message
    // built from its error.
    const ShareSaveResult result = co_await saveAndSharePngImpl(out.png, fileName, shareText);
    if (!self || !self->m_open)
        co_return;
    self->m_state->setStatus(result.message ? *result.message : exportErrorMessage(result.error));
}

QCoro::Task<> ShareCardDialog::_copyLink() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        co_return;
    const QString url = m_state->_shareUrl();
    // The clipboard is set even if the dialog has already finished; only the state updates below
    // depend on m_open.
    clipboard->setText(url);
    if (!m_open)
        co_return;
    m_state->setCopied(true);
    m_state->setStatus(copiedMessage(m_state->inputs().locale.code, url));
    QPointer<ShareCardDialog> self(this);
    // The timer is parented to the dialog, so destroying the dialog cancels it. The self check and
    // m_open cover a dialog that has finished but still exists; otherwise the copied flag clears
    // after m_copiedMs.
    QTimer::singleShot(m_copiedMs, this, [self] {
        if (self && self->m_open)
            self->m_state->setCopied(false);
    });
}

} // namespace velmo
