#include "app/ui/desktop/desktop_layout.h"

#include "app/core/state/home_shell_state.h"
#include "app/ui/common/audio_controls.h"
#include "app/ui/common/logo_mark.h"
#include "app/ui/desktop/poem_card_view.h"
#include "app/ui/desktop/sidebar_view.h"
#include "app/ui/desktop/top_toolbar.h"
#include "app/ui/desktop/translation_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>
#include <iterator>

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
    // Both keep their place while hidden, as they are while the page comes into view.
    for (QWidget* pane : {static_cast<QWidget*>(m_card), static_cast<QWidget*>(m_translation)}) {
        QSizePolicy policy = pane->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        pane->setSizePolicy(policy);
    }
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

    m_details.setSingleShot(true);
    m_details.setInterval(kDetailsDelayMs);
    connect(&m_details, &QTimer::timeout, this, &DesktopLayout::refreshCard);
    m_column.setSingleShot(true);
    m_column.setInterval(kDetailsDelayMs);
    connect(&m_column, &QTimer::timeout, this, &DesktopLayout::fillColumn);
    m_reveal.setSingleShot(true);
    m_reveal.setInterval(kDetailsDelayMs);
    connect(&m_reveal, &QTimer::timeout, this, &DesktopLayout::revealNext);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_sidebar, &SidebarView::focusSearch);
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, [this] {
        // A button reached with Tab takes the key, as it would without the
        // shortcut: Space presses it rather than reading the poem.
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button && isAncestorOf(button) && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
        togglePoemReading();
    });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this);
    connect(previous, &QShortcut::activated, this, [this] { m_state->selectAdjacentPoem(-1); });
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
    connect(next, &QShortcut::activated, this, [this] { m_state->selectAdjacentPoem(1); });
}

void DesktopLayout::applyThemePart(int part) {
    switch (part) {
    case 0:
        m_sidebar->applyTheme();
        break;
    case 1:
        m_toolbar->applyTheme();
        break;
    case 2:
        m_card->applyTheme();
        break;
    default:
        m_translation->applyTheme();
        break;
    }
}

void DesktopLayout::useTheme(const ReaderTheme& wanted) {
    if (m_themedParts > 0 && wanted == m_theme)
        return;
    m_theme = wanted;
    m_themedParts = 0;
    m_themed = false;
}

void DesktopLayout::finishTheme() {
    while (m_themedParts < kThemeParts)
        applyThemePart(m_themedParts++);
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
    update();
    m_themed = true;
}

bool DesktopLayout::prepare() {
    if (isVisible())
        return false; // refresh() keeps the shown page up to date
    const LocaleItem& loc = m_state->localeToPrepare();
    LogoMark::preload(m_state->skin());
    useTheme(ReaderTheme::make(m_state->skin(), loc.code, loc.rtl));
    // The faces the page draws in open first, one step each: reading a face
    // and building it are the largest single costs of styling and drawing.
    if (m_warmedFaces >= 0) {
        if (m_sidebar->warmListFonts(m_warmedFaces))
            ++m_warmedFaces;
        else if (!m_card->warmPoemFonts(m_warmedPoemFaces++))
            m_warmedFaces = -1;
        return true;
    }
    if (!m_themed) {
        if (m_themedParts < kThemeParts)
            applyThemePart(m_themedParts++);
        else
            finishTheme();
        return true;
    }
    // Polishing a part styles all of its widgets, as showing the page would.
    QWidget* const parts[] = {m_sidebar, m_toolbar, m_card, m_translation, this};
    static_assert(std::size(parts) == kPolishedParts);
    if (m_polishedParts < int(std::size(parts))) {
        parts[m_polishedParts++]->ensurePolished();
        return true;
    }
    if (m_renderedParts == 0) {
        // Laid out at the size it will show at, so that the drawing below
        // reaches every widget the first frame draws.
        if (parentWidget())
            resize(parentWidget()->size());
        if (layout())
            layout()->activate();
        ++m_renderedParts;
        return true;
    }
    // Drawing each part once, off screen, fills the glyph caches and builds
    // what the parts keep between paints.
    // The list first, on its own: its rows hold most of the glyphs the
    // library draws, and drawn together with the rest they made one long step.
    QWidget* const drawn[] = {m_sidebar->listView(), m_sidebar, m_toolbar, m_card, m_translation};
    static_assert(std::size(drawn) == kDrawnParts);
    if (m_renderedParts <= int(std::size(drawn))) {
        QWidget* part = drawn[m_renderedParts - 1];
        ++m_renderedParts;
        if (!part->size().isEmpty()) {
            QImage scratch(part->size(), QImage::Format_ARGB32_Premultiplied);
            scratch.fill(Qt::transparent);
            part->render(&scratch);
        }
        return true;
    }
    return false;
}

