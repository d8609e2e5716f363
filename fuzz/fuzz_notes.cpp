// Poem notes as the service sends them and as they are kept across runs.
#include "app/core/models/poem_notes_result.h"
#include "app/core/utils/http_fetch_io.h"
#include "fuzz/fuzz_support.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The path a fetched answer takes: strict UTF-8, a JSON object, the notes.
    const std::optional<QString> text = velmo::decodeUtf8Strict(velmo::fuzz::bytesOf(data, size));
    if (!text)
        return 0;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    const velmo::PoemNotesResult notes = velmo::PoemNotesResult::fromJson(doc.object());
    if (!notes.withinLimits())
        return 0;
    // What is kept reads back as what was shown.
    const QJsonDocument stored = QJsonDocument::fromJson(notes.toJsonText(), &err);
    VELMO_FUZZ_CHECK(err.error == QJsonParseError::NoError && stored.isObject());
    VELMO_FUZZ_CHECK(velmo::PoemNotesResult::fromJson(stored.object()) == notes);
    return 0;
}
