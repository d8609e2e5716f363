#include "host/desktop_plugins.h"

#include "host/desktop_audio_player.h"
#include "host/desktop_text_to_speech.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPalette>
#include <QStandardPaths>

namespace velmo::host {

namespace {
engine::Brightness paletteBrightness() {
    const QColor window = QApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? engine::Brightness::dark : engine::Brightness::light;
}
} // namespace

DesktopPlatformInfo::DesktopPlatformInfo(QObject* parent)
    : engine::PlatformInfo(parent), m_brightness(paletteBrightness()) {
    qApp->installEventFilter(this);
}

QStringList DesktopPlatformInfo::preferredLocales() const { return QLocale::system().uiLanguages(); }

QString DesktopPlatformInfo::primaryLocale() const { return QLocale::system().bcp47Name(); }

bool DesktopPlatformInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const engine::Brightness b = paletteBrightness();
        if (b != m_brightness) {
            m_brightness = b;
            Q_EMIT brightnessChanged(b);
        }
    }
    return false;
}

QString preferencesFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

void ensurePlatformInfo(engine::PluginRegistry& registry) {
    if (!registry.platformInfo())
        registry.registerPlatformInfo(std::make_shared<DesktopPlatformInfo>());
}

void RegisterGeneratedPlugins(engine::PluginRegistry& registry) {
    registry.registerAudioPlayer(std::make_shared<DesktopAudioPlayer>());
    registry.registerTextToSpeech(std::make_shared<DesktopTextToSpeech>());
    registry.registerPreferencesStore(std::make_shared<engine::JsonFileStore>(preferencesFilePath()));
    ensurePlatformInfo(registry);
}

} // namespace velmo::host
