#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace velmo {

// One interface language of the catalogue.
struct LocaleItem {
    QString code = QStringLiteral("zh-CN");
    QString slug = QStringLiteral("zh-cn");
    QString nativeName = QStringLiteral("简体中文");
    QString appName = QStringLiteral("Velmo");
    QString flag = QStringLiteral("🌐");
    bool rtl = false;
    QString script = QStringLiteral("sc");
    QString defaultPhonetic = QStringLiteral("pinyin");
    bool defaultCangjie = false;
    QHash<QString, QString> ui;

    // Nothing when a key holds the wrong type; the catalogue then fails as a whole.
    static std::optional<LocaleItem> fromJson(const QJsonObject& obj, QString* error = nullptr);

    // The interface string for key, or fallback when the key is absent (an empty text is kept).
    QString t(const QString& key, const QString& fallback) const;

    bool operator==(const LocaleItem& o) const { return code == o.code && slug == o.slug; }
};

struct CatalogueParseResult {
    std::optional<QList<LocaleItem>> locales;
    QString error;
};

// A top-level array of catalogue objects, all or nothing.
CatalogueParseResult parseLocaleCatalogue(const QByteArray& utf8);

} // namespace velmo
