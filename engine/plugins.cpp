#include "engine/plugins.h"

#include "engine/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cmath>

namespace velmo::engine {

PluginRegistry& PluginRegistry::instance() {
    static PluginRegistry registry;
    return registry;
}

void PluginRegistry::clear() {
    m_audio.reset();
    m_tts.reset();
    m_share.reset();
    m_prefs.reset();
    m_platform.reset();
}

namespace {

QJsonValue toJson(const PrefValue& v) {
    return std::visit(
        [](const auto& x) -> QJsonValue {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, QStringList>)
                return QJsonArray::fromStringList(x);
            else if constexpr (std::is_same_v<T, qint64>)
                return QJsonValue(x);
            else
                return QJsonValue(x);
        },
        v);
}

} // namespace

std::optional<PrefValue> JsonFileStore::fromJson(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return PrefValue(v.toString());
    case QJsonValue::Bool:
        return PrefValue(v.toBool());
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers are integers: JSON has one number type, the store has two.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15)
            return PrefValue(static_cast<qint64>(d));
        return PrefValue(d);
    }
    case QJsonValue::Array: {
        QStringList list;
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isString())
                return std::nullopt;
            list.append(e.toString());
        }
        return PrefValue(list);
    }
    default:
        return std::nullopt;
    }
}

struct JsonFileStore::Impl {
    QMap<QString, PrefValue> values;
    // Values of kinds the store cannot type (nested objects, mixed arrays) are
    // kept as they were so that rewriting the file never drops them.
    QJsonObject foreign;
    QThreadPool writer;
    std::atomic<quint64> generation{0};
    QMutex fileMutex;
    // Set while writes fail, so a full disk is logged once, not on every change.
    bool failing = false;

    Impl() { writer.setMaxThreadCount(1); }
};

JsonFileStore::JsonFileStore(QString filePath) : d(std::make_unique<Impl>()), m_path(std::move(filePath)) {
    reload();
}

JsonFileStore::~JsonFileStore() {
    flush();
}

void JsonFileStore::reload() {
    flush();
    d->values.clear();
    d->foreign = {};
    QFile f(m_path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the unreadable file for inspection instead of overwriting it on the next write.
        setAsideUnreadable(m_path);
        return;
    }
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (auto v = fromJson(it.value()))
            d->values.insert(it.key(), *v);
        else
            d->foreign.insert(it.key(), it.value());
    }
}

std::optional<PrefValue> JsonFileStore::value(const QString& key) const {
    auto it = d->values.constFind(key);
    if (it == d->values.cend())
        return std::nullopt;
    return *it;
}

QStringList JsonFileStore::keys() const {
    QStringList k = d->values.keys();
    k.append(d->foreign.keys());
    return k;
}

namespace {
void scheduleWrite(JsonFileStore::Impl* d, const QString& path) {
    QJsonObject snapshot = d->foreign;
    for (auto it = d->values.cbegin(); it != d->values.cend(); ++it)
        snapshot.insert(it.key(), toJson(it.value()));
    const quint64 gen = ++d->generation;
    const QByteArray bytes = QJsonDocument(snapshot).toJson(QJsonDocument::Indented);
    (void)QtConcurrent::run(&d->writer, [d, path, bytes, gen] {
        // A newer snapshot is already queued behind this one: it carries this
        // write's values too, so writing this one would only cost time.
        if (gen != d->generation.load())
            return;
        QMutexLocker lock(&d->fileMutex);
        const std::optional<QString> failure = writeFileAtomically(path, bytes);
        if (failure && !d->failing)
            qWarning("velmo: could not save %s (%s); the previous file is kept", qPrintable(path),
                     qPrintable(*failure));
        d->failing = failure.has_value();
    });
}
} // namespace

void JsonFileStore::setValue(const QString& key, const PrefValue& value) {
    d->foreign.remove(key);
    d->values.insert(key, value);
    scheduleWrite(d.get(), m_path);
}

void JsonFileStore::remove(const QString& key) {
    const bool had = d->values.remove(key) > 0 || d->foreign.contains(key);
    d->foreign.remove(key);
    if (had)
        scheduleWrite(d.get(), m_path);
}

void JsonFileStore::flush() {
    d->writer.waitForDone();
}

} // namespace velmo::engine
