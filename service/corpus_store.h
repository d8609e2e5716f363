#pragma once

#include "app/core/models/poem.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class QJsonObject;

namespace velmo::service {

// The poem pages show the app's own records (read with its key fallbacks, so
// a page shows what the reader shows), picked by locale code.
QString titleForCode(const velmo::Poem& poem, const QString& code);
QStringList linesForCode(const velmo::Poem& poem, const QString& code);
QString authorForScript(const velmo::Poem& poem, bool traditional);
QString dynastyForScript(const velmo::Poem& poem, bool traditional);
// Entry for `code`, else "en", else "zh-CN", else "".
QString textForCode(const QMap<QString, QString>& texts, const QString& code);
// A record read leniently: a value of the wrong type reads as empty.
velmo::Poem pagePoemFromJson(const QJsonObject& object);

// The served corpus: the file's bytes exactly as read (the app caches them
// byte for byte), their content hash as the version, and the parsed records.
// The bytes are held once, shared with whoever passed them in, and the
// records as the app's parser made them.
class CorpusStore {
public:
    static std::optional<CorpusStore> fromBytes(const QByteArray& bytes, QString* error);
    static std::optional<CorpusStore> load(const QString& path, QString* error);

    CorpusStore(CorpusStore&&) noexcept;
    CorpusStore& operator=(CorpusStore&&) noexcept;
    ~CorpusStore();

    const QByteArray& bytes() const { return _bytes; }
    const std::string& version() const { return _version; }
    int count() const { return int(_poems.size()); }
    const QList<velmo::Poem>& poems() const { return _poems; }

    // The poem whose slug, or else whose id, equals `key` ignoring case.
    // The first look-up after loading may wait for the link index, which is
    // built while the store is already in use.
    const velmo::Poem* find(const QString& key) const;

private:
    CorpusStore();
    struct Links;

    QByteArray _bytes;
    std::string _version;
    QList<velmo::Poem> _poems;
    std::unique_ptr<Links> _links; // after _poems: stops reading them before they go
};

} // namespace velmo::service
