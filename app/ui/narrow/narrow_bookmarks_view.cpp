/*
 * Lists the bookmarked poems as a scrolling column of clickable cards, or shows a centred label
 * when there are none. refresh reads the bookmark list and active locale from the shell state,
 * builds a key from the locale code and the poem ids, and rebuilds the cards only when that key
 * changes; applyTheme clears the key so the next refresh rebuilds them. Each card paints its own
 * title and era · poet line and owns a remove button that it places at its trailing edge. A card
 * click passes the poem to _selectPoemAndRead, and a remove click passes its id to removeBookmark.
 */
#include "app/ui/narrow/narrow_bookmarks_view.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/common/wrap_label.h"
#include "app/ui/narrow/narrow_widgets.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmo {

namespace {
// Height in unscaled pixels; sizeHint multiplies it by the theme scale, so at scale 1.5 a card
// asks for 99 px.
constexpr int kCardHeight = 66;
// Side of the square remove button, and also the width the painted text keeps clear of it.
constexpr int kRemoveSize = 34;
} // namespace

BookmarkCard::BookmarkCard(const ReaderTheme* theme, QWidget* parent)
    : QAbstractButton(parent), m_theme(theme) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button is a plain child of the card with no layout, so resizeEvent is what positions it.
    m_remove = new IconButton(theme, Icon::bookmarkFilled, this);
    m_remove->setObjectName(QStringLiteral("bookmarkRemove"));
    m_remove->setFixedSize(kRemoveSize, kRemoveSize);
}

void BookmarkCard::setTexts(const QString& title, const QString& meta) {
    m_title = title;
    m_meta = meta;
    // Only the title becomes the accessible name; the meta line is only painted.
    setAccessibleName(title);
    update();
}

QSize BookmarkCard::sizeHint() const {
    return QSize(320, int(kCardHeight * m_theme->scale));
}

void BookmarkCard::resizeEvent(QResizeEvent*) {
    // The button sits 10 px in from the trailing edge: with left-to-right text and a width of 300
    // it goes to x = 300 - 10 - 34 = 256, vertically centred.
    const int x = layoutDirection() == Qt::RightToLeft ? 10 : width() - 10 - kRemoveSize;
    m_remove->move(x, (height() - kRemoveSize) / 2);
}

void BookmarkCard::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px border on pixel centres, so antialiasing keeps it sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? ReaderTheme::withAlpha(t.pal.accent, 0.6) : t.pal.border, 1));
    p.setBrush(underMouse() ? t.hoverFill() : QColor(t.pal.surface));
    p.drawRoundedRect(r, 12, 12);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The text box is inset 16 by 10, then gives up the button's width plus 4 px on the trailing
    // side so text never runs under the button.
    QRectF text = r.adjusted(16, 10, -16, -10);
    if (rtl)
        text.setLeft(text.left() + kRemoveSize + 4);
    else
        text.setRight(text.right() - kRemoveSize - 4);
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const QFont tf = t.ui(15, QFont::Bold);
    p.setFont(tf);
    p.setPen(t.pal.ink);
    // The title takes the top 55% of the text box and the meta line the remaining 45%, each elided
    // to its own width.
    const QRectF top(text.left(), text.top(), text.width(), text.height() * 0.55);
    p.drawText(top, align, QFontMetricsF(tf).elidedText(m_title, Qt::ElideRight, top.width()));
    const QFont mf = t.ui(12.5);
    p.setFont(mf);
    p.setPen(t.pal.inkMuted);
    const QRectF bottom(text.left(), top.bottom(), text.width(), text.height() * 0.45);
    p.drawText(bottom, align, QFontMetricsF(mf).elidedText(m_meta, Qt::ElideRight, bottom.width()));
}

NarrowBookmarksView::NarrowBookmarksView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QWidget(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("narrowBookmarksView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_empty = new WrapLabel(this);
    m_empty->setObjectName(QStringLiteral("bookmarksEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    col->addWidget(m_empty);
    m_scroll = makeNarrowScroll(this, QStringLiteral("bookmarksScroll"));
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("bookmarksContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(8);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    col->addWidget(m_scroll);
}

void NarrowBookmarksView::applyTheme() {
    const ReaderTheme& t = *m_theme;
    styleThinScroll(m_scroll, t);
    m_empty->setFont(t.ui(15));
    setTextColor(m_empty, t.pal.inkMuted);
    for (BookmarkCard* card : m_cards)
        card->removeButton()->setTint(t.pal.accent);
    // Cards are rebuilt only when the key changes, so clearing it forces the next refresh to
    // recreate every card with the new theme.
    m_key.clear();
}

void NarrowBookmarksView::refresh() {
    const HomeShellState& s = *m_state;
    const LocaleItem& loc = s._activeLocale;
    const QList<Poem> poems = s.bookmarkedPoems();
    m_empty->setText(loc.t(QStringLiteral("navBookmarks"), QStringLiteral("收藏")));
    m_empty->setVisible(poems.isEmpty());
    m_scroll->setVisible(!poems.isEmpty());
    // The key is the locale code followed by each bookmarked id in order, so a change of language,
    // order or membership all alter it.
    QString key = loc.code + QLatin1Char('|');
    for (const Poem& p : poems)
        key += p.id + QLatin1Char('|');
    if (key == m_key)
        return;
    m_key = key;
    for (BookmarkCard* card : m_cards) {
        // A card may be the one whose remove button is reporting right now.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    const QString code = loc.code;
    // Any locale code starting with zh gets the Chinese tooltip; every other code gets the English
    // one.
    const QString removeTip =
        code.startsWith(QLatin1String("zh")) ? QStringLiteral("取消收藏") : QStringLiteral("Remove bookmark");
    for (const Poem& p : poems) {
        auto* card = new BookmarkCard(m_theme, m_scroll->widget());
        card->setObjectName(QStringLiteral("bookmarkCard_") + p.id);
        card->setTexts(p.titleFor(loc),
                       I18nExtra::era(code, p.dynastySc) + QStringLiteral(" · ") + p.authorFor(loc));
        card->removeButton()->setTint(m_theme->pal.accent);
        card->removeButton()->setToolTip(removeTip);
        // Only the id is captured, so each handler works from the id at click time rather than
        // from this poem list.
        const QString id = p.id;
        connect(card->removeButton(), &IconButton::clicked, this,
                [this, id] { m_state->removeBookmark(id); });
        // If no poem in _poems carries this id any more, the click does nothing.
        connect(card, &BookmarkCard::clicked, this, [this, id] {
            // The poem as it is now in the corpus; the filtered list decides whether filters reset.
            for (const Poem& poem : std::as_const(m_state->_poems))
                if (poem.id == id) {
                    m_state->_selectPoemAndRead(poem, m_state->_activeLocale, m_state->_filteredSelection());
                    return;
                }
        });
        // The trailing stretch is always the last item, so inserting before it keeps the cards
        // packed at the top in list order.
        m_column->insertWidget(m_column->count() - 1, card);
        m_cards << card;
    }
}

} // namespace velmo
