/*
 * Shows a bottom sheet where the reader picks the app language from a searchable list.
 * `_showLanguagePickerSheet` finds the overlay host and either raises an open sheet or builds a
 * new one. The constructor puts a search field and a list on a `SheetPanel` and fills the list
 * through `refilter`. Each text change rebuilds the `LanguagePickerModel` from `HomeShellState`
 * and picks the current row. Keys pressed in the search field move that row. A click or Enter goes
 * to `chooseRow`, which updates the state, calls `onChanged` and dismisses the sheet. The panel
 * and the row delegate both paint with the sheet's own `m_theme`.
 */
#include "app/ui/sheets/language_picker_sheet.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/locale_picker.h"
#include "app/ui/common/icons.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

// Row height in logical pixels before the theme scale. The page keys also use it unscaled.
constexpr int kRowHeight = 54;
// The panel is never wider than this and is centred horizontally.
constexpr int kMaxSheetWidth = 640;
// Fraction of the host's height that the panel takes.
constexpr double kSheetHeight = 0.72;

// Custom roles start above `Qt::UserRole` so they never clash with Qt's own roles. The delegate
// reads rows only through these roles.
enum Role { followRole = Qt::UserRole + 1, flagRole, subtitleRole, markedRole, codeRole, rtlRole };

// The hint of the search field. The catalogue's own "searchHint" text asks
// for poems, which would send readers the wrong way here.
QString searchHint(const QString& code) {
    // "zh-CN" gets one Chinese hint, any other code starting with "zh" gets the other, and every
    // other code gets the English text.
    if (code == QLatin1String("zh-CN"))
        return QStringLiteral("搜索语言...");
    if (code.startsWith(QLatin1String("zh")))
        return QStringLiteral("搜尋語言...");
    return QStringLiteral("Search language...");
}

// The sheet's surface: rounded at the top, with the drag handle.
class SheetPanel : public QWidget {
public:
    // `theme` points at the sheet's `m_theme`, which lives as long as the sheet that parents this
    // panel.
    SheetPanel(const ReaderTheme* theme, QWidget* parent) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("languagePickerPanel"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = 24;
        QPainterPath path;
        // The box reaches `r` past the bottom edge, so only the top corners show rounded. For a
        // 400×300 panel the path is 400×324, and its lower corners fall outside the widget.
        const QRectF box = QRectF(rect()).adjusted(0, 0, 0, r);
        path.addRoundedRect(box, r, r);
        p.fillPath(path, m_theme->pal.surface);
        p.setPen(Qt::NoPen);
        p.setBrush(m_theme->pal.border);
        // Drag handle: a 36×4 pill, centred horizontally and 10 px below the top.
        p.drawRoundedRect(QRectF(width() / 2.0 - 18, 10, 36, 4), 2, 2);
    }

private:
    const ReaderTheme* m_theme;
};

} // namespace

// The rows of the picker for the current search text.
class LanguagePickerModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A row is either the single "follow system" row (`follow` true, `item` left empty) or one
    // locale.
    struct Row {
        bool follow = false;
        LocaleItem item;
    };

    // Rebuilds every row between `beginResetModel` and `endResetModel`, so views drop old indexes.
    // The follow flag, the active code and the follow-row text are copied here, so `data()` never
    // reads the state. The follow row comes first when `followSystemRowShown` allows it, then the
    // locales in `filterLocales` order.
    void reset(const HomeShellState& state, const QString& query) {
        beginResetModel();
        m_rows.clear();
        m_follow = state._followSystemLocale;
        m_activeCode = state._activeLocale.code;
        m_followText = I18nExtra::s(m_activeCode, QStringLiteral("followSystem"));
        if (followSystemRowShown(query))
            m_rows.append(Row{true, {}});
        for (const LocaleItem& item : filterLocales(state._locales, query))
            m_rows.append(Row{false, item});
        endResetModel();
    }

    // Callers check `i` against `rowCount` first; `at()` expects it in range.
    const Row& row(int i) const { return m_rows.at(i); }
    // The row that shows the current choice, if it is listed.
    int markedRow() const {
        // Scans with `markedRole`, so it agrees with the check the delegate paints. Returns -1
        // when the current choice is not among the filtered rows.
        for (int i = 0; i < m_rows.size(); ++i)
            if (data(index(i), markedRole).toBool())
                return i;
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: any valid parent has no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Row& r = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return r.follow ? m_followText : r.item.nativeName;
        case followRole:
            return r.follow;
        case flagRole:
            return r.follow ? QString() : ReaderTheme::flagText(r.item.flag);
        case subtitleRole:
            return r.follow ? QString() : r.item.appName;
        case markedRole:
            // The follow row is marked while the system language is followed. A locale row is
            // marked only when it is not followed and its code is the active one, so the follow
            // row and locale rows are never marked together.
            return r.follow ? m_follow : (!m_follow && r.item.code == m_activeCode);
        case codeRole:
            return r.follow ? QString() : r.item.code;
        case rtlRole:
            return !r.follow && r.item.rtl;
        case Qt::AccessibleTextRole:
            // The spoken label joins the native name and the app-language name with a comma.
            return r.follow ? m_followText : r.item.nativeName + QStringLiteral(", ") + r.item.appName;
        default:
            return {};
        }
    }

