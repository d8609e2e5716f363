// preferences.json (and the widget's store.json, the same format): any file
// another program or an older version left behind.
#include "engine/plugins.h"
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString& storePath() {
    // One directory for the run: set-aside copies pile up there, three at most.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmo-fuzz-prefs-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("preferences.json"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = storePath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(velmo::fuzz::bytesOf(data, size));
    }
    const QString probe = QStringLiteral("velmo_fuzz_probe");
    QMap<QString, velmo::engine::PrefValue> before;
    QStringList keysBefore;
    {
        velmo::engine::JsonFileStore store(path);
        keysBefore = store.keys();
        for (const QString& key : keysBefore) {
            if (auto v = store.value(key))
                before.insert(key, *v);
        }
        // A rewrite keeps every value, typed or not.
        store.setValue(probe, true);
        store.flush();
    }
    velmo::engine::JsonFileStore again(path);
    const QStringList keysAfter = again.keys();
    for (const QString& key : keysBefore)
        VELMO_FUZZ_CHECK(keysAfter.contains(key));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != probe)
            VELMO_FUZZ_CHECK(again.value(it.key()) == it.value());
    }
    return 0;
}
