#include "app/ui/desktop/desktop_layout.h"

#include "app/core/state/home_shell_state.h"
#include "app/ui/common/audio_controls.h"
#include "app/ui/desktop/poem_card_view.h"
#include "app/ui/desktop/sidebar_view.h"
#include "app/ui/desktop/top_toolbar.h"
#include "app/ui/desktop/translation_panel.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace velmo {

DesktopLayout::DesktopLayout(HomeShellState* state, std::function<void(VelmoSkin)> onSkin,
                             std::function<void(VelmoAppearanceMode)> onAppearance, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("desktopLayout"));
    m_theme = ReaderTheme::make(state->skin(), state->_activeLocale.code, state->_activeLocale.rtl);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SidebarView(state, &m_theme, this);
    row->addWidget(m_sidebar);

    auto* workspace = new QWidget(this);
    workspace->setObjectName(QStringLiteral("workspace"));
    auto* col = new QVBoxLayout(workspace);
    col->setContentsMargins(24, 16, 24, 20);
    col->setSpacing(16);
    m_toolbar = new TopToolbar(state, &m_theme, std::move(onSkin), std::move(onAppearance), workspace);
    col->addWidget(m_toolbar);
    auto* panes = new QHBoxLayout;
    panes->setSpacing(18);
    m_card = new PoemCardView(state, &m_theme, workspace);
    m_translation = new TranslationColumn(state, &m_theme, workspace);
    panes->addWidget(m_card, 14);
    panes->addWidget(m_translation, 10);
    // At 900 px the 14:10 split leaves the column too narrow for the inspector's tile and buttons.
    m_translation->setMinimumWidth(250);
    col->addLayout(panes, 1);
    row->addWidget(workspace, 1);

    VelmoTtsService* tts = &state->_tts;
    connect(tts, &VelmoTtsService::stateChanged, this, &DesktopLayout::refreshAudio);
    connect(tts, &VelmoTtsService::scopeChanged, this, &DesktopLayout::refreshAudio);
    connect(tts, &VelmoTtsService::progressChanged, this, &DesktopLayout::refreshAudio);
    connect(tts, &VelmoTtsService::highlightChanged, this, &DesktopLayout::onHighlight);
    connect(tts, &VelmoTtsService::serviceUnreachableChanged, this, [this] {
        refreshAudio();
        m_sidebar->refreshFooter();
    });

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_sidebar, &SidebarView::focusSearch);
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, &DesktopLayout::togglePoemReading);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this);
    connect(previous, &QShortcut::activated, this, [this] { m_state->selectAdjacentPoem(-1); });
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
    connect(next, &QShortcut::activated, this, [this] { m_state->selectAdjacentPoem(1); });
}

void DesktopLayout::applyTheme() {
    m_sidebar->applyTheme();
    m_toolbar->applyTheme();
    m_card->applyTheme();
    m_translation->applyTheme();
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
    update();
}

void DesktopLayout::refresh(VelmoAppearanceMode mode) {
    const LocaleItem& loc = m_state->_activeLocale;
    const ReaderTheme wanted = ReaderTheme::make(m_state->skin(), loc.code, loc.rtl);
    if (!m_themed || !(wanted == m_theme)) {
        m_theme = wanted;
        m_themed = true;
        applyTheme();
    }
    m_toolbar->setAppearanceMode(mode);
    m_toolbar->refresh();
    m_sidebar->refresh();
    m_card->refresh();
    m_translation->refresh();
    refreshAudio();
}

void DesktopLayout::refreshAudio() {
    m_card->refreshAudio();
    m_translation->refreshAudio();
}

void DesktopLayout::onHighlight() {
    const auto highlight = m_state->_tts.highlight();
    m_card->onHighlight(highlight);
    m_translation->onHighlight(highlight);
}

void DesktopLayout::togglePoemReading() {
    m_card->readControl()->trigger();
}

} // namespace velmo
