/*
 * Helpers that build the library's search and filter controls and wire them straight to
 * HomeShellState. fillFilterChipRow rebuilds a filter row from nothing on each call, deleting the
 * chips it made before. makeLibrarySearchBox and makeScopeChipRow create their widgets once, with
 * signals that call the state's search methods; the scope chips get no text until
 * retranslateLibrarySearch runs. clearLibrarySearch is shared by the clear action and by any
 * caller that needs to empty the search.
 */
#include "app/ui/common/library_controls.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"
#include "app/ui/common/icons.h"
#include "app/ui/common/reader_theme.h"

#include <QAction>
#include <QLineEdit>

namespace velmo {

void fillFilterChipRow(QWidget* row, FlowLayout* flow, const ReaderTheme* theme, HomeShellState* state,
                       const QList<ActiveFilterChip>& active, const QString& localeCode, bool resetSelection,
                       const FilterChipNames& names) {
    // takeAt(0) returns null once the layout is empty, ending the loop; each chip widget is
    // deleted with its layout item, and deleting a null widget does nothing.
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    row->setVisible(!active.isEmpty());
    for (const ActiveFilterChip& a : active) {
        auto* chip = new Chip(theme, a.label, row);
        chip->setDense(true);
        chip->setSelected(true);
        chip->setDeletable(true);
        // Each CategoryFilter value must convert to 0 to 3, since it indexes the four per-category
        // names.
        chip->setObjectName(QLatin1String(names.perCategory[int(a.which)]));
        chip->setToolTip(a.label);
        // A copy of the filter is taken so the lambda keeps the value and not a reference into the
        // list being looped over.
        const CategoryFilter which = a.which;
        // With row as the context object, the connection ends when the row is destroyed; the chip
        // itself goes on the next refill.
        QObject::connect(chip, &Chip::deleteClicked, row, [state, which, resetSelection] {
            state->_removeCategoryFilter(which, resetSelection);
        });
        flow->addWidget(chip);
        chip->show();
    }
    // The clear-all chip is added only when at least one filter is in force, after the filter
    // chips.
    if (!active.isEmpty()) {
        auto* clear = new Chip(theme, I18nExtra::t(localeCode, QStringLiteral("clearFilters")), row);
        clear->setDense(true);
        clear->setKind(Chip::Kind::action);
        clear->setObjectName(QLatin1String(names.clearAll));
        QObject::connect(clear, &Chip::clicked, row, [state] { state->_clearCategoryFilters(); });
        flow->addWidget(clear);
        clear->show();
    }
}

const QStringList& searchScopes() {
    // The order must match the scope keys in retranslateLibrarySearch, which labels chips by
    // position.
    static const QStringList scopes = {QStringLiteral("all"), QStringLiteral("title"),
                                       QStringLiteral("author")};
    return scopes;
}

QLineEdit* makeLibrarySearchBox(QWidget* owner, const ReaderTheme* theme, HomeShellState* state,
                                const QString& boxName, const QString& clearName, QAction** clear) {
    auto* box = new QLineEdit(owner);
    box->setObjectName(boxName);
    // Qt's own clear button is turned off and a trailing action takes its place; that action
    // starts hidden.
    box->setClearButtonEnabled(false);
    box->addAction(makeIcon(Icon::search, theme->pal.inkMuted), QLineEdit::LeadingPosition);
    QAction* clearAction =
        box->addAction(makeIcon(Icon::close, theme->pal.inkMuted), QLineEdit::TrailingPosition);
    clearAction->setObjectName(clearName);
    clearAction->setVisible(false);
    // textEdited fires only for edits by the user, not for setText or clear, so a clear done in
    // code must report the empty search itself.
    QObject::connect(box, &QLineEdit::textEdited, owner,
                     [state](const QString& text) { state->_onSearchChanged(text); });
    QObject::connect(clearAction, &QAction::triggered, owner, [box, state] { clearLibrarySearch(box, state); });
    *clear = clearAction;
    return box;
}

void clearLibrarySearch(QLineEdit* box, HomeShellState* state) {
    box->clear();
    // box->clear() does not emit textEdited, so the empty search is sent to the state directly.
    state->_onSearchChanged(QString());
}

QWidget* makeScopeChipRow(QWidget* owner, const ReaderTheme* theme, HomeShellState* state,
                          const QString& chipNamePrefix, QList<Chip*>& chips) {
    auto* row = new QWidget(owner);
    auto* flow = new FlowLayout(row, 6, 6);
    for (const QString& scope : searchScopes()) {
        // Chips start with no label; retranslateLibrarySearch fills them in.
        auto* chip = new Chip(theme, QString(), row);
        chip->setDense(true);
        chip->setObjectName(chipNamePrefix + scope);
        // Each chip's lambda holds its own copy of the scope string.
        QObject::connect(chip, &Chip::clicked, owner, [state, scope] { state->_setSearchScope(scope); });
        flow->addWidget(chip);
        chips << chip;
    }
    return row;
}

void retranslateLibrarySearch(QLineEdit* box, const QList<Chip*>& scopeChips, const LocaleItem& locale) {
    box->setPlaceholderText(locale.t(QStringLiteral("searchHint"), QStringLiteral("搜索诗词...")));
    // Keys are in the order of searchScopes(); the bound of three leaves any further chips with
    // their text unchanged.
    static const char* scopeKeys[] = {"scopeAll", "scopeTitle", "scopeAuthor"};
    for (int i = 0; i < scopeChips.size() && i < 3; ++i)
        scopeChips[i]->setText(I18nExtra::t(locale.code, QLatin1String(scopeKeys[i])));
}

} // namespace velmo
