/*
 * Supplies the desktop's plug-ins and its locale and brightness information. DesktopPlatformInfo
 * starts from the palette's brightness and asks the portal with ReadOne, falling back to Read when
 * that method is unknown. It also listens for SettingChanged. Any portal answer stores a
 * preference that update prefers over the palette. Palette changes also run update, which emits
 * brightnessChanged only when the result differs. RegisterGeneratedPlugins registers each plug-in
 * and then adds platform information only if none is registered yet.
 */
#include "host/desktop_plugins.h"

#include "host/appearance_portal.h"
#include "host/desktop_audio_player.h"
#include "host/desktop_share_sheet.h"
#include "host/desktop_text_to_speech.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QLocale>
#include <QPalette>
#include <QStandardPaths>

namespace velmo::host {

namespace {
engine::Brightness paletteBrightness() {
    const QColor window = QApplication::palette().color(QPalette::Window);
    // A window colour with lightness under half, such as 0.2, counts as dark; exactly 0.5 counts
    // as light.
    return window.lightnessF() < 0.5 ? engine::Brightness::dark : engine::Brightness::light;
}
} // namespace

namespace {
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");
// The portal answers in milliseconds; a bus that starts one on demand may take
// longer, and until then the palette's brightness holds.
constexpr int kPortalTimeoutMs = 3000;
} // namespace

DesktopPlatformInfo::DesktopPlatformInfo(QObject* parent)
    : DesktopPlatformInfo(QDBusConnection::sessionBus(), parent) {}

DesktopPlatformInfo::DesktopPlatformInfo(const QDBusConnection& bus, QObject* parent)
    : engine::PlatformInfo(parent), m_bus(bus), m_brightness(paletteBrightness()) {
    // The filter is installed even without a bus, so palette changes are followed in either case.
    qApp->installEventFilter(this);
    if (!m_bus.isConnected())
        return;
    m_portal = new PortalSettings(m_bus, this);
    connect(m_portal, &PortalSettings::SettingChanged, this, &DesktopPlatformInfo::onSettingChanged);
    // Until a reply arrives, brightness reports the palette value set in the initializer.
    askPortal(kReadOne);
}

void DesktopPlatformInfo::askPortal(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(PortalSettings::service(), PortalSettings::path(),
                                                       PortalSettings::interfaceName(), method);
    call << kAppearance << kColorScheme;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kPortalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
        // Deleted later rather than at once, because the watcher is still delivering its finished
        // signal.
        watcher->deleteLater();
        onPortalReply(watcher->reply(), method);
    });
}

void DesktopPlatformInfo::onPortalReply(const QDBusMessage& reply, const QString& method) {
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        // Any reply sets the preference, even to nothing when the scheme is 0 or unreadable, which
        // hands brightness back to the palette.
        applyPortalValue(reply.arguments().constFirst());
        return;
    }
    // Portals before version 2 know only Read.
    if (method == kReadOne && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        askPortal(kRead);
}

void DesktopPlatformInfo::onSettingChanged(const QString& nameSpace, const QString& key,
                                           const QDBusVariant& value) {
    if (nameSpace == kAppearance && key == kColorScheme)
        applyPortalValue(QVariant::fromValue(value));
}

void DesktopPlatformInfo::applyPortalValue(const QVariant& value) {
    m_portalPreference = brightnessFromColorScheme(value);
    update();
}

void DesktopPlatformInfo::update() {
    // The palette is asked afresh each time, so a palette change shows whenever the portal states
    // nothing.
    const engine::Brightness b = m_portalPreference.value_or(paletteBrightness());
    if (b == m_brightness)
        return;
    m_brightness = b;
    Q_EMIT brightnessChanged(b);
}

QStringList DesktopPlatformInfo::preferredLocales() const {
    return QLocale::system().uiLanguages();
}

QString DesktopPlatformInfo::primaryLocale() const {
    return QLocale::system().bcp47Name();
}

bool DesktopPlatformInfo::eventFilter(QObject* watched, QEvent* event) {
    // An explicit portal preference outranks the palette.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        update();
    // Returning false lets every event go on to its target.
    return false;
}

QString preferencesFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/preferences.json");
}

void ensurePlatformInfo(engine::PluginRegistry& registry) {
    if (!registry.platformInfo())
        registry.registerPlatformInfo(std::make_shared<DesktopPlatformInfo>());
}

void RegisterGeneratedPlugins(engine::PluginRegistry& registry) {
    registry.registerAudioPlayer(std::make_shared<DesktopAudioPlayer>());
    registry.registerTextToSpeech(std::make_shared<DesktopTextToSpeech>());
    registry.registerShareSheet(std::make_shared<DesktopShareSheet>());
    registry.registerPreferencesStore(std::make_shared<engine::JsonFileStore>(preferencesFilePath()));
    ensurePlatformInfo(registry);
}

} // namespace velmo::host
