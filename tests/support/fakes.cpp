/*
 * Provides an in-memory preferences store that logs its writes, and a FakePlugins holder that
 * installs it and a fake platform into the engine's plugin registry for its lifetime.
 */
#include "tests/support/fakes.h"

namespace velmo::test {

std::optional<engine::PrefValue> InMemoryPreferencesStore::value(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

void InMemoryPreferencesStore::setValue(const QString& key, const engine::PrefValue& value) {
    m_values.insert(key, value);
    // Every write appends its key to the log, repeats included; `remove` is not logged.
    writeLog.append(key);
}

void InMemoryPreferencesStore::remove(const QString& key) {
    m_values.remove(key);
}

FakePlugins::FakePlugins()
    : prefs(std::make_shared<InMemoryPreferencesStore>()), platform(std::make_shared<FakePlatformInfo>()) {
    // Clears any earlier registrations before installing the fakes; the destructor clears them
    // again.
    engine::plugins().clear();
    engine::plugins().registerPreferencesStore(prefs);
    engine::plugins().registerPlatformInfo(platform);
}

FakePlugins::~FakePlugins() {
    engine::plugins().clear();
}

} // namespace velmo::test
