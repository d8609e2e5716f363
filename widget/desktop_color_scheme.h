#pragma once

#include "widget/VelmoMacWidget.h"

#include <QObject>
#include <optional>

class QDBusVariant;

namespace velmo::widget {

// The desktop's light or dark preference: the freedesktop portal's
// color-scheme when it states one, the application palette's lightness otherwise.
// The portal is asked asynchronously, so start-up never waits for D-Bus.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QObject* parent = nullptr, bool askPortal = true);

    MacColorScheme scheme() const { return m_scheme; }

    // From the portal's value: 1 prefers dark, 2 prefers light, anything else states nothing.
    static std::optional<MacColorScheme> fromPortalValue(uint value);
    static MacColorScheme fromPalette();

Q_SIGNALS:
    void schemeChanged(velmo::widget::MacColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onPortalSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void askPortal();
    void setPortalPreference(std::optional<MacColorScheme> preference);
    void update();

    std::optional<MacColorScheme> m_portal;
    MacColorScheme m_scheme = MacColorScheme::light;
};

} // namespace velmo::widget
