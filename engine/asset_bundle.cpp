#include "engine/asset_bundle.h"

#include "engine/future_wait.h"
#include "engine/large_buffers.h"
#include "velmo_build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <limits>

namespace velmo::engine {

namespace {

// Slack after the bytes read: parsers that scan in wide steps may read that
// far past the end, and the corpus parser otherwise copies the whole text.
constexpr qsizetype kReadSlack = 64;

QByteArray readWhole(QFile& f) {
    const qint64 size = f.size();
    if (f.isSequential() || size <= 0 || size > std::numeric_limits<qsizetype>::max() - kReadSlack)
        return f.readAll();
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + kReadSlack);
    bytes.resize(qsizetype(size));
    preferHugePages(bytes.data(), size_t(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 got = f.read(bytes.data() + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    bytes.resize(qsizetype(done)); // a file cut short meanwhile: what was there
    return bytes;
}

} // namespace

QString AssetBundle::root() {
    const QString env = qEnvironmentVariable("VELMO_ASSETS_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance()) {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmo/assets");
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside);
    }
    const QString source = QStringLiteral(VELMO_SOURCE_ASSETS_DIR);
    if (QFileInfo(source).isDir())
        return source;
    return QStringLiteral(VELMO_INSTALL_ASSETS_DIR);
}

QString AssetBundle::pathFor(const QString& key) {
    QString rel = key;
    if (rel.startsWith(QLatin1String("assets/")))
        rel = rel.mid(7);
    // Keys are fixed names in the code; refuse anything that could leave the root.
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) ||
        rel.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    return root() + QLatin1Char('/') + rel;
}

AssetData AssetBundle::loadSync(const QString& key) {
    AssetData out;
    out.path = pathFor(key);
    if (out.path.isEmpty()) {
        out.error = QStringLiteral("not an asset key: %1").arg(key);
        return out;
    }
    QFile f(out.path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = f.errorString();
        return out;
    }
    out.bytes = readWhole(f);
    if (f.error() != QFileDevice::NoError) {
        out.bytes.reset();
        out.error = f.errorString();
    }
    return out;
}

QCoro::Task<AssetData> AssetBundle::load(const QString& key) {
    // A function and its arguments, never a capturing lambda: this compiler
    // destroys a temporary made in a co_await expression twice, and a lambda's
    // captured text would be released twice.
    co_return co_await untilFinished(QtConcurrent::run(&AssetBundle::loadSync, key));
}

} // namespace velmo::engine
