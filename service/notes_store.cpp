/*
 * Loads per-poem notes from the JSON files in the notes folder of a data directory and answers
 * lookups by poem slug and language, both matched case-insensitively. loadDir reads every *.json
 * file in name order and passes each to addFile, which validates the file as a whole, then each
 * language entry on its own: a bad entry is reported to problems and skipped while the file's
 * other languages still load. Entries are keyed by lowercased slug and language, and _langSpelling
 * keeps a language's spelling as written so languagesOf can return it. A later entry with the same
 * slug and language replaces the earlier one.
 */
#include "notes_store.h"

#include "request_checks.h"
#include "voices.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace velmo::service {

namespace {

// Long texts may be written as an array of lines to keep the files readable;
// they are joined with line feeds.
std::optional<QString> readText(const QJsonObject& object, QLatin1StringView key) {
    // Absent and null both read as an empty text, so each field is optional here.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (value.isString())
        return value.toString();
    // Numbers, booleans and objects give nullopt, which addFile reports as a malformed field.
    if (!value.isArray())
        return std::nullopt;
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) {
        // One non-string element rejects the whole field; ["a","b"] gives "a\nb" and [] gives "".
        if (!line.isString())
            return std::nullopt;
        lines << line.toString();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Empty fields are still sent, as ""; hasExternal goes out as a JSON boolean.
QJsonObject PoemNotes::toJson() const {
    return QJsonObject{
        {QStringLiteral("title"), title},
        {QStringLiteral("author"), author},
        {QStringLiteral("theme"), theme},
        {QStringLiteral("emotion"), emotion},
        {QStringLiteral("translation"), translation},
        {QStringLiteral("appreciation"), appreciation},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("hasExternal"), hasExternal},
    };
}

// Returns true only when at least one language entry was stored; loadDir ignores the result.
bool NotesStore::addFile(const QByteArray& content, const QString& origin, QStringList* problems) {
    // Returns false so file-level failures can end with return complain(...); inside the loop its
    // result is dropped and the next language is tried.
    auto complain = [&](const QString& what) {
        if (problems)
            *problems << origin + QStringLiteral(": ") + what;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return complain(QStringLiteral("not valid JSON: ") + parseError.errorString());
    if (!document.isObject())
        return complain(QStringLiteral("top level is not an object"));
    const QJsonObject root = document.object();
    // A missing or non-string slug reads as an empty string before the check.
    const QString slug = root.value(QLatin1StringView("slug")).toString();
    if (!isValidSlug(slug))
        return complain(QStringLiteral("missing or malformed \"slug\""));
    const QJsonValue languages = root.value(QLatin1StringView("notes"));
    if (!languages.isObject())
        return complain(QStringLiteral("\"notes\" is not an object"));

    bool addedAny = false;
    const QJsonObject byLanguage = languages.toObject();
    for (auto it = byLanguage.begin(); it != byLanguage.end(); ++it) {
        const QString lang = it.key();
        if (!isKnownLocaleCode(lang)) {
            complain(QStringLiteral("unknown language code \"%1\"").arg(lang));
            continue;
        }
        if (!it.value().isObject()) {
            complain(QStringLiteral("notes for %1 are not an object").arg(lang));
            continue;
        }
        const QJsonObject entry = it.value().toObject();
        PoemNotes notes;
        struct Field {
            QLatin1StringView key;
            QString* target;
        };
        // Ties each JSON key to the member it fills, so all seven texts are read and checked the
        // same way.
        const Field fields[] = {
            {QLatin1StringView("title"), &notes.title},
            {QLatin1StringView("author"), &notes.author},
            {QLatin1StringView("theme"), &notes.theme},
            {QLatin1StringView("emotion"), &notes.emotion},
            {QLatin1StringView("translation"), &notes.translation},
            {QLatin1StringView("appreciation"), &notes.appreciation},
            {QLatin1StringView("notes"), &notes.notes},
        };
        bool ok = true;
        for (const Field& field : fields) {
            const std::optional<QString> text = readText(entry, field.key);
            // The first bad field drops this language's whole entry; texts already copied are
            // discarded with notes.
            if (!text) {
                complain(QStringLiteral("%1.%2 is neither a text nor a list of texts").arg(lang, field.key));
                ok = false;
                break;
            }
            *field.target = *text;
        }
        if (!ok)
            continue;
        // The app discards notes without translation and appreciation.
        if (notes.translation.isEmpty() && notes.appreciation.isEmpty()) {
            complain(QStringLiteral("%1 has neither translation nor appreciation").arg(lang));
            continue;
        }
        // A missing or non-boolean hasExternal reads as false.
        notes.hasExternal = entry.value(QLatin1StringView("hasExternal")).toBool(false);
        // Lowercased keys let find match "ZH-TW" and "zh-tw" alike.
        _bySlug[slug.toLower()].insert(lang.toLower(), notes);
        // The last spelling loaded for a language is the one languagesOf reports.
        _langSpelling.insert(lang.toLower(), lang);
        addedAny = true;
    }
    return addedAny;
}

NotesStore NotesStore::loadDir(const QString& dataDir, QStringList* problems) {
    NotesStore store;
    // Reads only the "notes" subfolder of the data directory; a missing folder yields an empty
    // store with no problem reported.
    const QDir dir(QDir(dataDir).filePath(QStringLiteral("notes")));
    // Name order makes replacements between files with the same slug and language resolve the same
    // way on every start.
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (problems)
                *problems << name + QStringLiteral(": ") + file.errorString();
            continue;
        }
        // The bare file name, not the full path, prefixes each problem message.
        store.addFile(file.readAll(), name, problems);
    }
    return store;
}

std::optional<PoemNotes> NotesStore::find(const QString& slug, const QString& lang) const {
    // The query is lowercased to match the keys addFile stored.
    const auto poem = _bySlug.constFind(slug.toLower());
    if (poem == _bySlug.constEnd())
        return std::nullopt;
    const auto notes = poem->constFind(lang.toLower());
    if (notes == poem->constEnd())
        return std::nullopt;
    return notes.value();
}

QStringList NotesStore::languagesOf(const QString& slug) const {
    QStringList languages;
    const auto poem = _bySlug.constFind(slug.toLower());
    if (poem == _bySlug.constEnd())
        return languages;
    // Falls back to the lowercased key if no spelling was recorded; the list is sorted and empty
    // for an unknown slug.
    for (auto it = poem->begin(); it != poem->end(); ++it)
        languages << _langSpelling.value(it.key(), it.key());
    languages.sort();
    return languages;
}

} // namespace velmo::service