bool DesktopLayout::prepared() const {
    return m_warmedFaces < 0 && m_themed && m_polishedParts == kPolishedParts && m_renderedParts > kDrawnParts;
}

void DesktopLayout::refresh(VelmoAppearanceMode mode) {
    const LocaleItem& loc = m_state->_activeLocale;
    useTheme(ReaderTheme::make(m_state->skin(), loc.code, loc.rtl));
    if (!m_themed)
        finishTheme();
    m_toolbar->setAppearanceMode(mode);
    m_toolbar->refresh();
    const bool newList = m_sidebar->refresh();
    if (!isVisible() && window()->isVisible()) {
        // The page comes into view (start-up has finished, or the window
        // widened). Shown and drawn all at once, its first frame is several
        // frames long; it comes in parts instead, a part per turn of the
        // event loop: the toolbar and the library's frame, then its list,
        // then the poem is filled, then its column, then each shown. Until
        // then those two are hidden, keeping their place.
        m_sidebar->listView()->setUpdatesEnabled(false);
        m_card->hide();
        m_translation->hide();
        m_revealNext = Reveal::list;
        m_reveal.start();
        return;
    }
    if (newList && isVisible()) {
        // A new list (a search, a filter) also brings a new first poem: the
        // poem card and then the translation column follow, each on a later
        // turn of the event loop, so that neither the list nor input arriving
        // meanwhile waits behind them, and each is laid out and drawn apart.
        m_column.stop(); // it follows the card again
        m_details.start();
        return;
    }
    // Changes that follow in the same turn (the first character inspected, a
    // row chosen) are shown with the poem, from the state as it is then.
    if (m_details.isActive() || m_revealNext == Reveal::list || m_revealNext == Reveal::details)
        return;
    if (m_column.isActive()) {
        // The column has its turn still to come (notes that came back for the
        // new poem, say): it shows the state as it is then.
        fillCard();
        return;
    }
    refreshDetails();
}

void DesktopLayout::revealNext() {
    switch (m_revealNext) {
    case Reveal::list:
        m_sidebar->listView()->setUpdatesEnabled(true);
        m_revealNext = Reveal::details;
        break;
    case Reveal::details:
        // From the state as it is now: changes since the page came into view included.
        fillCard();
        m_revealNext = Reveal::columnDetails;
        break;
    case Reveal::columnDetails:
        fillColumn();
        m_revealNext = Reveal::card;
        break;
    case Reveal::card:
        m_card->show();
        m_revealNext = Reveal::column;
        break;
    case Reveal::column:
        m_translation->show();
        m_revealNext = Reveal::done;
        Q_EMIT revealed();
        return;
    case Reveal::done:
        return;
    }
    m_reveal.start();
}

void DesktopLayout::refreshDetails() {
    m_column.stop();
    fillCard();
    fillColumn();
}

void DesktopLayout::refreshCard() {
    fillCard();
    m_column.start();
}

void DesktopLayout::fillCard() {
    m_card->refresh();
    m_card->refreshAudio();
}

void DesktopLayout::fillColumn() {
    m_translation->refresh();
    m_translation->refreshAudio();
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
