#include "app/core/state/velmo_app_state.h"

#include "app/core/services/prefs_service.h"
#include "engine/plugins.h"

#include <QPointer>

namespace velmo {

VelmoAppState::VelmoAppState(QObject* parent) : QObject(parent) {}

QCoro::Task<> VelmoAppState::start() {
    QPointer<VelmoAppState> self(this);
    if (auto* platform = engine::plugins().platformInfo()) {
        m_brightness = platform->brightness();
        connect(platform, &engine::PlatformInfo::brightnessChanged, this,
                [this](Brightness b) { setPlatformBrightness(b); });
    }
    const VelmoSkin skin = co_await LocalPrefs::loadSkin();
    if (!self)
        co_return;
    const VelmoAppearanceMode mode = co_await LocalPrefs::loadAppearanceMode();
    if (!self)
        co_return;
    m_skin = skin;
    m_mode = mode;
    Q_EMIT changed();
}

void VelmoAppState::_handleSkinChanged(VelmoSkin skin) {
    // Choosing the dark skin is how the user asks for dark appearance; the
    // light skin they had stays chosen for when they switch back.
    if (skin == VelmoSkin::inkAsh) {
        m_mode = VelmoAppearanceMode::dark;
    } else {
        m_skin = skin;
        m_mode = VelmoAppearanceMode::light;
    }
    Q_EMIT changed();
    if (skin != VelmoSkin::inkAsh)
        LocalPrefs::saveSkin(skin);
    LocalPrefs::saveAppearanceMode(m_mode);
}

void VelmoAppState::_handleAppearanceChanged(VelmoAppearanceMode mode) {
    m_mode = mode;
    if (mode == VelmoAppearanceMode::light && m_skin == VelmoSkin::inkAsh)
        m_skin = VelmoSkin::ricePaper; // in memory only: the saved skin stays
    Q_EMIT changed();
    LocalPrefs::saveAppearanceMode(mode);
}

void VelmoAppState::setPlatformBrightness(Brightness b) {
    if (b == m_brightness)
        return;
    m_brightness = b;
    Q_EMIT changed();
}

} // namespace velmo
