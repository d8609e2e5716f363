#pragma once

#include "engine/plugins.h"

#include <QDBusAbstractInterface>
#include <QDBusVariant>
#include <optional>

namespace velmo::host {

// The desktop portal's settings interface. Declaring its signal as a Qt
// signal lets the proxy relay it from the bus.
class PortalSettings : public QDBusAbstractInterface {
    Q_OBJECT
public:
    PortalSettings(const QDBusConnection& bus, QObject* parent = nullptr);

    static QString service();
    static QString path();
    static QString interfaceName();

Q_SIGNALS:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

// The appearance's "color-scheme": 1 prefers dark, 2 prefers light; 0 (no
// preference), anything else or an unreadable value tells nothing.
std::optional<engine::Brightness> brightnessFromColorScheme(const QVariant& value);

} // namespace velmo::host
