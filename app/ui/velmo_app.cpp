/*
 * Builds the application root: it styles itself from the app state's effective skin and hosts a
 * HomeShell whose skin and appearance callbacks hand requests back to that state. Every changed
 * signal from the state runs applyAppState, which restyles the root and passes the skin and mode
 * on to the shell. Once the shell has reported loaded and the window is visible, a real change of
 * skin or mode first lays a picture of the old screen over the window and fades it out. start
 * reads the saved look and starts the shell.
 */
#include "app/ui/velmo_app.h"

#include "app/core/theme/fonts.h"
#include "app/core/theme/velmo_theme.h"
#include "app/ui/home_shell.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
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
    // The callbacks change nothing on screen themselves; the state's changed signal brings the new
    // look back through applyAppState.
    m_shell = new HomeShell(
        m_appState->_effectiveSkin(), m_appState->appearanceMode(),
        [this](VelmoSkin s) { m_appState->_handleSkinChanged(s); },
        [this](VelmoAppearanceMode m) { m_appState->_handleAppearanceChanged(m); }, this);
    layout->addWidget(m_shell);
    connect(m_appState, &VelmoAppState::changed, this, &VelmoApp::applyAppState);
    connect(m_shell, &HomeShell::loaded, this, [this] {
        m_loaded = true;
        Q_EMIT loaded();
    });
    // The first changed signal is compared against the look built here, so an unchanged look never
    // fades.
    m_shownSkin = m_appState->_effectiveSkin();
    m_shownMode = m_appState->appearanceMode();
}

void VelmoApp::start() {
    m_appState->start();
    m_shell->start();
}

void VelmoApp::applyAppState() {
    const VelmoSkin skin = m_appState->_effectiveSkin();
    const VelmoAppearanceMode mode = m_appState->appearanceMode();
    // The saved look applied during start-up is the first look, not a change.
    if (m_loaded && isVisible() && (skin != m_shownSkin || mode != m_shownMode))
        crossFadeFromCurrentLook();
    m_shownSkin = skin;
    m_shownMode = mode;
    // The cross-fade has already grabbed the screen, so its picture holds the old look while the
    // new palette and font land underneath.
    applyRootTheme();
    m_shell->setParameters(m_appState->_effectiveSkin(), m_appState->appearanceMode());
}

void VelmoApp::crossFadeFromCurrentLook() {
    // A change during a fade starts from what is on screen now.
    delete findChild<QLabel*>(QStringLiteral("themeCrossFade"), Qt::FindDirectChildrenOnly);
    auto* cover = new QLabel(this);
    cover->setObjectName(QStringLiteral("themeCrossFade"));
    // grab() renders this widget with the shell inside it, still in the look before the change.
    cover->setPixmap(grab());
    cover->setGeometry(rect());
    // Clicks pass through the picture to the new look while it fades.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(cover);
    cover->setGraphicsEffect(opacity);
    cover->show();
    cover->raise();
    // Parented to the cover, the animation goes with it whether the fade finishes or a newer
    // change deletes the cover early.
    auto* fade = new QPropertyAnimation(opacity, "opacity", cover);
    fade->setObjectName(QStringLiteral("themeCrossFadeAnimation"));
    fade->setDuration(kThemeFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    fade->start();
}

// Only the skin decides the root palette and font; the appearance mode goes to the shell alone.
void VelmoApp::applyRootTheme() {
    const VelmoTheme theme = buildVelmoTheme(m_appState->_effectiveSkin());
    setPalette(theme.qpalette);
    setFont(theme.font);
}

} // namespace velmo
