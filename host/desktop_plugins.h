#pragma once

#include "engine/plugins.h"

#include <QDBusConnection>
#include <optional>

class QDBusMessage;
class QDBusVariant;

namespace velmo::host {

class PortalSettings;

// Languages from the desktop session. Brightness from the desktop portal's
// colour-scheme preference when it states one, else from the style's
// palette; both are followed as they change.
class DesktopPlatformInfo : public engine::PlatformInfo {
    Q_OBJECT
public:
    explicit DesktopPlatformInfo(QObject* parent = nullptr);
    // Asks the portal on the given bus (tests run a bus of their own).
    explicit DesktopPlatformInfo(const QDBusConnection& bus, QObject* parent = nullptr);
    QStringList preferredLocales() const override;
    QString primaryLocale() const override;
    engine::Brightness brightness() const override { return m_brightness; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void askPortal(const QString& method);
    void onPortalReply(const QDBusMessage& reply, const QString& method);
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
    void applyPortalValue(const QVariant& value);
    void update();

    QDBusConnection m_bus;
    PortalSettings* m_portal = nullptr;
    std::optional<engine::Brightness> m_portalPreference;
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
