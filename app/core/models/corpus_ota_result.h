#pragma once

#include "app/core/models/poem.h"

#include <QList>
#include <QString>
#include <optional>

namespace velmo {

// The outcome of one corpus check.
struct CorpusOtaResult {
    bool updated = false; // a new corpus was downloaded, parsed and cached
    // The corpus now in force: a server version, "bundled" for the built-in
    // corpus, "ota" for a download whose manifest named no version.
    QString version = QStringLiteral("bundled");
    std::optional<QList<Poem>> poems; // the new corpus when updated
    std::optional<QString> error;
};

} // namespace velmo
