/*
 * Backs the library sidebar. PoemListModel serves each filtered poem's title, meta line, search
 * snippet and flags on demand from the shared HomeShellState, and PoemListDelegate paints those
 * roles into fixed-height rows. refresh() has to run after the state's filter, search, locale,
 * bookmarks or current poem change. It resets the model only when the filter-and-locale key or the
 * row count changes; otherwise it just signals the current and bookmark roles. The free helpers
 * turn on batched layout and retry a scroll until its row is laid out, and a per-list ticket lets
 * a newer scroll cancel older ones.
 */
#include "app/ui/common/poem_list_model.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/theme/contrast.h"
#include "app/ui/common/icons.h"
#include "app/ui/common/reader_theme.h"

#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

namespace velmo {

PoemListModel::PoemListModel(const HomeShellState* state, QObject* parent)
    : QAbstractListModel(parent), m_state(state) {}

int PoemListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children, as Qt list models require.
    return parent.isValid() ? 0 : int(m_poems.size());
}

QVariant PoemListModel::data(const QModelIndex& index, int role) const {
    // A row past the end returns an empty variant, so an index left over from before a shrink
    // reads nothing.
    if (!index.isValid() || index.row() >= m_poems.size())
        return {};
    const Poem& poem = m_poems.at(index.row());
    // Every text role is rendered in the state's active locale at call time, which is why
    // refresh() keys its reset on the locale code as well.
    const LocaleItem& loc = m_state->_activeLocale;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return poem.titleFor(loc);
    case MetaRole:
        // Era, author and form, each in the locale's words, joined with spaced middle dots.
        return I18nExtra::era(loc.code, poem.dynastySc) + QStringLiteral(" · ") + poem.authorFor(loc) +
               QStringLiteral(" · ") + I18nExtra::form(loc.code, poem.form);
    case SnippetRole:
        // With a blank or whitespace-only query no snippet is computed, so rows stay at the
        // two-line height the delegate picks.
        return m_hasQuery ? m_state->_matchedSnippet(poem, loc).value_or(QString()) : QString();
    case BookmarkedRole:
        return m_state->_bookmarks.contains(poem.id);
    case CurrentRole:
        return poem.id == m_currentId;
    case IdRole:
        return poem.id;
    default:
        return {};
    }
}

bool PoemListModel::refresh() {
    const PoemSelection list = m_state->_filteredSelection();
    const auto current = m_state->currentPoem();
    // With no current poem the id is empty, so no row is tinted as current.
    m_currentId = current ? current->id : QString();
    // The filter signature names the list; the locale changes every row's texts.
    const QString key = m_state->_filteredCacheKey + QLatin1Char('|') + m_state->_activeLocale.code;
    m_hasQuery = !m_state->_searchQuery.trimmed().isEmpty();
    // The same key and count are taken to mean the same list, so only bookmarks and the current
    // poem can have changed. Those two roles are signalled over every row instead of resetting,
    // which keeps the view's scroll position and selection.
    if (key == m_listKey && list.size() == m_poems.size()) {
        if (!m_poems.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_poems.size()) - 1), {CurrentRole, BookmarkedRole});
        return false;
    }
    // Otherwise a full reset: views drop their indexes and lay the list out again.
    beginResetModel();
    m_poems = list;
    m_listKey = key;
    m_localeCode = m_state->_activeLocale.code;
    endResetModel();
    return true;
}

namespace {
// About a millisecond of layout per turn of the event loop.
constexpr int kListLayoutBatch = 10'000;
// How long a scroll waits for its row to be laid out: well beyond the
// largest corpus at one batch a turn.
constexpr int kScrollRetries = 100;
// 100 retries at 10 ms wait about one second at most before scrolling anyway.
constexpr int kScrollRetryMs = 10;

// Only the latest scroll asked of a list is carried out.
const char* const kScrollTicket = "velmoScrollTicket";

// Each retry first checks that the view still exists, that the row survived model changes, and
// that no newer scroll has taken the list's ticket.
void scrollWhenLaidOut(QPointer<QListView> list, QPersistentModelIndex row, int retries, qint64 ticket) {
    if (!list || !row.isValid() || list->property(kScrollTicket).toLongLong() != ticket)
        return;
    // An invalid visual rect means batched layout has not reached the row yet; once the retries
    // run out it scrolls regardless.
    if (list->visualRect(row).isValid() || retries <= 0) {
        list->scrollTo(row, QAbstractItemView::EnsureVisible);
        return;
    }
    // The timer uses the list as its context, so a destroyed list cancels the pending call.
    QTimer::singleShot(kScrollRetryMs, list,
                       [list, row, retries, ticket] { scrollWhenLaidOut(list, row, retries - 1, ticket); });
}
} // namespace

void setUpLongList(QListView* list) {
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(kListLayoutBatch);
}

