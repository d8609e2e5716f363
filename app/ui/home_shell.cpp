#include "app/ui/home_shell.h"

#include "app/ui/common/loading_indicator.h"
#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/mini/mini_poetry_window.h"
#include "app/ui/narrow/narrow_shell.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmo {

namespace {
QString comingSoon(const HomeShellState& state, const QString& zh, const QString& other) {
    return state._activeLocale.code.startsWith(QLatin1String("zh"))
               ? zh + QStringLiteral("（即将推出）")
               : other + QStringLiteral(" (coming soon)");
}

QWidget* makeSettingsStandIn(const HomeShellState& state, QWidget* parent) {
    auto* label = new QLabel(comingSoon(state, QStringLiteral("设置"), QStringLiteral("Settings")), parent);
    label->setObjectName(QStringLiteral("settingsStandIn"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(120);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, paletteFor(state.skin()).inkMuted);
    label->setPalette(pal);
    return label;
}
} // namespace

HomeShell::HomeShell(VelmoSkin skin, VelmoAppearanceMode mode, SkinCallback onSkinChanged,
                     AppearanceCallback onAppearanceChanged, QWidget* parent)
    : QWidget(parent), m_state(new HomeShellState(skin, this)), m_mode(mode),
      m_onSkinChanged(std::move(onSkinChanged)), m_onAppearanceChanged(std::move(onAppearanceChanged)) {
    setObjectName(QStringLiteral("homeShell"));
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
    // The settings tab, the language chip and the share button of the narrow
    // layout: stand-ins until the settings page, the picker and the share card exist.
    m_narrow->setSettingsPageFactory(
        [this](QWidget* parent) { return makeSettingsStandIn(*m_state, parent); });
    connect(m_narrow, &NarrowShell::languagePickerRequested, this, [this] {
        m_narrow->showNotice(comingSoon(*m_state, QStringLiteral("语言"), QStringLiteral("Language")));
    });
    connect(m_narrow, &NarrowShell::shareRequested, this, [this] {
        m_narrow->showNotice(comingSoon(*m_state, QStringLiteral("分享"), QStringLiteral("Share")));
    });
    for (QWidget* w :
         {m_loadingPage, m_errorPage, static_cast<QWidget*>(m_desktop), static_cast<QWidget*>(m_narrow)})
        m_stack->addWidget(w);
    m_mini = new MiniPoetryWindow(*m_state, this);
    m_stack->addWidget(m_mini);

    connect(m_state, &HomeShellState::changed, this, &HomeShell::render);
    connect(m_state, &HomeShellState::loaded, this, &HomeShell::loaded);
    render();
}

HomeShell::~HomeShell() {
    m_state->dispose();
}

void HomeShell::start() {
    if (m_started)
        return;
    m_started = true;
    m_state->_loadData();
}

void HomeShell::setParameters(VelmoSkin skin, VelmoAppearanceMode mode) {
    m_mode = mode;
    m_state->setSkin(skin);
    render();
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
        m_desktop->refresh(m_mode);
        m_stack->setCurrentWidget(m_desktop);
        break;
    case ShellLayout::narrow:
        m_narrow->refresh();
        m_stack->setCurrentWidget(m_narrow);
        break;
    }
    update();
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
