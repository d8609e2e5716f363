#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

namespace velmo::test {

// Points the XDG directories (and optionally the asset root) at a fresh
// temporary folder for the lifetime of the object, restoring them afterwards.
class TempEnv {
public:
    TempEnv();
    ~TempEnv();

    QString path() const { return m_dir.path(); }
    // Creates a folder of assets under the temporary dir and points
    // VELMO_ASSETS_DIR at it; files are written with writeAsset.
    QString useOwnAssets();
    void writeAsset(const QString& relativePath, const QByteArray& bytes);
    void set(const char* name, const QString& value);

private:
    QTemporaryDir m_dir;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

// Reads a file of tests/fixtures.
QByteArray fixture(const QString& relativePath);

} // namespace velmo::test