private:
    QList<Row> m_rows;
    // Overwritten on every reset.
    bool m_follow = true;
    QString m_activeCode;
    QString m_followText;
};

namespace {

class LanguageRowDelegate : public QStyledItemDelegate {
public:
    LanguageRowDelegate(const ReaderTheme* theme, QObject* parent)
        : QStyledItemDelegate(parent), m_theme(theme) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The height scales with the theme, e.g. 54 × 1.25 = 67.5, rounded to 68. The 200 width is
        // only a hint.
        return QSize(200, int(std::round(kRowHeight * m_theme->scale)));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ReaderTheme& t = *m_theme;
        const Qt::LayoutDirection dir = option.direction;
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setLayoutDirection(dir);
        // The highlight is inset 6 px at the sides and 2 px at top and bottom, so neighbouring
        // highlights never touch.
        const QRectF bg = QRectF(r).adjusted(6, 2, -6, -2);
        // The selected (current) state wins over hover.
        if (option.state & QStyle::State_Selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(ReaderTheme::withAlpha(t.pal.accent, 0.10));
            p->drawRoundedRect(bg, 12, 12);
        } else if (option.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(t.hoverFill());
            p->drawRoundedRect(bg, 12, 12);
        }

        const bool follow = index.data(followRole).toBool();
        const bool marked = index.data(markedRole).toBool();
        // Mirrors left-to-right rectangles inside `r` for right-to-left rows, so the leading
        // column and the check swap sides.
        auto visual = [&](const QRect& ltr) { return QStyle::visualRect(dir, r, ltr); };
        // A 56 px leading column holds the globe or flag. The check sits in 28 px starting 40 px
        // from the trailing edge, and the text gets the width minus 56 and 48.
        const int lead = 56;
        const QRect leading = visual(QRect(r.left() + 12, r.top(), lead - 12, r.height()));
        const QRect check = visual(QRect(r.right() - 40, r.top(), 28, r.height()));
        const QRect text = visual(QRect(r.left() + lead, r.top(), r.width() - lead - 48, r.height()));

