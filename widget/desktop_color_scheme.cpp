/*
 * Tracks whether the desktop prefers a light or dark scheme and emits schemeChanged only when the
 * resolved value really changes. The constructor seeds the scheme from the application palette,
 * installs an application-wide event filter for palette changes and, if asked, queries the portal.
 * Portal answers arrive either from the asynchronous Read reply or from SettingChanged signals,
 * and both go through setPortalPreference into update. update prefers a stored portal preference
 * over the palette, so a portal answer that states nothing hands the decision back to the palette.
 */
#include "widget/desktop_color_scheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace velmo::widget {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// Read answers a variant inside a variant; unwrap however deep it comes.
std::optional<uint> portalUint(QVariant v) {
    // At most four layers are unwrapped; whatever remains after that is handed to toUInt as it is.
    for (int depth = 0; depth < 4; ++depth) {
        if (v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>()) {
            v = v.value<QDBusVariant>().variant();
            continue;
        }
        // When the bus delivers an unmarshalled argument, only a variant inside it can be taken
        // out; any other type means the answer is not a number.
        if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument arg = v.value<QDBusArgument>();
            if (arg.currentType() == QDBusArgument::VariantType) {
                v = qdbus_cast<QDBusVariant>(arg).variant();
                continue;
            }
            return std::nullopt;
        }
        break;
    }
    bool ok = false;
    // toUInt accepts any numeric variant, so a variant holding 1 gives 1, while a non-numeric
    // value gives nothing.
    const uint value = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent, bool askPortalToo) : QObject(parent) {
    // The palette decides until a portal answer arrives, so scheme() is meaningful straight after
    // construction.
    m_scheme = fromPalette();
    // Without an application instance no palette-change events are seen.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    if (askPortalToo)
        askPortal();
}

std::optional<MacColorScheme> DesktopColorScheme::fromPortalValue(uint value) {
    if (value == 1)
        return MacColorScheme::dark;
    if (value == 2)
        return MacColorScheme::light;
    return std::nullopt;
}

MacColorScheme DesktopColorScheme::fromPalette() {
    const QPalette palette = QGuiApplication::palette();
    // A window colour whose lightness (0–255 in Qt) is below 128 counts as dark.
    return palette.color(QPalette::Window).lightness() < 128 ? MacColorScheme::dark : MacColorScheme::light;
}

bool DesktopColorScheme::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        update();
    // The filter only observes: it passes every event on unchanged.
    return QObject::eventFilter(watched, event);
}

void DesktopColorScheme::askPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the palette alone decides; no signal is connected and no Read is sent.
    if (!bus.isConnected())
        return;
    // D-Bus signals can only be connected by slot name.
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    // The signal is connected before Read is sent, so a change made while the read is pending
    // still arrives. After 2000 ms the call ends with an error reply.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> reply = *w;
        // An error reply leaves any portal preference as it was.
        if (reply.isError())
            return;
        // An undecodable answer is ignored here, whereas the signal path below clears the
        // preference.
        if (const auto value = portalUint(reply.value()))
            setPortalPreference(fromPortalValue(*value));
    });
}

void DesktopColorScheme::onPortalSettingChanged(const QString& ns, const QString& key,
                                                const QDBusVariant& value) {
    // Every portal setting shares this one signal.
    if (ns != kAppearance || key != kColorScheme)
        return;
    const auto v = portalUint(value.variant());
    // A value the mapping does not know, such as 0, clears the preference so the palette decides
    // again.
    setPortalPreference(v ? fromPortalValue(*v) : std::nullopt);
}

void DesktopColorScheme::setPortalPreference(std::optional<MacColorScheme> preference) {
    m_portal = preference;
    update();
}

void DesktopColorScheme::update() {
    const MacColorScheme next = m_portal ? *m_portal : fromPalette();
    if (next == m_scheme)
        return;
    m_scheme = next;
    Q_EMIT schemeChanged(m_scheme);
}

} // namespace velmo::widget
