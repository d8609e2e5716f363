#pragma once

#include "app/core/models/poem_readings.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QJsonObject;

namespace velmo::service {

// The parts of a corpus record the poem pages show, read with the same key
// fallbacks the app uses so a page shows what the reader shows.
struct ServicePoem {
    QString id;
    QString slug;
    QString titleSc, titleTw, titleHk;
    QString authorSc, authorTc;
    QString dynastySc, dynastyTc;
    QStringList linesSc, linesTw, linesHk;
    QHash<QString, QString> translations;
    QHash<QString, QString> appreciation;
    // How its characters read where they stand (the app's record key "readings").
    velmo::PoemReadings readings;

    static ServicePoem fromJson(const QJsonObject& object);

    QString titleFor(const QString& code) const;
    QStringList linesFor(const QString& code) const;
    QString authorFor(bool traditional) const;
    QString dynastyFor(bool traditional) const;
    // Entry for `code`, else "en", else "zh-CN", else "".
    static QString textFor(const QHash<QString, QString>& texts, const QString& code);
};

// The served corpus: the file's bytes exactly as read (the app caches them
// byte for byte), their content hash as the version, and the parsed records.
class CorpusStore {
public:
    static std::optional<CorpusStore> fromBytes(const QByteArray& bytes, QString* error);
    static std::optional<CorpusStore> load(const QString& path, QString* error);

    const std::string& bytes() const { return _bytes; }
    const std::string& version() const { return _version; }
    int count() const { return int(_poems.size()); }
    const std::vector<ServicePoem>& poems() const { return _poems; }

    // The poem whose slug, or else whose id, equals `key` ignoring case.
    const ServicePoem* find(const QString& key) const;

private:
    std::string _bytes;
    std::string _version;
    std::vector<ServicePoem> _poems;
    QHash<QString, int> _bySlug;
    QHash<QString, int> _byId;
};

} // namespace velmo::service
