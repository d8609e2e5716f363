#include "engine/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace velmo::engine {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create the folder of %1").arg(path);
    // The temporary file is renamed onto path: a FIFO, a device or a socket
    // there would be replaced by a plain file instead of being written to.
    if (const QFileInfo target(path); target.exists() && !target.isFile())
        return QStringLiteral("%1 is not a regular file").arg(path);
    // Unbuffered, so a failing write is seen by the write call itself: with
    // Qt's buffer a full disk only shows in the final flush, which QSaveFile
    // does not count against the commit.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return out.errorString();
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0) {
        const QString why = out.errorString();
        out.cancelWriting();
        return why.isEmpty() ? QStringLiteral("write failed") : why;
    }
    if (!out.commit())
        return out.errorString();
    return std::nullopt;
}

QString setAsideUnreadable(const QString& path, int keep) {
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral(".unreadable-");
    // Nanoseconds, so copies set aside in quick succession still sort in the
    // order they were made.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const QString stamp = QDateTime::fromMSecsSinceEpoch(ns / 1'000'000, QTimeZone::utc())
                              .toString(QStringLiteral("yyyyMMdd'T'HHmmss")) +
                          QStringLiteral(".%1").arg(ns % 1'000'000'000, 9, 10, QLatin1Char('0'));
    QString target = info.absolutePath() + QLatin1Char('/') + prefix + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target =
            info.absolutePath() + QLatin1Char('/') + prefix + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        return {};
    QDir dir(info.absolutePath());
    QStringList copies = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::NoSort);
    std::sort(copies.begin(), copies.end()); // code-unit order is time order here
    for (qsizetype i = 0; i + keep < copies.size(); ++i)
        dir.remove(copies.at(i));
    return target;
}

} // namespace velmo::engine
