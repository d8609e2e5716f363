#pragma once

#include "engine/plugins.h"

#include <QMap>

namespace velmo::test {

// Preferences held in memory; a test can seed values of any type, including
// the wrong one for a key.
class InMemoryPreferencesStore : public engine::PreferencesStore {
public:
    std::optional<engine::PrefValue> value(const QString& key) const override;
    void setValue(const QString& key, const engine::PrefValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override { return m_values.keys(); }

    QMap<QString, engine::PrefValue> m_values;
    QStringList writeLog; // keys in the order they were written
};

class FakePlatformInfo : public engine::PlatformInfo {
    Q_OBJECT
public:
    QStringList preferredLocales() const override { return locales; }
    QString primaryLocale() const override { return primary; }
    engine::Brightness brightness() const override { return m_brightness; }
    void setBrightness(engine::Brightness b) {
        m_brightness = b;
        Q_EMIT brightnessChanged(b);
    }

    QStringList locales{QStringLiteral("en-US")};
    QString primary = QStringLiteral("en-US");

private:
    engine::Brightness m_brightness = engine::Brightness::light;
};

// Registers a fresh in-memory store and platform for one test and clears the
// registry afterwards.
struct FakePlugins {
    FakePlugins();
    ~FakePlugins();
    std::shared_ptr<InMemoryPreferencesStore> prefs;
    std::shared_ptr<FakePlatformInfo> platform;
};

} // namespace velmo::test
