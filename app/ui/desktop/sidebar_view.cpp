/*
 * Builds the desktop library column as one vertical stack (header, search box, scope row, era
 * chips, active-filter chips, the poem list or its empty note, and a footer) and mirrors
 * HomeShellState into it on each refresh(). Chips, list clicks and Enter each call one state
 * operation, and the next refresh() reads the result back. Up and Down only move a keyboard cursor
 * (m_cursorRow), which the delegate draws apart from the state's selected poem. Two cached keys,
 * m_localeCode and m_filterKey, let refresh() skip retranslating and rebuilding chips when nothing
 * changed. applyTheme() clears both keys so the following refresh() redoes that work.
 */
#include "app/ui/desktop/sidebar_view.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/services/service_settings.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/search_index.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/library_controls.h"
#include "app/ui/common/logo_mark.h"
#include "app/ui/common/poem_list_model.h"
#include "app/ui/common/reader_theme.h"
#include "app/ui/common/wrap_label.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmo {

namespace {
// Fixed width of the sidebar, passed to setFixedWidth below; the header text width derives from it
// as 284 − 28 − 8 − 44 − 12 = 192 px.
constexpr int kSidebarWidth = 284;
// What the header leaves the name and the count line beside the logo: the
// sidebar less its margins (14 each side), the header's (4), the logo (44)
// and the space after it (12).
constexpr int kHeaderTextWidth = kSidebarWidth - 2 * 14 - 2 * 4 - 44 - 12;
// Chip order follows this list: m_eraChips[i] is built from kEras[i], refresh() translates it by
// the same index and compares the raw label with the state's era filter, so reordering here
// reorders both together.
const QStringList kEras = {QStringLiteral("全部"),       QStringLiteral("夏商周"), QStringLiteral("秦汉"),
                           QStringLiteral("魏晋南北朝"), QStringLiteral("唐五代"), QStringLiteral("宋金"),
                           QStringLiteral("元"),         QStringLiteral("明"),     QStringLiteral("清"),
                           QStringLiteral("近现代")};
} // namespace

