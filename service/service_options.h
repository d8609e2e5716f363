#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::service {

struct ServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8787; // 0 asks the system for a free port (tests use it)
    QString corpusPath;
    bool corpusGiven = false; // a corpus named on the command line must load
    QString dataDir;
    QString cacheDir;
    qint64 cacheMaxBytes = qint64(256) * 1024 * 1024;
    int threads = 8;
};

struct ParsedOptions {
    std::optional<ServiceOptions> options; // empty on error or help
    QString message;                       // error text, or the help text
    bool help = false;
};

// Parses the program's arguments (args[0] is the program name).
ParsedOptions parseServiceOptions(const QStringList& args);

} // namespace velmo::service
