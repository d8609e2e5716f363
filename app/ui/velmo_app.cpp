#include "app/ui/velmo_app.h"

#include "app/core/theme/fonts.h"
#include "app/core/theme/velmo_theme.h"
#include "app/ui/home_shell.h"

#include <QVBoxLayout>

namespace velmo {

VelmoApp::VelmoApp(QWidget* parent) : QWidget(parent), m_appState(new VelmoAppState(this)) {
    setObjectName(QStringLiteral("velmoApp"));
    setWindowTitle(QStringLiteral("青吟阁 · Velmo"));
    setLocale(QLocale(QStringLiteral("en-US")));
    // The Velmo family names must resolve before the first text is laid out.
    registerVelmoFontFamilies();
    applyRootTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_shell = new HomeShell(
        m_appState->_effectiveSkin(), m_appState->appearanceMode(),
        [this](VelmoSkin s) { m_appState->_handleSkinChanged(s); },
        [this](VelmoAppearanceMode m) { m_appState->_handleAppearanceChanged(m); }, this);
    layout->addWidget(m_shell);
    connect(m_appState, &VelmoAppState::changed, this, &VelmoApp::applyAppState);
    connect(m_shell, &HomeShell::loaded, this, &VelmoApp::loaded);
}

void VelmoApp::start() {
    m_appState->start();
    m_shell->start();
}

void VelmoApp::applyAppState() {
    applyRootTheme();
    m_shell->setParameters(m_appState->_effectiveSkin(), m_appState->appearanceMode());
}

void VelmoApp::applyRootTheme() {
    const VelmoTheme theme = buildVelmoTheme(m_appState->_effectiveSkin());
    setPalette(theme.qpalette);
    setFont(theme.font);
}

} // namespace velmo
