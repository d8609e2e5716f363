/*
 * Builds the four category chips under a poem and later labels them. addPoemTagChips creates one
 * Chip per category in era, poet, theme, mood order, and setPoemTagChipTexts labels chips by the
 * same positions, so it must be given the list in that order.
 */
#include "app/ui/common/poem_tag_chips.h"

#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/poem_texts.h"
#include "app/ui/common/controls.h"
#include "app/ui/common/flow_layout.h"

namespace velmo {

namespace {

// Position i here pairs with names[i], and with keys[i] and values[i] in setPoemTagChipTexts.
constexpr std::array<CategoryFilter, 4> kTagCategories = {CategoryFilter::dynasty, CategoryFilter::author,
                                                          CategoryFilter::theme, CategoryFilter::emotion};

} // namespace

QList<Chip*> addPoemTagChips(QWidget* parent, FlowLayout* flow, const ReaderTheme* theme,
                             HomeShellState* state, const std::array<const char*, 4>& names,
                             bool narrowLayout) {
    QList<Chip*> chips;
    for (size_t i = 0; i < kTagCategories.size(); ++i) {
        auto* chip = new Chip(theme, QString(), parent);
        chip->setObjectName(QLatin1String(names[i]));
        const CategoryFilter which = kTagCategories[i];
        // The current poem is read at tap time, so each chip filters by whatever poem is shown;
        // with no current poem a tap does nothing.
        QObject::connect(chip, &Chip::clicked, chip, [state, which, narrowLayout] {
            if (const auto poem = state->currentPoem())
                state->_filterByPoemTag(which, *poem, narrowLayout);
        });
        flow->addWidget(chip);
        chips << chip;
    }
    return chips;
}

void setPoemTagChipTexts(const QList<Chip*>& chips, const QString& localeCode, const Poem& poem,
                         const PoemTexts& texts) {
    const QString values[] = {I18nExtra::era(localeCode, poem.dynastySc), texts.author, texts.theme,
                              texts.emotion};
    static const char* keys[] = {"dynasty", "author", "theme", "emotion"};
    // Chips beyond the fourth are left untouched, and a shorter list labels only the chips it has.
    for (qsizetype i = 0; i < chips.size() && i < 4; ++i) {
        chips[i]->setText(I18nExtra::t(localeCode, QLatin1String(keys[i])) + QStringLiteral("·") + values[i]);
        chips[i]->setToolTip(chips[i]->text());
        // The new text changes the chip's width, so its size is recomputed for the flow layout.
        chips[i]->refreshGeometry();
    }
}

} // namespace velmo
