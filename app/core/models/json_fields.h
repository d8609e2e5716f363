#pragma once

// Strict readers shared by the record parsers: a key holding JSON null counts
// as absent, any other value of the wrong type is an error.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::json {

// Decodes a whole document; on failure says where the text stopped being JSON.
inline std::optional<QJsonDocument> decode(const QByteArray& utf8, QString& error) {
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
    if (err.error != QJsonParseError::NoError) {
        error = QStringLiteral("invalid JSON at offset %1: %2").arg(err.offset).arg(err.errorString());
        return std::nullopt;
    }
    return doc;
}

enum class Field { absent, present, wrongType };

inline Field readString(const QJsonObject& obj, const QString& key, QString& out) {
    const QJsonValue v = obj.value(key);
    if (v.isUndefined() || v.isNull())
        return Field::absent;
    if (!v.isString())
        return Field::wrongType;
    out = v.toString();
    return Field::present;
}

inline std::optional<QStringList> toStringList(const QJsonValue& v) {
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray arr = v.toArray();
    QStringList out;
    out.reserve(arr.size());
    for (const QJsonValue& e : arr) {
        if (!e.isString())
            return std::nullopt;
        out.append(e.toString());
    }
    return out;
}

inline Field readStringList(const QJsonObject& obj, const QString& key, QStringList& out) {
    const QJsonValue v = obj.value(key);
    if (v.isUndefined() || v.isNull())
        return Field::absent;
    auto list = toStringList(v);
    if (!list)
        return Field::wrongType;
    out = std::move(*list);
    return Field::present;
}

template <typename Map> Field readStringMap(const QJsonObject& obj, const QString& key, Map& out) {
    const QJsonValue v = obj.value(key);
    if (v.isUndefined() || v.isNull())
        return Field::absent;
    if (!v.isObject())
        return Field::wrongType;
    const QJsonObject o = v.toObject();
    Map m;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return Field::wrongType;
        m.insert(it.key(), it.value().toString());
    }
    out = std::move(m);
    return Field::present;
}

// Every element of an array of records through T::fromJson; the first one that
// is not an object or does not decode is named by `noun` and its index.
template <typename T>
std::optional<QList<T>> readRecords(const QJsonArray& arr, const QString& noun, QString& error) {
    QList<T> records;
    records.reserve(arr.size());
    for (qsizetype i = 0; i < arr.size(); ++i) {
        const QJsonValue v = arr.at(i);
        if (!v.isObject()) {
            error = QStringLiteral("%1 %2 is not an object").arg(noun, QString::number(i));
            return std::nullopt;
        }
        QString why;
        auto record = T::fromJson(v.toObject(), &why);
        if (!record) {
            error = QStringLiteral("%1 %2: %3").arg(noun, QString::number(i), why);
            return std::nullopt;
        }
        records.append(std::move(*record));
    }
    return records;
}

} // namespace velmo::json