        if (follow) {
            paintIcon(*p, Icon::globe, QRectF(leading.center().x() - 11, leading.center().y() - 11, 22, 22),
                      t.pal.accent);
            p->setFont(t.ui(15, marked ? QFont::Bold : QFont::Normal));
            p->setPen(marked ? t.pal.accent : t.pal.ink);
            const QString s = index.data(Qt::DisplayRole).toString();
            p->drawText(text, Qt::AlignVCenter | Qt::AlignLeading,
                        p->fontMetrics().elidedText(s, Qt::ElideRight, text.width()));
        } else {
            // Each language's name in the fonts of its own script.
            const QString code = index.data(codeRole).toString();
            // A theme built for the row's own code and direction gives the title the fonts of that
            // language's script. Everything else uses the sheet's theme `t`.
            const ReaderTheme own = ReaderTheme::make(t.skin, code, index.data(rtlRole).toBool());
            p->setFont(t.ui(15, QFont::Bold));
            p->setPen(t.pal.accent);
            p->drawText(leading, Qt::AlignCenter, index.data(flagRole).toString());
            const QFont titleFont = own.ui(15, marked ? QFont::Bold : QFont::DemiBold);
            const QFont subFont = t.ui(12.5);
            const QFontMetrics tf(titleFont), sf(subFont);
            // Scripts with tall stacks (Myanmar, Devanagari) report very tall
            // lines; laying out by a Latin line keeps every row's text centred.
            const int titleH = std::min(tf.height(), QFontMetrics(t.ui(15)).height() + 4);
            // Title, a 1 px gap, then the subtitle, centred as one block. With a row of 68, a
            // title of 22 and a subtitle of 17, the block is 40 and starts 14 below the row's top.
            const int block = titleH + sf.height() + 1;
            const int top = r.top() + (r.height() - block) / 2;
            QRect titleRect(text.left(), top, text.width(), titleH);
            QRect subRect(text.left(), top + titleH + 1, text.width(), sf.height());
            p->setFont(titleFont);
            p->setPen(marked ? t.pal.accent : t.pal.ink);
            p->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeading,
                        tf.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
            p->setFont(subFont);
            p->setPen(t.pal.inkMuted);
            p->drawText(subRect, Qt::AlignVCenter | Qt::AlignLeading,
                        sf.elidedText(index.data(subtitleRole).toString(), Qt::ElideRight, text.width()));
        }
        // Only the marked row gets the check icon.
        if (marked)
            paintIcon(*p, Icon::check, QRectF(check.center().x() - 10, check.center().y() - 10, 20, 20),
                      t.pal.accent);
        // Undoes the font, pen and direction changes, so the next row starts from the view's
        // painter state.
        p->restore();
    }

private:
    const ReaderTheme* m_theme;
};

} // namespace

LanguagePickerSheet* LanguagePickerSheet::_showLanguagePickerSheet(QWidget* from, HomeShellState& state,
                                                                   std::function<void()> onChanged) {
    // With no host or no locales there is nothing to show, so it returns null.
    QWidget* host = ModalOverlay::hostFor(from);
    if (!host || state._locales.isEmpty())
        return nullptr;
    // One picker per host: an open one is brought forward and given focus instead of opening a
    // second.
    if (auto* open = ModalOverlay::openOn<LanguagePickerSheet>(host)) {
        open->raise();
        open->m_search->setFocus();
        return open;
    }
    auto* sheet = new LanguagePickerSheet(host, state, std::move(onChanged));
    sheet->open();
    // The list has its size now: show the current choice in the middle.
    sheet->m_panel->layout()->activate();
    sheet->m_list->scrollTo(sheet->m_list->currentIndex(), QAbstractItemView::PositionAtCenter);
    return sheet;
}

LanguagePickerSheet::LanguagePickerSheet(QWidget* host, HomeShellState& state,
                                         std::function<void()> onChanged)
    : ModalOverlay(host), m_state(state), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("languagePicker"));
    const LocaleItem& loc = state._activeLocale;
    // The sheet takes the active locale's script and direction.
    m_theme = ReaderTheme::make(state.skin(), loc.code, loc.rtl);

    // Panel and delegate hold `&m_theme`; it is a member, so the pointer stays valid as long as
    // the sheet.
    m_panel = new SheetPanel(&m_theme, this);
    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(16, 26, 16, 0);
    col->setSpacing(10);

    m_search = new QLineEdit(m_panel);
    m_search->setObjectName(QStringLiteral("languageSearch"));
    m_search->setClearButtonEnabled(true);
    // Lets `eventFilter` take arrow, page and Enter keys from the search field.
    m_search->installEventFilter(this);
    col->addWidget(m_search);

    m_model = new LanguagePickerModel(this);
    m_list = new QListView(m_panel);
    m_list->setObjectName(QStringLiteral("languageList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LanguageRowDelegate(&m_theme, m_list));
    // Every row has the same height, so the view need not ask each row for its size.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // Needed for the hover fill, which depends on `State_MouseOver`.
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The keyboard stays in the search field; the list follows it.
    m_list->setFocusPolicy(Qt::NoFocus);
    col->addWidget(m_list, 1);

    // Every edit rebuilds the rows and picks a current row again.
    connect(m_search, &QLineEdit::textChanged, this, &LanguagePickerSheet::refilter);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });

    applyTheme();
    // Runs last, after the theme is set, to fill the list for an empty query.
    refilter();
}

