/*
 * Redirects environment variables for the lifetime of one object. Each set() remembers a
 * variable's value, or its absence, before overwriting it, and the destructor puts each remembered
 * value back or unsets the variable. The constructor points the XDG config, data and cache homes
 * into the temporary directory. writeAsset writes under whatever VELMO_ASSETS_DIR holds, so
 * useOwnAssets must come first.
 */
#include "tests/support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmo::test {

TempEnv::TempEnv() {
    set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
    set("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")));
    set("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")));
}

TempEnv::~TempEnv() {
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void TempEnv::set(const char* name, const QString& value) {
    // Only the first call for a name saves anything. Setting A and then B therefore restores the
    // value from before the test, not A.
    if (!m_saved.contains(name))
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value.toUtf8());
}

QString TempEnv::useOwnAssets() {
    const QString root = m_dir.filePath(QStringLiteral("assets"));
    QDir().mkpath(root);
    set("VELMO_ASSETS_DIR", root);
    return root;
}

void TempEnv::writeAsset(const QString& relativePath, const QByteArray& bytes) {
    const QString path = qEnvironmentVariable("VELMO_ASSETS_DIR") + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray fixture(const QString& relativePath) {
    QFile f(qEnvironmentVariable("VELMO_TEST_FIXTURES") + QLatin1Char('/') + relativePath);
    // A missing fixture aborts the run through qFatal instead of handing the test empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return f.readAll();
}

} // namespace velmo::test
