#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmo::engine {

struct AssetData {
    std::optional<QByteArray> bytes; // nothing when the asset could not be read
    QString path;                    // where it was looked for
    QString error;                   // why it could not be read
};

// Resolves keys such as "assets/data/poems_corpus.json" against one root:
// $VELMO_ASSETS_DIR, else the data dir installed beside the program, else the
// source tree the program was built from.
class AssetBundle {
public:
    static QString root();
    // The file path of a key, or empty for a key that is not an asset key.
    static QString pathFor(const QString& key);
    // Reads off the UI thread; resumes on the caller's thread.
    static QCoro::Task<AssetData> load(const QString& key);
    static AssetData loadSync(const QString& key);
};

} // namespace velmo::engine