// Lays the widgets out top to bottom in one column; nothing reads the state here, so the labels
// stay empty until the first refresh() and applyTheme().
SidebarView::SidebarView(HomeShellState* state, const ReaderTheme* theme, QWidget* parent)
    : QWidget(parent), m_state(state), m_theme(theme) {
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kSidebarWidth);
    auto* col = new QVBoxLayout(this);
    // The 14 px side margins also appear in kHeaderTextWidth and in the footer hairline drawn by
    // paintEvent; change them together.
    col->setContentsMargins(14, 18, 14, 10);
    col->setSpacing(12);

    // Header: logo, app name, count.
    auto* header = new QHBoxLayout;
    // These margins and this spacing, with the 44 px logo, are the terms of kHeaderTextWidth; a
    // change here must be mirrored there or the elided texts will overflow or fall short.
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(12);
    m_logo = new LogoMark(theme, 44, this);
    m_logo->setObjectName(QStringLiteral("sidebarLogo"));
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    m_appName = new QLabel(this);
    m_appName->setObjectName(QStringLiteral("sidebarAppName"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("sidebarCount"));
    // Stretches above and below centre the name and count lines against the taller logo.
    names->addStretch(1);
    names->addWidget(m_appName);
    names->addWidget(m_count);
    names->addStretch(1);
    header->addWidget(m_logo);
    header->addLayout(names, 1);
    col->addLayout(header);

    // Search box.
    m_search = makeLibrarySearchBox(this, theme, m_state, QStringLiteral("searchBox"),
                                    QStringLiteral("searchClear"), &m_clear);
    col->addWidget(m_search);

    // Scope chips, only while a query is committed.
    m_scopeRow = makeScopeChipRow(this, theme, m_state, QStringLiteral("scopeChip_"), m_scopeChips);
    col->addWidget(m_scopeRow);

    // Era chips.
    auto* eraBox = new QWidget(this);
    auto* eraFlow = new FlowLayout(eraBox, 6, 6);
    for (const QString& era : kEras) {
        auto* chip = new Chip(theme, QString(), eraBox);
        chip->setDense(true);
        chip->setObjectName(QStringLiteral("eraChip_") + era);
        // The chip sends its raw era label, not the translated text, so the state compares against
        // kEras entries.
        connect(chip, &Chip::clicked, this, [this, era] { m_state->_setEraFilter(era); });
        eraFlow->addWidget(chip);
        m_eraChips << chip;
    }
    col->addWidget(eraBox);

    // Active category filters.
    m_filterRow = new QWidget(this);
    m_filterFlow = new FlowLayout(m_filterRow, 6, 6);
    col->addWidget(m_filterRow);

    // The list.
    m_model = new PoemListModel(state, this);
    m_delegate = new PoemListDelegate(theme, m_model, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("poemList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Lets the view size every row from one, which keeps a long list cheap to lay out.
    m_list->setUniformItemSizes(true);
    setUpLongList(m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list keeps no selection of its own; a click goes to the state through selectLibraryRow,
    // and the keyboard cursor is painted by the delegate.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& idx) { m_state->selectLibraryRow(idx.row()); });
    col->addWidget(m_list, 1);
    // Shares the list's stretch slot; refresh() shows exactly one of the two depending on whether
    // the model has rows.
    m_empty = new WrapLabel(this);
    m_empty->setObjectName(QStringLiteral("noPoemsFound"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(8, 18, 8, 0);
    m_empty->hide();
    col->addWidget(m_empty, 1);
    // The keyboard walks the list from the search box and from the list itself.
    m_list->setFocusPolicy(Qt::ClickFocus);
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);

    // Footer.
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("sidebarFooter"));
    m_footer->setContentsMargins(6, 8, 6, 0);
    col->addWidget(m_footer);
}

// Selecting the whole text makes the next keystroke replace the query instead of appending to it.
void SidebarView::focusSearch() {
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

// Repaints the translucent backing, the side divider and the footer hairline on every paint; no
// child draws these.
void SidebarView::paintEvent(QPaintEvent*) {
    const ReaderTheme& t = *m_theme;
    QPainter p(this);
    QColor fill = t.pal.surface;
    // The surface is more opaque (0.72) over a plain background than over a gradient (0.38), so
    // the gradient shows through the sidebar.
    fill.setAlphaF(t.pal.gradient.isEmpty() ? 0.72f : 0.38f);
    p.fillRect(rect(), fill);
    // The divider faces the workspace.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.fillRect(rtl ? QRect(0, 0, 1, height()) : QRect(width() - 1, 0, 1, height()), t.pal.border);
    // A hairline over the footer.
    const int y = m_footer->geometry().top();
    p.fillRect(QRect(14, y, width() - 28, 1), t.pal.border);
}

void SidebarView::applyTheme() {
    const ReaderTheme& t = *m_theme;
    m_appName->setFont(t.ui(17, QFont::Bold));
    m_count->setFont(t.ui(12, QFont::Medium));
    m_footer->setFont(t.ui(11.5));
    m_search->setFont(t.ui(14));
    // One palette is edited step by step: the footer and the empty note both take the muted colour
    // set just before them, so reordering these lines changes which colour each label gets.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, t.pal.ink);
    m_appName->setPalette(pal);
    pal.setColor(QPalette::WindowText, t.accentOn(t.sidebarBackground()));
    m_count->setPalette(pal);
    pal.setColor(QPalette::WindowText, t.mutedOn(t.sidebarBackground()));
    m_footer->setPalette(pal);
    m_empty->setPalette(pal);
    m_empty->setFont(t.ui(13.5));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 19px;"
                       " padding: 0 6px; min-height: 36px; selection-background-color: %4; }"
                       "QLineEdit:focus { border: 1.5px solid %5; }")
            .arg(ReaderTheme::css(t.pal.surfaceAlt), ReaderTheme::css(t.pal.ink),
                 ReaderTheme::css(t.pal.border), ReaderTheme::css(ReaderTheme::withAlpha(t.pal.accent, 0.3)),
                 ReaderTheme::css(ReaderTheme::withAlpha(t.pal.accent, 0.6))));
    QPalette sp = m_search->palette();
    sp.setColor(QPalette::PlaceholderText, t.mutedOn(t.pal.surfaceAlt));
    m_search->setPalette(sp);
    // If the search box carries actions, the first one takes the search icon in the new muted ink.
    const QList<QAction*> actions = m_search->actions();
    if (!actions.isEmpty())
        actions.first()->setIcon(makeIcon(Icon::search, t.pal.inkMuted));
    m_clear->setIcon(makeIcon(Icon::close, t.pal.inkMuted));
    m_list->setStyleSheet(
        QStringLiteral("QListView { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(ReaderTheme::css(ReaderTheme::withAlpha(t.pal.inkMuted, 0.35))));
    m_localeCode.clear(); // labels are re-set on the next refresh
    // Clearing the filter key too makes rebuildFilterChips() redraw the chips in the new theme
    // instead of returning early.
    m_filterKey.clear();
    m_list->viewport()->update();
    update();
}

// Rebuilds the active-filter row only when the localized labels changed; an unchanged key returns
// before any widget is touched.
void SidebarView::rebuildFilterChips() {
    const HomeShellState& s = *m_state;
    const QString code = s._activeLocale.code;
    QList<ActiveFilterChip> active;
    // Chips are collected in a fixed order (dynasty, author, theme, emotion), one per filter that
    // is set.
    if (s._dynastyFilter)
        active.append({CategoryFilter::dynasty, I18nExtra::t(code, QStringLiteral("dynasty")) +
                                                    QStringLiteral(": ") +
                                                    I18nExtra::era(code, *s._dynastyFilter)});
    if (s._authorFilter)
        active.append({CategoryFilter::author, I18nExtra::t(code, QStringLiteral("author")) +
                                                   QStringLiteral(": ") + *s._authorFilter});
    if (s._themeFilter)
        active.append({CategoryFilter::theme, I18nExtra::t(code, QStringLiteral("theme")) +
                                                  QStringLiteral(": ") +
                                                  I18nExtra::theme(code, *s._themeFilter)});
    if (s._emotionFilter)
        active.append({CategoryFilter::emotion, I18nExtra::t(code, QStringLiteral("emotion")) +
                                                    QStringLiteral(": ") +
                                                    I18nExtra::emotion(code, *s._emotionFilter)});
    // The key joins each label with a trailing '|', so it changes when a filter, its value or the
    // locale's wording changes. With no filters it is empty, so a row never filled is left as it
    // is.
    QString key;
    for (const ActiveFilterChip& a : active)
        key += a.label + QLatin1Char('|');
    if (key == m_filterKey)
        return;
    m_filterKey = key;
    // Object names are built once for the chip kinds and the clear chip and reused on each
    // rebuild.
    static const FilterChipNames names{
        {"filterChip_dynasty", "filterChip_author", "filterChip_theme", "filterChip_emotion"},
        "clearFiltersChip"};
    fillFilterChipRow(m_filterRow, m_filterFlow, m_theme, m_state, active, code, true, names);
}

// Syncs every part with the state in a fixed order: locale texts, header, search, chips, list,
// empty note, footer, then the scroll position. Returns whether the model reset its rows.
bool SidebarView::refresh() {
    const HomeShellState& s = *m_state;
    const LocaleItem& loc = s._activeLocale;
    const QString code = loc.code;
    // Retranslation runs only when the locale code changes; clearing m_filterKey forces the filter
    // chips to pick up the new wording too.
    if (code != m_localeCode) {
        m_localeCode = code;
        retranslateLibrarySearch(m_search, m_scopeChips, loc);
        for (int i = 0; i < m_eraChips.size(); ++i)
            m_eraChips[i]->setText(I18nExtra::era(code, kEras[i]));
        m_filterKey.clear();
    }
    // Elided to the 192 px beside the logo so a long app name ends in an ellipsis instead of
    // pushing the layout wider.
    m_appName->setText(
        QFontMetrics(m_appName->font()).elidedText(loc.appName, Qt::ElideRight, kHeaderTextWidth));
    // While a large corpus loads, its first poems are counted as "1000+".
    const QString countText = QString::number(s._poems.size()) +
                              (s._corpusIncomplete ? QStringLiteral("+ ") : QStringLiteral(" ")) +
                              I18nExtra::t(code, QStringLiteral("poemsCount"));
    // For example 1000 loaded poems of an incomplete corpus give "1000+ " followed by the
    // localized count word, then the sign-up note after " · ".
    const QString line =
        countText + QStringLiteral(" · ") + loc.t(QStringLiteral("noLoginBadge"), QStringLiteral("免注册"));
    // In the languages whose words do not fit the line, the sign-up note gives
    // way to the count (the tooltip keeps it); a label left to itself would
    // cut the line off at the sidebar's edge, mid-word.
    const QFontMetrics metrics(m_count->font());
    // When the full line is wider than 192 px, only the count is shown (itself elided if needed)
    // and the full line moves to the tooltip; when it fits, the tooltip is cleared.
    const bool fits = metrics.horizontalAdvance(line) <= kHeaderTextWidth;
    m_count->setText(fits ? line : metrics.elidedText(countText, Qt::ElideRight, kHeaderTextWidth));
    m_count->setToolTip(fits ? QString() : line);
    // The box is only overwritten while unfocused, so a refresh during typing never replaces what
    // the user is entering.
    if (m_search->text() != s._searchText && !m_search->hasFocus())
        m_search->setText(s._searchText);
    // The clear action follows the raw query while the scope row needs a non-blank one, so a query
    // of spaces shows the clear action but no scopes.
    m_clear->setVisible(!s._searchQuery.isEmpty());
    const bool hasQuery = !s._searchQuery.trimmed().isEmpty();
    m_scopeRow->setVisible(hasQuery);
    for (int i = 0; i < m_scopeChips.size(); ++i)
        m_scopeChips[i]->setSelected(searchScopes()[i] == s._searchScope);
    for (int i = 0; i < m_eraChips.size(); ++i)
        m_eraChips[i]->setSelected(kEras[i] == s._eraFilter);
    rebuildFilterChips();

    // A reset means a different list, so the view returns to the top and the keyboard cursor is
    // dropped.
    const bool reset = m_model->refresh();
    if (reset) {
        m_list->scrollToTop();
        setCursorRow(-1);
    }
    const bool empty = m_model->rowCount() == 0;
    m_empty->setText(I18nExtra::t(code, QStringLiteral("noPoemsFound")));
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    refreshFooter();
    const qsizetype count = m_model->poems().size();
    // The state's index is clamped into the list, e.g. index 50 with 20 rows gives 19; an empty
    // list gives −1, which scrollToCurrent() ignores.
    const int current = count ? std::clamp<int>(s._selectedIndex, 0, int(count) - 1) : -1;
    // Scrolls only when the current row moved or the list was reset, so other refreshes leave the
    // user's scroll position alone.
    if (current != m_lastCurrentRow || reset) {
        m_lastCurrentRow = current;
        scrollToCurrent();
    }
    return reset;
}

// Forwards to the delegate; the step and return value mean whatever PoemListDelegate::warmFonts
// defines.
bool SidebarView::warmListFonts(int step) const {
    return m_delegate->warmFonts(step);
}

// Called from refresh() and on its own; it reads the shown and total counts from the model and the
// state each time.
void SidebarView::refreshFooter() {
    const HomeShellState& s = *m_state;
    // The service's address, marked offline once a reading could not reach it.
    QString service = ServiceSettings::displayHost();
    if (s._tts.serviceUnreachable())
        service +=
            QStringLiteral(" · ") + I18nExtra::t(s._activeLocale.code, QStringLiteral("serviceOffline"));
    // Ends with the listed count over the corpus size, e.g. 12 of 300 while the corpus is still
    // loading reads "12/300+".
    m_footer->setText(service + QStringLiteral(" · ") + QString::number(m_model->poems().size()) +
                      QLatin1Char('/') + QString::number(s._poems.size()) +
                      (s._corpusIncomplete ? QStringLiteral("+") : QString()));
}

// Handles plain key presses from the search box and the list alike, so the arrows move the list
// cursor even while typing.
bool SidebarView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_search || watched == m_list) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so keypad arrows and Enter count as plain keys; any other
        // modifier passes the event on untouched.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return QWidget::eventFilter(watched, event); // Ctrl+Up/Down and friends belong to the window
        switch (key->key()) {
        case Qt::Key_Up:
            moveCursor(-1);
            return true;
        case Qt::Key_Down:
            moveCursor(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int rows = m_model->rowCount();
            // Enter opens the cursor row if one is set, else the state's current poem clamped into
            // the list; with no rows nothing opens.
            const int row = m_cursorRow >= 0 ? m_cursorRow
                                             : (rows ? std::clamp(m_state->_selectedIndex, 0, rows - 1) : -1);
            if (row >= 0 && row < rows) {
                m_state->selectLibraryRow(row);
                setCursorRow(-1);
            }
            // Enter is consumed even when there was no row to open, so it never reaches the search
            // box or window.
            return true;
        }
        case Qt::Key_Escape:
            // Escape clears a non-empty search only when pressed in the box; otherwise it falls
            // through to the default handling.
            if (watched == m_search && !m_search->text().isEmpty()) {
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

// Does nothing on an empty list; otherwise steps from the cursor, or from the clamped current poem
// when no cursor is set yet.
void SidebarView::moveCursor(int step) {
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int from = m_cursorRow >= 0 ? m_cursorRow : std::clamp(m_state->_selectedIndex, 0, rows - 1);
    // The first key press outlines the row it lands on, starting from the current poem.
    setCursorRow(std::clamp(from + step, 0, rows - 1));
    m_list->scrollTo(m_model->index(m_cursorRow), QAbstractItemView::EnsureVisible);
}

// Skips the repaint when the row is unchanged; the delegate keeps its own copy of the row to paint
// the outline.
void SidebarView::setCursorRow(int row) {
    if (row == m_cursorRow)
        return;
    m_cursorRow = row;
    m_delegate->setCursorRow(row);
    m_list->viewport()->update();
}

// −1 means an empty list, so there is nothing to scroll to.
void SidebarView::scrollToCurrent() {
    if (m_lastCurrentRow < 0)
        return;
    // Keeps the current row in sight when it moves by keyboard or filters,
    // without jumping when it is already shown.
    scrollToRowOnceLaidOut(m_list, m_model->index(m_lastCurrentRow));
}

} // namespace velmo
