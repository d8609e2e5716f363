/*
 * Builds the narrow library tab: a search box, scope chips shown only while a search is active, a
 * sideways-scrolling row of era chips, a row of active filter chips, and a poem list painted by
 * NarrowPoemDelegate. The chips and the search box write into the shared HomeShellState, and
 * refresh pulls that state back into the widgets. It retranslates only on a locale change,
 * rebuilds filter chips only when their key changes, and scrolls to the selected row only after a
 * model reset or a change of selection. Opening a row by click, activation or Enter from the
 * search box passes the model's current list to the state along with the poem.
 */
#include "app/ui/narrow/narrow_library_view.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/search_index.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/library_controls.h"
#include "app/ui/common/poem_list_model.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/narrow/narrow_widgets.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmo {

namespace {
// Fixed row height shared by every row, which fits the list's setUniformItemSizes.
constexpr int kRowHeight = 68;

// Draws an open arrow centred in box; d is 20% of the box width, so a 14 px box gives a chevron
// 5.6 px wide and 11.2 px tall, its tip on the left when pointsLeft is set.
void paintChevron(QPainter& p, const QRectF& box, const QColor& color, bool pointsLeft) {
    QPainterPath path;
    const QPointF c = box.center();
    const double d = box.width() * 0.2;
    const double dir = pointsLeft ? -1 : 1;
    path.moveTo(c.x() - dir * d, c.y() - 2 * d);
    path.lineTo(c.x() + dir * d, c.y());
    path.lineTo(c.x() - dir * d, c.y() + 2 * d);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
} // namespace

NarrowPoemDelegate::NarrowPoemDelegate(const ReaderTheme* theme, QObject* parent)
    : QStyledItemDelegate(parent), m_theme(theme) {}

QSize NarrowPoemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

void NarrowPoemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const ReaderTheme& t = *m_theme;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Insetting each row by 3 px top and bottom leaves a 6 px gap between neighbouring cards.
    const QRectF row = QRectF(option.rect).adjusted(2, 3, -2, -3);
    const bool current = index.data(PoemListModel::CurrentRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    const bool focused = option.state & QStyle::State_HasFocus;
    // The current row keeps its accent style whether or not it is hovered or focused.
    if (current) {
        p->setPen(QPen(ReaderTheme::withAlpha(t.pal.accent, 0.4), 1));
        p->setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.10));
    } else {
        p->setPen(focused ? QPen(ReaderTheme::withAlpha(t.pal.accent, 0.5), 1) : QPen(t.pal.border, 1));
        p->setBrush(hover ? t.hoverFill() : QColor(t.pal.surface));
    }
    p->drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The chevron points left in right-to-left layouts, so it always points toward the trailing
    // end.
    const bool rtl = option.direction == Qt::RightToLeft;
    QRectF text = row.adjusted(14, 10, -14, -10);
    // The chevron at the trailing end, the bookmark mark before it.
    const QRectF chevron(rtl ? text.left() : text.right() - 14, text.center().y() - 7, 14, 14);
    paintChevron(*p, chevron, t.pal.inkMuted, rtl);
    // Space reserved at the trailing end of the text: 22 px for the chevron, or 46 px when the
    // bookmark mark is drawn too.
    double trailing = 22;
    if (index.data(PoemListModel::BookmarkedRole).toBool()) {
        // With left-to-right text the mark spans from 38 to 22 px before the right edge, just
        // ahead of the 14 px chevron.
        const QRectF mark(rtl ? text.left() + 22 : text.right() - 38, text.center().y() - 8, 16, 16);
        paintIcon(*p, Icon::bookmarkFilled, mark, ReaderTheme::withAlpha(t.pal.accent, 0.85));
        trailing += 24;
    }
    if (rtl)
        text.setLeft(text.left() + trailing);
    else
        text.setRight(text.right() - trailing);
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const QFont titleFont = t.ui(15, QFont::Bold);
    p->setFont(titleFont);
    p->setPen(current ? t.pal.accent : t.pal.ink);
    // The title takes 55% of the text height; the meta line below it takes the remaining 45%.
    QRectF line(text.left(), text.top(), text.width(), text.height() * 0.55);
    p->drawText(line, align,
                QFontMetricsF(titleFont).elidedText(index.data(PoemListModel::TitleRole).toString(),
                                                    Qt::ElideRight, line.width()));
    const QFont metaFont = t.ui(12.5);
    p->setFont(metaFont);
    p->setPen(t.pal.inkMuted);
    line.moveTop(line.bottom());
    line.setHeight(text.height() * 0.45);
    p->drawText(line, align,
                QFontMetricsF(metaFont).elidedText(index.data(PoemListModel::MetaRole).toString(),
                                                   Qt::ElideRight, line.width()));
    p->restore();
}

