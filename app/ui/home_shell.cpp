#include "app/ui/home_shell.h"

#include "app/ui/common/loading_indicator.h"
#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/mini/mini_poetry_window.h"
#include "app/ui/narrow/narrow_shell.h"
#include "app/ui/share/share_card_dialog.h"
#include "app/ui/sheets/language_picker_sheet.h"
#include "app/ui/sheets/settings_dialog.h"
#include "app/ui/sheets/settings_page.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace velmo {

namespace {} // namespace

HomeShell::HomeShell(VelmoSkin skin, VelmoAppearanceMode mode, SkinCallback onSkinChanged,
                     AppearanceCallback onAppearanceChanged, QWidget* parent)
    : QWidget(parent), m_state(new HomeShellState(skin, this)), m_mode(mode),
      m_onSkinChanged(std::move(onSkinChanged)), m_onAppearanceChanged(std::move(onAppearanceChanged)) {
    setObjectName(QStringLiteral("homeShell"));
    // paintEvent covers every pixel with an opaque skin background, so the
    // window need not fill its own background under the shell first (a
    // whole-window fill on each full repaint, the first frame's included).
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_stack = new QStackedLayout(this);
    m_stack->setSizeConstraint(QLayout::SetNoConstraint);

    m_loadingPage = new QWidget(this);
    auto* lp = new QVBoxLayout(m_loadingPage);
    m_spinner = new LoadingIndicator(m_loadingPage);
    lp->addStretch(1);
    lp->addWidget(m_spinner, 0, Qt::AlignCenter);
    lp->addStretch(1);

    m_errorPage = new QWidget(this);
    m_errorPage->setObjectName(QStringLiteral("startupError"));
    auto* ep = new QVBoxLayout(m_errorPage);
    ep->setContentsMargins(64, 64, 64, 64);
    auto* heading = new QLabel(QStringLiteral("青吟阁无法启动 · Velmo could not start"), m_errorPage);
    heading->setObjectName(QStringLiteral("startupErrorHeading"));
    heading->setAlignment(Qt::AlignCenter);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("startupErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ep->addStretch(1);
    ep->addWidget(heading);
    ep->addSpacing(16);
    ep->addWidget(m_errorText);
    ep->addStretch(1);

    m_desktop = new DesktopLayout(
        m_state,
        [this](VelmoSkin s) {
            if (m_onSkinChanged)
                m_onSkinChanged(s);
        },
        [this](VelmoAppearanceMode m) {
            if (m_onAppearanceChanged)
                m_onAppearanceChanged(m);
        },
        this);
    m_narrow = new NarrowShell(m_state, this);
    // The narrow layout's settings tab hosts the same page as the desktop dialog.
    m_narrow->setSettingsPageFactory([this](QWidget* parent) {
        auto* page = new SettingsPage(*m_state, m_state->skin(), m_mode, m_onSkinChanged,
                                      m_onAppearanceChanged, parent);
        m_narrowSettings = page;
        return page;
    });
    connect(m_narrow, &NarrowShell::languagePickerRequested, this,
            [this] { LanguagePickerSheet::_showLanguagePickerSheet(this, *m_state); });
    connect(m_narrow, &NarrowShell::shareRequested, this, [this] { showShareDialog(); });
    for (QWidget* w :
         {m_loadingPage, m_errorPage, static_cast<QWidget*>(m_desktop), static_cast<QWidget*>(m_narrow)})
        m_stack->addWidget(w);
    m_mini = new MiniPoetryWindow(*m_state, this);
    m_stack->addWidget(m_mini);

    m_prepareStep.setSingleShot(true);
    m_prepareStep.setInterval(0);
    connect(&m_prepareStep, &QTimer::timeout, this, &HomeShell::prepareWhileLoading);
    m_leaveLoading.setSingleShot(true);
    m_leaveLoading.setInterval(1);
    connect(&m_leaveLoading, &QTimer::timeout, this, [this] {
        m_leaveLoadingPending = false;
        m_leavingLoading = true;
        render();
        m_leavingLoading = false;
        sayLoadedOnceDrawn(); // the window may have narrowed meanwhile
    });

    connect(m_state, &HomeShellState::changed, this, &HomeShell::render);
    connect(m_state, &HomeShellState::loaded, this, [this] {
        m_loadedUnsaid = true;
        sayLoadedOnceDrawn();
    });
    connect(m_desktop, &DesktopLayout::revealed, this, &HomeShell::sayLoadedOnceDrawn);
    connect(m_state, &HomeShellState::shareRequested, this, [this] { showShareDialog(); });
    connect(m_state, &HomeShellState::settingsRequested, this, &HomeShell::_showSettingsDialog);
    render();
}

HomeShell::~HomeShell() {
    m_state->dispose();
}

void HomeShell::start() {
    if (m_started)
        return;
    m_started = true;
    // The page is prepared in the language it will open in, once that is known.
    connect(m_state, &HomeShellState::upcomingLocaleKnown, this, &HomeShell::prepareWhileLoading,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_state->_loadData();
}

void HomeShell::prepareWhileLoading() {
    // The corpus loads on workers while the UI thread mostly waits: the page
    // the loaded screen opens on is styled and polished meanwhile, a part per
    // turn of the event loop, which leaves the first frame after loading its
    // contents alone to lay out. A load that finishes first waits for the
    // steps still to come: left to the turn that shows the page, they would
    // make it several frames long.
    const bool loadingPageShown = m_state->_loading || m_stack->currentWidget() == m_loadingPage;
    m_preparing = loadingPageShown && !m_state->_loadError && !m_state->_miniMode &&
                  width() >= kDesktopMinWidth && m_desktop->prepare();
    if (m_preparing) {
        // A timer rather than a posted call: posted calls run back to back, and
        // input, paints and the spinner need their turn between the steps. A
        // zero timer fires once those are done, without waiting out a clock.
        m_prepareStep.start();
        return;
    }
    if (m_leaveLoadingPending)
        leaveLoadingPageNextTurn();
}

void HomeShell::leaveLoadingPageNextTurn() {
    // The turn that finished loading (or preparing) has done its share of the
    // work; the page, shown and drawn, is the next one's (a millisecond on,
    // like the turns that then bring it into view).
    m_leaveLoadingPending = true;
    m_leaveLoading.start();
}

ShareCardDialog* HomeShell::showShareDialog() {
    const HomeShellState& s = *m_state;
    const std::optional<Poem> poem = s.currentPoem();
    if (s._loading || !poem)
        return nullptr;
    ShareCardInputs in;
    in.poem = *poem;
    in.locale = s._activeLocale;
    in.lexicon = s._lexicon;
    in.skin = s.skin();
    in.showPhonetic = s._showPhonetic;
    in.showCangjie = s._showCangjie;
    in.useQuick = s._useQuick;
    in.cachedNotes = [this](const QString& slug, const QString& code) {
        return m_state->notesService().getCachedSync(slug, code);
    };
    auto* dialog = new ShareCardDialog(std::move(in), window()->width() < 600, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void HomeShell::setParameters(VelmoSkin skin, VelmoAppearanceMode mode) {
    m_mode = mode;
    m_state->setSkin(skin);
    if (auto* dialog = ModalOverlay::openOn<SettingsDialog>(this))
        dialog->setParameters(skin, mode);
    if (m_narrowSettings)
        m_narrowSettings->setParameters(skin, mode);
    render();
}

void HomeShell::_showSettingsDialog() {
    if (m_state->_loading || m_state->_loadError)
        return;
    SettingsDialog::open(
        *this, m_state->skin(), m_mode,
        [this](VelmoSkin s) {
            if (m_onSkinChanged)
                m_onSkinChanged(s);
        },
        [this](VelmoAppearanceMode m) {
            if (m_onAppearanceChanged)
                m_onAppearanceChanged(m);
        });
}

bool HomeShell::openOverlay(const QString& name) {
    if (name == QLatin1String("settings")) {
        _showSettingsDialog();
        return true;
    }
    if (name == QLatin1String("languages")) {
        LanguagePickerSheet::_showLanguagePickerSheet(this, *m_state);
        return true;
    }
    if (name == QLatin1String("share"))
        return showShareDialog() != nullptr;
    return false;
}

void HomeShell::sayLoadedOnceDrawn() {
    // The desktop page comes into view in parts: the screen counts as loaded
    // once it is drawn whole.
    if (!m_loadedUnsaid || m_leaveLoadingPending || m_desktop->revealing())
        return;
    m_loadedUnsaid = false;
    Q_EMIT loaded();
}

void HomeShell::render() {
    const VelmoPalette& pal = paletteFor(m_state->skin());
    m_spinner->setColor(pal.accent);
    m_layout = m_state->layoutFor(width());
    setLayoutDirection(m_state->_activeLocale.rtl && !m_state->_loading ? Qt::RightToLeft : Qt::LeftToRight);
    switch (m_layout) {
    case ShellLayout::loading:
        m_stack->setCurrentWidget(m_loadingPage);
        break;
    case ShellLayout::failed:
        m_errorPage->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-size: 15px; } #startupErrorHeading "
                           "{ font-size: 22px; font-weight: 700; }")
                .arg(pal.ink.name()));
        m_errorText->setText(*m_state->_loadError);
        m_stack->setCurrentWidget(m_errorPage);
        break;
    case ShellLayout::mini:
        m_mini->refresh();
        m_stack->setCurrentWidget(m_mini);
        break;
    case ShellLayout::desktop:
        if (m_stack->currentWidget() == m_loadingPage && isVisible() && !m_leavingLoading) {
            if (!m_leaveLoadingPending) {
                if (m_preparing)
                    m_leaveLoadingPending = true; // prepareWhileLoading() leaves once done
                else
                    leaveLoadingPageNextTurn();
            }
            return;
        }
        m_desktop->refresh(m_mode);
        m_stack->setCurrentWidget(m_desktop);
        break;
    case ShellLayout::narrow:
        m_narrow->refresh();
        m_stack->setCurrentWidget(m_narrow);
        break;
    }
    // Dialogs and sheets stay above whichever layout is shown.
    for (ModalOverlay* overlay : findChildren<ModalOverlay*>(QString(), Qt::FindDirectChildrenOnly))
        overlay->raise();
    // The pages repaint what changes in them; the whole window only when the
    // background under them does. Repainting all of it on every change of the
    // state cost a frame or two at desktop sizes.
    const VelmoSkin skin = m_state->skin();
    if (!m_painted || skin != m_paintedSkin || m_layout != m_paintedLayout) {
        m_painted = true;
        m_paintedSkin = skin;
        m_paintedLayout = m_layout;
        update();
    }
}

void HomeShell::paintEvent(QPaintEvent*) {
    const VelmoPalette& pal = paletteFor(m_state->skin());
    QPainter p(this);
    if (pal.gradient.isEmpty()) {
        p.fillRect(rect(), pal.background);
        return;
    }
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    for (qsizetype i = 0; i < pal.gradient.size(); ++i)
        g.setColorAt(double(i) / double(pal.gradient.size() - 1), pal.gradient[i]);
    p.fillRect(rect(), g);
}

void HomeShell::resizeEvent(QResizeEvent*) {
    if (m_state->layoutFor(width()) != m_layout)
        render();
}

} // namespace velmo
