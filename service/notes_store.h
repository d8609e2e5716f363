#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::service {

// One poem's notes in one language, as the app's notes fetch reads them.
struct PoemNotes {
    QString title;
    QString author;
    QString theme;
    QString emotion;
    QString translation;
    QString appreciation;
    QString notes;
    bool hasExternal = false;

    // All eight keys, always present.
    QJsonObject toJson() const;
};

// Notes loaded once from <data dir>/notes/*.json (format in
// assets/service/README.md). Read-only after loading, so request threads
// share it without locks.
class NotesStore {
public:
    // Loads every file; files or entries that break the format are skipped
    // and described in `problems`.
    static NotesStore loadDir(const QString& dataDir, QStringList* problems);
    // Parses one notes file's content; used by loadDir and by the data tests.
    bool addFile(const QByteArray& content, const QString& origin, QStringList* problems);

    // `slug` and `lang` are matched ignoring case.
    std::optional<PoemNotes> find(const QString& slug, const QString& lang) const;
    int poemCount() const { return int(_bySlug.size()); }
    QStringList slugs() const { return _bySlug.keys(); }
    QStringList languagesOf(const QString& slug) const;

private:
    QHash<QString, QHash<QString, PoemNotes>> _bySlug; // lower slug -> lower lang -> notes
    QHash<QString, QString> _langSpelling;             // lower lang -> code as written
};

} // namespace velmo::service
