#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmo::engine {

// Replaces the file at path with bytes in one step: the bytes go to a
// temporary file beside it, and only when every write, the flush and the sync
// succeeded is it moved onto path. On any failure path stays exactly as it
// was, the temporary file is removed, and the reason is returned. A path that
// names something other than a regular file (a folder, a FIFO, a device) is
// refused; a symbolic link is followed to the file it names.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Moves a file that could not be read out of the way as
// "<path>.unreadable-<UTC time>", so the next write does not destroy it, and
// removes the oldest such copies beyond `keep`. Returns the new name, or an
// empty string when the file could not be moved.
QString setAsideUnreadable(const QString& path, int keep = 3);

} // namespace velmo::engine
