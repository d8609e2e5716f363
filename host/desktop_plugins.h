#pragma once

#include "engine/plugins.h"

namespace velmo::host {

// Languages from the desktop session; brightness from the style's palette,
// followed as the palette changes.
class DesktopPlatformInfo : public engine::PlatformInfo {
    Q_OBJECT
public:
    explicit DesktopPlatformInfo(QObject* parent = nullptr);
    QStringList preferredLocales() const override;
    QString primaryLocale() const override;
    engine::Brightness brightness() const override { return m_brightness; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    engine::Brightness m_brightness;
};

// Where the desktop keeps the app's files.
QString preferencesFilePath();

// The desktop's languages and brightness, registered once; the window needs
// the languages for its title before the other plug-ins are registered.
void ensurePlatformInfo(engine::PluginRegistry& registry);

// Registers the desktop implementations of the plug-ins, text to speech
// included although App never calls it.
void RegisterGeneratedPlugins(engine::PluginRegistry& registry);

} // namespace velmo::host
