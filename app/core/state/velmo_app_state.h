#pragma once

#include "app/core/theme/app_themes.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace velmo {

// The root's choices: the skin and appearance the user picked and the
// platform's brightness. The screen is drawn with the effective skin.
class VelmoAppState : public QObject {
    Q_OBJECT
public:
    explicit VelmoAppState(QObject* parent = nullptr);

    VelmoSkin chosenSkin() const { return m_skin; }
    VelmoAppearanceMode appearanceMode() const { return m_mode; }
    Brightness platformBrightness() const { return m_brightness; }
    VelmoSkin _effectiveSkin() const { return effectiveSkin(m_skin, m_mode, m_brightness); }

    // Reads the platform's brightness, follows its changes, and applies the
    // saved skin and appearance once both are read.
    QCoro::Task<> start();

    void _handleSkinChanged(VelmoSkin skin);
    void _handleAppearanceChanged(VelmoAppearanceMode mode);
    void setPlatformBrightness(Brightness b);

Q_SIGNALS:
    void changed();

private:
    VelmoSkin m_skin = VelmoSkin::ricePaper;
    VelmoAppearanceMode m_mode = VelmoAppearanceMode::system;
    Brightness m_brightness = Brightness::light;
};

} // namespace velmo
