/*
 * Rebuilds a filter chip row. It empties the flow layout, deleting every old chip, then adds one
 * dense, selected, deletable chip per filter in force, whose delete button removes that filter
 * through the shared state. When the list is not empty, a clear-all action chip follows.
 */
#include "app/ui/common/filter_chips.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"

namespace velmo {

void fillFilterChipRow(QWidget* row, FlowLayout* flow, const ReaderTheme* theme, HomeShellState* state,
                       const QList<ActiveFilterChip>& active, const QString& localeCode, bool resetSelection,
                       const FilterChipNames& names) {
    // takeAt(0) returns null once the layout is empty, which ends the loop; each old chip widget
    // is deleted as well as its layout item.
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
        chip->setObjectName(QLatin1String(names.perCategory[int(a.which)]));
        chip->setToolTip(a.label);
        // The lambda runs long after this call returns, so it keeps its own copy of the category.
        const CategoryFilter which = a.which;
        QObject::connect(chip, &Chip::deleteClicked, row, [state, which, resetSelection] {
            state->_removeCategoryFilter(which, resetSelection);
        });
        flow->addWidget(chip);
        // A child added to a parent that is already shown stays hidden until shown.
        chip->show();
    }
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

} // namespace velmo