void scrollToRowOnceLaidOut(QListView* list, const QModelIndex& row) {
    // The ticket is a dynamic property on the list, read as 0 while unset, so each call supersedes
    // any pending retry chain.
    const qint64 ticket = list->property(kScrollTicket).toLongLong() + 1;
    list->setProperty(kScrollTicket, ticket);
    scrollWhenLaidOut(list, row, kScrollRetries, ticket);
}

PoemListDelegate::PoemListDelegate(const ReaderTheme* theme, const PoemListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_theme(theme), m_model(model) {}

QSize PoemListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A third line for the matching verse only while a query is active.
    const double h = (m_model->hasQuery() ? 80 : 62) * m_theme->scale;
    return QSize(option.rect.width(), int(h));
}

QFont PoemListDelegate::titleFont(bool current) const {
    return m_theme->ui(15, current ? QFont::Bold : QFont::Medium);
}

QFont PoemListDelegate::metaFont() const {
    return m_theme->ui(12.5);
}

bool PoemListDelegate::warmFonts(int step) const {
    // In small steps: the first face opened and each script's fallback face
    // each cost several milliseconds.
    switch (step) {
    case 0:
        // Building metrics opens the first title face; the height check only turns that into a
        // true result.
        return QFontMetrics(titleFont(false)).height() > 0;
    case 1:
        warmFace(titleFont(false), QStringLiteral("Li Bai"));
        return true;
    case 2:
        warmFace(titleFont(false), QStringLiteral("静夜思 李白"));
        return true;
    case 3:
        for (const QFont& font : {titleFont(true), metaFont()})
            warmFace(font, QStringLiteral("静夜思 唐 · Li Bai"));
        return true;
    default:
        return false;
    }
}

void PoemListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ReaderTheme& t = *m_theme;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Rows are inset 8 px at the sides and 2 px at top and bottom, so tints do not touch their
    // neighbours.
    const QRectF row = QRectF(option.rect).adjusted(8, 2, -8, -2);
    const bool current = index.data(PoemListModel::CurrentRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    // The current-poem tint takes precedence over the hover fill.
    if (current) {
        p->setPen(Qt::NoPen);
        p->setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.12));
        p->drawRoundedRect(row, 10, 10);
    } else if (hover) {
        p->setPen(Qt::NoPen);
        p->setBrush(t.hoverFill());
        p->drawRoundedRect(row, 10, 10);
    }
    // The keyboard outline is drawn over either tint; the 0.75 px inset keeps the 1.5 px pen
    // inside the rounded rect.
    if (index.row() == m_cursorRow) {
        p->setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.7), 1.5));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(row.adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }
    const bool rtl = option.direction == Qt::RightToLeft;
    const bool bookmarked = index.data(PoemListModel::BookmarkedRole).toBool();
    QRectF text = row.adjusted(14, 9, -14, -9);
    if (bookmarked) {
        // A 16 px mark at the end side of the text (the left edge in right-to-left). 22 px is then
        // taken from the text box so titles elide before reaching it.
        const QRectF mark(rtl ? text.left() : text.right() - 16, text.top() + 1, 16, 16);
        paintIcon(*p, Icon::bookmarkFilled, mark, ReaderTheme::withAlpha(t.pal.accent, 0.85));
        if (rtl)
            text.setLeft(text.left() + 22);
        else
            text.setRight(text.right() - 22);
    }
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const double s = t.scale;
    const QFont titleFont = this->titleFont(current);
    p->setFont(titleFont);
    // On the current row the accent is checked against the same 0.12 tint blended over the
    // sidebar, the colour actually under the title.
    p->setPen(current ? t.accentOn(contrast::composite(ReaderTheme::withAlpha(t.pal.accent, 0.12),
                                                       t.sidebarBackground()))
                      : t.pal.ink);
    QRectF line(text.left(), text.top(), text.width(), 22 * s);
    p->drawText(line, align,
                QFontMetricsF(titleFont).elidedText(index.data(PoemListModel::TitleRole).toString(),
                                                    Qt::ElideRight, line.width()));
    const QFont metaFont = this->metaFont();
    p->setFont(metaFont);
    p->setPen(t.mutedOn(t.sidebarBackground()));
    // The meta line starts 21 px below the title's top and is 19 px tall; the snippet sits another
    // 19 px lower. This spacing fits inside the 80 px row height chosen in sizeHint.
    line.translate(0, 21 * s);
    line.setHeight(19 * s);
    p->drawText(line, align,
                QFontMetricsF(metaFont).elidedText(index.data(PoemListModel::MetaRole).toString(),
                                                   Qt::ElideRight, line.width()));
    const QString snippet = index.data(PoemListModel::SnippetRole).toString();
    // Empty when there is no active query or no matching line.
    if (!snippet.isEmpty()) {
        line.translate(0, 19 * s);
        p->setPen(t.accentOn(t.sidebarBackground()));
        p->drawText(
            line, align,
            QFontMetricsF(metaFont).elidedText(QStringLiteral("• ") + snippet, Qt::ElideRight, line.width()));
    }
    p->restore();
}

} // namespace velmo
