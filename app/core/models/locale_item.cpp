/*
 * Parses the locale catalogue into LocaleItem records and looks up their interface texts. fromJson
 * reads each string member through one table of key and member pairs and rejects the whole entry
 * as soon as one of them holds a value of the wrong type. parseLocaleCatalogue decodes the bytes,
 * requires a top-level array and hands every element to json::readRecords. t reads the ui map that
 * fromJson filled.
 */
#include "app/core/models/locale_item.h"

#include "app/core/models/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmo {

std::optional<LocaleItem> LocaleItem::fromJson(const QJsonObject& obj, QString* error) {
    LocaleItem item;
    // Pairing each key with a pointer to its member lets one loop read all seven string fields in
    // the same way.
    const struct {
        const char* key;
        QString LocaleItem::*field;
    } strings[] = {
        {"code", &LocaleItem::code},
        {"slug", &LocaleItem::slug},
        {"nativeName", &LocaleItem::nativeName},
        {"appName", &LocaleItem::appName},
        {"flag", &LocaleItem::flag},
        {"script", &LocaleItem::script},
        {"defaultPhonetic", &LocaleItem::defaultPhonetic},
    };
    for (const auto& s : strings) {
        // Only wrongType stops the parse; every other outcome of readString is accepted and the
        // loop goes on to the next key.
        if (json::readString(obj, QString::fromLatin1(s.key), item.*(s.field)) == json::Field::wrongType) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a string").arg(QString::fromLatin1(s.key));
            return std::nullopt;
        }
    }
    // englishName has no member; it is read only so that a non-string value still rejects the
    // entry.
    QString englishName;
    if (json::readString(obj, QStringLiteral("englishName"), englishName) == json::Field::wrongType) {
        if (error)
            *error = QStringLiteral("\"englishName\" is not a string");
        return std::nullopt;
    }
    // Only the boolean true switches these on; "true" as a text does not.
    item.rtl = obj.value(QLatin1String("rtl")) == QJsonValue(true);
    item.defaultCangjie = obj.value(QLatin1String("defaultCangjie")) == QJsonValue(true);
    // The ui member maps interface keys to their texts, which t later returns.
    if (json::readStringMap(obj, QStringLiteral("ui"), item.ui) == json::Field::wrongType) {
        if (error)
            *error = QStringLiteral("\"ui\" is not an object of texts");
        return std::nullopt;
    }
    return item;
}

QString LocaleItem::t(const QString& key, const QString& fallback) const {
    auto it = ui.constFind(key);
    return it == ui.cend() ? fallback : *it;
}

CatalogueParseResult parseLocaleCatalogue(const QByteArray& utf8) {
    CatalogueParseResult result;
    // On a decoding failure, decode writes result.error and locales stays nullopt.
    const auto decoded = json::decode(utf8, result.error);
    if (!decoded)
        return result;
    const QJsonDocument& doc = *decoded;
    if (!doc.isArray()) {
        result.error = QStringLiteral("the catalogue is not an array");
        return result;
    }
    // readRecords parses every element of the array and writes its own message to result.error;
    // the "entry" label is passed along for that message.
    result.locales = json::readRecords<LocaleItem>(doc.array(), QStringLiteral("entry"), result.error);
    return result;
}

} // namespace velmo