void LanguagePickerSheet::applyTheme() {
    const VelmoPalette& pal = m_theme.pal;
    m_search->setFont(m_theme.ui(14.5));
    m_search->setPlaceholderText(searchHint(m_state._activeLocale.code));
    m_search->addAction(makeIcon(Icon::search, pal.inkMuted), QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(int(44 * m_theme.scale));
    // The focus border is thicker and uses the accent at 60 %; selected text uses the accent at 30
    // %.
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid transparent;"
                       " border-radius: 14px; padding: 0 10px; selection-background-color: %3; }"
                       "QLineEdit:focus { border: 1.5px solid %4; }")
            .arg(ReaderTheme::css(pal.surfaceAlt), ReaderTheme::css(pal.ink),
                 ReaderTheme::css(ReaderTheme::withAlpha(pal.accent, 0.3)),
                 ReaderTheme::css(ReaderTheme::withAlpha(pal.accent, 0.6))));
    m_list->setStyleSheet(
        QStringLiteral("QListView { background: transparent; border: none; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 30px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(ReaderTheme::css(pal.border)));
    // A transparent base lets the panel's painted surface show behind the rows.
    QPalette lp = m_list->palette();
    lp.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(lp);
}

void LanguagePickerSheet::refilter() {
    m_model->reset(m_state, m_search->text());
    if (m_model->rowCount() == 0)
        return;
    // Nothing typed: start at the current choice. Typed: at the best (first) match.
    int row = m_search->text().trimmed().isEmpty() ? m_model->markedRow() : 0;
    // -1 means no listed row is marked, so the first row is used.
    if (row < 0)
        row = 0;
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// With no current row `at` is -1, so a step of 1 lands on row 0. Clamping keeps steps at the ends,
// e.g. n = 5, at = 3, step 10 gives 4.
void LanguagePickerSheet::moveCurrent(int step) {
    const int n = m_model->rowCount();
    if (n == 0)
        return;
    const int at = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    const int row = std::clamp(at + step, 0, n - 1);
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

// `m_chosen` lets only the first choice through, even on a repeated click or Enter while closing.
void LanguagePickerSheet::chooseRow(int row) {
    if (m_chosen || isClosing() || row < 0 || row >= m_model->rowCount())
        return;
    m_chosen = true;
    // Copied by value, so the row stays intact even if the state calls reset the model.
    const LanguagePickerModel::Row choice = m_model->row(row);
    if (choice.follow)
        m_state._followSystemLanguage();
    else
        m_state._switchLocale(choice.item, false);
    // Runs after the state has changed and before the sheet closes.
    if (m_onChanged)
        m_onChanged();
    dismiss();
}

bool LanguagePickerSheet::eventFilter(QObject* watched, QEvent* e) {
    // Only key presses in the search field are handled here; everything else goes to the base
    // class.
    if (watched == m_search && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
        case Qt::Key_Down:
            moveCurrent(1);
            return true;
        case Qt::Key_Up:
            moveCurrent(-1);
            return true;
        case Qt::Key_PageDown:
            // The page step is the viewport height over the unscaled row height, at least 1. For a
            // 400 px viewport that is 7 rows.
            moveCurrent(std::max(1, m_list->viewport()->height() / kRowHeight));
            return true;
        case Qt::Key_PageUp:
            moveCurrent(-std::max(1, m_list->viewport()->height() / kRowHeight));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_list->currentIndex().isValid())
                chooseRow(m_list->currentIndex().row());
            // Enter is consumed even with no current row.
            return true;
        default:
            break;
        }
    }
    return ModalOverlay::eventFilter(watched, e);
}

QRect LanguagePickerSheet::panelRect() const {
    // The fully shown position.
    return panelRectAt(1.0);
}

// `t` slides the panel up from below: at t = 0 it starts at the bottom edge, at t = 1 it sits
// fully shown. For an 800 px high, 1000 px wide host: w = 640, h = 576, x = 180, and y runs from
// 800 down to 224.
QRect LanguagePickerSheet::panelRectAt(double t) const {
    const int w = std::min(width(), kMaxSheetWidth);
    const int h = int(std::round(height() * kSheetHeight));
    const int y = height() - int(std::round(h * t));
    return QRect((width() - w) / 2, y, w, h);
}

QWidget* LanguagePickerSheet::initialFocus() const {
    // Focus starts in the search field, so typing filters at once.
    return m_search;
}

} // namespace velmo