NarrowLibraryView::NarrowLibraryView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QWidget(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("narrowLibraryView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 6);
    col->setSpacing(10);

    // The helper also hands back the clear button through m_clear, which applyTheme and refresh
    // use later.
    m_search = makeLibrarySearchBox(this, theme, m_state, QStringLiteral("mobileSearchBox"),
                                    QStringLiteral("mobileSearchClear"), &m_clear);
    col->addWidget(m_search);

    m_scopeRow = makeScopeChipRow(this, theme, m_state, QStringLiteral("mobileScopeChip_"), m_scopeChips);
    col->addWidget(m_scopeRow);

    // Era chips in one row that scrolls sideways.
    m_eraScroll = new QScrollArea(this);
    m_eraScroll->setObjectName(QStringLiteral("mobileEraRow"));
    m_eraScroll->setFrameShape(QFrame::NoFrame);
    // Only horizontal scrolling is wanted, since the era chips sit on a single line.
    m_eraScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_eraScroll->setWidgetResizable(true);
    auto* eraBox = new QWidget(m_eraScroll);
    auto* eraRow = new QHBoxLayout(eraBox);
    eraRow->setContentsMargins(0, 0, 0, 0);
    eraRow->setSpacing(6);
    for (const QString& era : eraFilterValues()) {
        auto* chip = new Chip(theme, QString(), eraBox);
        chip->setDense(true);
        chip->setObjectName(QStringLiteral("mobileEraChip_") + era);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the row scrolls instead
        // Each chip captures its own era value; a click sets the era filter in state, and refresh
        // marks which chip is selected.
        connect(chip, &Chip::clicked, this, [this, era] { m_state->_setEraFilter(era); });
        eraRow->addWidget(chip);
        m_eraChips << chip;
    }
    eraRow->addStretch(1);
    m_eraScroll->setWidget(eraBox);
    col->addWidget(m_eraScroll);

    m_filterRow = new QWidget(this);
    m_filterFlow = new FlowLayout(m_filterRow, 6, 6);
    // Starts hidden; rebuildFilterChips fills the row from whichever filters are active.
    m_filterRow->hide();
    col->addWidget(m_filterRow);

    m_model = new PoemListModel(state, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("mobilePoemList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new NarrowPoemDelegate(theme, this));
    m_list->setUniformItemSizes(true);
    setUpLongList(m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    // Hover on the viewport, together with mouse tracking, gives the delegate State_MouseOver for
    // its hover fill.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& idx) { openRow(idx.row()); });
    // Enter on the focused row opens it too.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& idx) { openRow(idx.row()); });
    col->addWidget(m_list, 1);
    // The filter on the search box lets the keys below reach the list without moving focus first.
    m_search->installEventFilter(this);
}

// From the search box the keyboard reaches the results without a detour:
// Down steps into the list, Enter opens the row in focus (else the first).
bool NarrowLibraryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad one passes the key on unchanged, so Shift+Down stays
        // with the line edit.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QWidget::eventFilter(watched, event);
        const int rows = m_model->rowCount();
        const QModelIndex current = m_list->currentIndex();
        switch (key->key()) {
        case Qt::Key_Down:
            if (rows > 0) {
                // An existing current row is kept; otherwise the list starts at row 0.
                m_list->setCurrentIndex(current.isValid() ? current : m_model->index(0));
                m_list->setFocus(Qt::TabFocusReason);
            }
            // Down is consumed even when the list is empty, so it never reaches the line edit.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (rows > 0)
                openRow(current.isValid() ? current.row() : 0);
            return true;
        case Qt::Key_Escape:
            // Escape clears a non-empty search; with an empty search it is passed on.
            if (!m_search->text().isEmpty()) {
                clearLibrarySearch(m_search, m_state);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NarrowLibraryView::openRow(int row) {
    // The list is read from the model when the row opens, and the same list goes to the state with
    // the poem, so the selection matches what was on screen; an out-of-range row is ignored.
    const PoemSelection list = m_model->poems();
    if (row < 0 || row >= list.size())
        return;
    m_state->_selectPoemAndRead(list.at(row), m_state->_activeLocale, list);
}

void NarrowLibraryView::focusSearch() {
    m_search->setFocus(Qt::ShortcutFocusReason);
    // Selecting all lets new typing replace the previous query.
    m_search->selectAll();
}

void NarrowLibraryView::applyTheme() {
    const ReaderTheme& t = *m_theme;
    m_search->setFont(t.ui(14));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 19px;"
                       " padding: 0 6px; min-height: 36px; selection-background-color: %4; }"
                       "QLineEdit:focus { border: 1.5px solid %5; }")
            .arg(ReaderTheme::css(t.pal.surface), ReaderTheme::css(t.pal.ink), ReaderTheme::css(t.pal.border),
                 ReaderTheme::css(ReaderTheme::withAlpha(t.pal.accent, 0.3)),
                 ReaderTheme::css(ReaderTheme::withAlpha(t.pal.accent, 0.6))));
    QPalette sp = m_search->palette();
    sp.setColor(QPalette::PlaceholderText, ReaderTheme::withAlpha(t.pal.inkMuted, 0.8));
    m_search->setPalette(sp);
    // Only the box's first action is re-tinted with the search icon, and a box with no actions is
    // skipped.
    if (!m_search->actions().isEmpty())
        m_search->actions().first()->setIcon(makeIcon(Icon::search, t.pal.inkMuted));
    m_clear->setIcon(makeIcon(Icon::close, t.pal.inkMuted));
    styleThinScroll(m_eraScroll, t);
    m_list->setStyleSheet(
        QStringLiteral("QListView { background: transparent; outline: none; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(ReaderTheme::css(ReaderTheme::withAlpha(t.pal.inkMuted, 0.35))));
    // Emptying both cached keys makes the next refresh retranslate the chips and rebuild the
    // filter chips in the new theme.
    m_localeCode.clear();
    m_filterKey.clear();
    m_list->viewport()->update();
}

void NarrowLibraryView::rebuildFilterChips() {
    const HomeShellState& s = *m_state;
    const QString code = s._activeLocale.code;
    // The narrow chips show the value alone.
    QList<ActiveFilterChip> active;
    if (s._dynastyFilter)
        active.append({CategoryFilter::dynasty, I18nExtra::era(code, *s._dynastyFilter)});
    if (s._authorFilter)
        active.append({CategoryFilter::author, *s._authorFilter});
    if (s._themeFilter)
        active.append({CategoryFilter::theme, I18nExtra::theme(code, *s._themeFilter)});
    if (s._emotionFilter)
        active.append({CategoryFilter::emotion, I18nExtra::emotion(code, *s._emotionFilter)});
    // The key joins the locale code with each active filter's category number and label, so the
    // same filters in the same language skip the rebuild.
    QString key = code + QLatin1Char('|');
    for (const ActiveFilterChip& a : active)
        key += QString::number(int(a.which)) + a.label + QLatin1Char('|');
    if (key == m_filterKey)
        return;
    m_filterKey = key;
    static const FilterChipNames names{{"mobileFilterChip_dynasty", "mobileFilterChip_author",
                                        "mobileFilterChip_theme", "mobileFilterChip_emotion"},
                                       "mobileClearFiltersChip"};
    fillFilterChipRow(m_filterRow, m_filterFlow, m_theme, m_state, active, code, false, names);
}

void NarrowLibraryView::refresh() {
    const HomeShellState& s = *m_state;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    // Texts are reset only when the locale code differs from the one last applied.
    if (code != m_localeCode) {
        m_localeCode = code;
        retranslateLibrarySearch(m_search, m_scopeChips, loc);
        const QStringList& eras = eraFilterValues();
        // The era chips were built from eraFilterValues in the same order, so index i names the
        // same era in both.
        for (int i = 0; i < m_eraChips.size(); ++i)
            m_eraChips[i]->setText(I18nExtra::era(code, eras[i]));
    }
    // The box is not overwritten while it has focus, so state updates do not disturb typing.
    if (m_search->text() != s._searchText && !m_search->hasFocus())
        m_search->setText(s._searchText);
    m_clear->setVisible(!s._searchQuery.isEmpty());
    // A query of spaces alone shows the clear button but not the scope chips, since only the
    // trimmed query decides the scopes.
    m_scopeRow->setVisible(!s._searchQuery.trimmed().isEmpty());
    for (int i = 0; i < m_scopeChips.size(); ++i)
        m_scopeChips[i]->setSelected(searchScopes()[i] == s._searchScope);
    const QStringList& eras = eraFilterValues();
    for (int i = 0; i < m_eraChips.size(); ++i)
        m_eraChips[i]->setSelected(eras[i] == s._eraFilter);
    rebuildFilterChips();
    // The row is as tall as its chips, plus 10 px for the horizontal scroll bar when the chips are
    // wider than the viewport.
    m_eraScroll->setFixedHeight(m_eraScroll->widget()->sizeHint().height() +
                                (m_eraScroll->widget()->sizeHint().width() > m_eraScroll->width() ? 10 : 0));

    const bool reset = m_model->refresh();
    const qsizetype count = m_model->poems().size();
    // The selected index is clamped into the list: with 5 poems, index 9 gives row 4, and an empty
    // list gives -1.
    const int current = count ? std::clamp<int>(s._selectedIndex, 0, int(count) - 1) : -1;
    // Scrolling only after a reset or a move of the current row leaves the user's scroll position
    // alone on an ordinary refresh.
    if (reset || current != m_lastCurrentRow) {
        m_lastCurrentRow = current;
        if (current >= 0)
            scrollToRowOnceLaidOut(m_list, m_model->index(current));
        else
            m_list->scrollToTop();
    }
    // Repaints the rows so changes to the current and bookmark marks show even when the model did
    // not reset.
    m_list->viewport()->update();
}

} // namespace velmo
