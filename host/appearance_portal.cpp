/*
 * Wraps the desktop portal's settings interface in a proxy and turns a color-scheme value into a
 * brightness. The three static names match the ones used to build portal calls by hand, and nested
 * bus variants are unwrapped before the value is read.
 */
#include "host/appearance_portal.h"

namespace velmo::host {

PortalSettings::PortalSettings(const QDBusConnection& bus, QObject* parent)
    : QDBusAbstractInterface(service(), path(), "org.freedesktop.portal.Settings", bus, parent) {}

QString PortalSettings::service() {
    return QStringLiteral("org.freedesktop.portal.Desktop");
}
QString PortalSettings::path() {
    return QStringLiteral("/org/freedesktop/portal/desktop");
}
QString PortalSettings::interfaceName() {
    return QStringLiteral("org.freedesktop.portal.Settings");
}

std::optional<engine::Brightness> brightnessFromColorScheme(const QVariant& value) {
    QVariant v = value;
    // Read (the older method) wraps the value in one more variant than ReadOne.
    while (v.metaType() == QMetaType::fromType<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    // A value that does not convert to an unsigned number tells nothing, just like an unknown
    // scheme such as 3.
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return engine::Brightness::dark;
    if (scheme == 2)
        return engine::Brightness::light;
    return std::nullopt;
}

} // namespace velmo::host
