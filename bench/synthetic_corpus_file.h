#pragma once

// The 330,000-poem corpus file the start-up and service benchmarks read: the
// file VELMO_BENCH_CORPUS names, else one tools/gen_synthetic_corpus.py
// writes once per run into a temporary folder. Empty when it cannot be made.

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velmo::bench {

inline QString syntheticCorpusFile() {
    const QString given = qEnvironmentVariable("VELMO_BENCH_CORPUS");
    if (!given.isEmpty())
        return given;
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/corpus330k.json");
    if (!QFileInfo::exists(path)) {
        const int rc = QProcess::execute(
            QStringLiteral("python3"),
            {QStringLiteral(VELMO_BENCH_ASSETS "/../tools/gen_synthetic_corpus.py"),
             QStringLiteral("--count"), QStringLiteral("330000"), QStringLiteral("--out"), path});
        if (rc != 0)
            return {};
    }
    return path;
}

} // namespace velmo::bench
