#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace velmo::engine {

// ---- Preferences -----------------------------------------------------------

// The stored types are kept apart so that a reader can tell a value of the
// wrong type from a missing one.
using PrefValue = std::variant<QString, bool, qint64, double, QStringList>;

class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    // Nothing when the key is absent.
    virtual std::optional<PrefValue> value(const QString& key) const = 0;
    // The in-memory value changes at once; persisting happens behind the call.
    virtual void setValue(const QString& key, const PrefValue& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;
    // Waits until every write started so far has reached storage.
    virtual void flush() {}
};

// ---- Audio ------------------------------------------------------------------

// Plays one audio at a time. Every request finishes once the player has acted
// on it, so a caller can wait for playback to have started before it says so.
// Reports always concern the audio playing now: after stop() or a new play
// request nothing more is reported about the audio it replaced.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;

    // True once playback has started; false when the audio cannot be played
    // or the request was replaced by stop() or another play request first.
    virtual QCoro::Task<bool> playFile(const QString& path) = 0;
    virtual QCoro::Task<bool> playUrl(const QUrl& url) = 0;
    // True when nothing is left playing.
    virtual QCoro::Task<bool> pause() = 0;
    // True when paused audio plays again; false when nothing was paused.
    virtual QCoro::Task<bool> resume() = 0;
    virtual QCoro::Task<> stop() = 0;

Q_SIGNALS:
    void durationChanged(qint64 ms);
    void positionChanged(qint64 ms);
    // The current audio played to its end (or broke off after it had started).
    void completed();
};

// ---- Text to speech (registered by the host, never called by App) ----------

class TextToSpeech {
public:
    virtual ~TextToSpeech() = default;
    virtual void speak(const QString& text, const QString& language) = 0;
    virtual void stop() = 0;
};

// ---- Share sheet --------------------------------------------------------------

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // True once the user was shown the file; false when it could not be offered.
    virtual QCoro::Task<bool> share(const QString& filePath, const QString& text) = 0;
};

// ---- Platform information -------------------------------------------------------

enum class Brightness { light, dark };

class PlatformInfo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlatformInfo() override = default;

    // BCP 47 tags, most preferred first ("zh-Hant-TW", "en-GB").
    virtual QStringList preferredLocales() const = 0;
    // The platform's primary locale as a language tag.
    virtual QString primaryLocale() const = 0;
    virtual Brightness brightness() const = 0;

Q_SIGNALS:
    void brightnessChanged(velmo::engine::Brightness brightness);
};

// ---- Registry -----------------------------------------------------------------

// The host registers its implementations once at start; tests register fakes.
// Lookups return null when nothing is registered, and callers fall back to defaults.
class PluginRegistry {
public:
    static PluginRegistry& instance();

    void registerAudioPlayer(std::shared_ptr<AudioPlayer> p) { m_audio = std::move(p); }
    void registerTextToSpeech(std::shared_ptr<TextToSpeech> p) { m_tts = std::move(p); }
    void registerShareSheet(std::shared_ptr<ShareSheet> p) { m_share = std::move(p); }
    void registerPreferencesStore(std::shared_ptr<PreferencesStore> p) { m_prefs = std::move(p); }
    void registerPlatformInfo(std::shared_ptr<PlatformInfo> p) { m_platform = std::move(p); }

    AudioPlayer* audioPlayer() const { return m_audio.get(); }
    TextToSpeech* textToSpeech() const { return m_tts.get(); }
    ShareSheet* shareSheet() const { return m_share.get(); }
    PreferencesStore* preferencesStore() const { return m_prefs.get(); }
    PlatformInfo* platformInfo() const { return m_platform.get(); }

    void clear();

private:
    std::shared_ptr<AudioPlayer> m_audio;
    std::shared_ptr<TextToSpeech> m_tts;
    std::shared_ptr<ShareSheet> m_share;
    std::shared_ptr<PreferencesStore> m_prefs;
    std::shared_ptr<PlatformInfo> m_platform;
};

inline PluginRegistry& plugins() {
    return PluginRegistry::instance();
}

// ---- A JSON object file as a store -------------------------------------------------

// One flat JSON object, key → string, boolean, number or array of strings, so
// other programs (the widget, tests) can read and seed it. The in-memory map is
// the truth: every write snapshots the whole map and a single writer thread
// replaces the file atomically in order, so quick successive writes to
// different keys never lose each other.
class JsonFileStore : public PreferencesStore {
public:
    explicit JsonFileStore(QString filePath);
    ~JsonFileStore() override;

    const QString& filePath() const { return m_path; }

    std::optional<PrefValue> value(const QString& key) const override;
    void setValue(const QString& key, const PrefValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    void flush() override;

    // Re-reads the file, dropping the in-memory map (after another program wrote it).
    void reload();

    static std::optional<PrefValue> fromJson(const class QJsonValue& v);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    QString m_path;
};

} // namespace velmo::engine
