#include "corpus_store.h"

#include "app/core/models/poem.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <initializer_list>

namespace velmo::service {

namespace {

// First key of the chain that is present and not null; a value of the wrong
// type reads as empty rather than failing the page.
QJsonValue firstPresent(const QJsonObject& object, std::initializer_list<QLatin1StringView> keys) {
    for (const QLatin1StringView key : keys) {
        const QJsonValue value = object.value(key);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return {};
}

QString readString(const QJsonObject& object, std::initializer_list<QLatin1StringView> keys) {
    return firstPresent(object, keys).toString();
}

QStringList readLines(const QJsonObject& object, std::initializer_list<QLatin1StringView> keys) {
    QStringList lines;
    const QJsonArray array = firstPresent(object, keys).toArray();
    for (const QJsonValue& line : array)
        lines << line.toString();
    return lines;
}

QHash<QString, QString> readTexts(const QJsonObject& object, QLatin1StringView key) {
    QHash<QString, QString> texts;
    const QJsonObject map = object.value(key).toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

} // namespace

ServicePoem ServicePoem::fromJson(const QJsonObject& o) {
    using L = QLatin1StringView;
    ServicePoem p;
    p.id = readString(o, {L("id")});
    p.slug = readString(o, {L("slug"), L("id")});
    p.titleSc = readString(o, {L("titleSc")});
    p.titleTw = readString(o, {L("titleTw"), L("titleTc"), L("titleSc")});
    p.titleHk = readString(o, {L("titleHk"), L("titleTc"), L("titleSc")});
    p.authorSc = readString(o, {L("authorSc")});
    p.authorTc = readString(o, {L("authorTc"), L("authorSc")});
    p.dynastySc = readString(o, {L("dynastySc")});
    p.dynastyTc = readString(o, {L("dynastyTc"), L("dynastySc")});
    p.linesSc = readLines(o, {L("linesSc"), L("lines")});
    p.linesTw = readLines(o, {L("linesTw"), L("linesSc")});
    p.linesHk = readLines(o, {L("linesHk"), L("linesTw")});
    p.translations = readTexts(o, L("translations"));
    p.appreciation = readTexts(o, L("appreciation"));
    p.readings = velmo::PoemReadings::fromJson(o);
    return p;
}

QString ServicePoem::titleFor(const QString& code) const {
    if (code == u"zh-HK")
        return titleHk;
    if (code == u"zh-TW")
        return titleTw;
    return titleSc;
}

QStringList ServicePoem::linesFor(const QString& code) const {
    if (code == u"zh-HK")
        return linesHk;
    if (code == u"zh-TW")
        return linesTw;
    return linesSc;
}

QString ServicePoem::authorFor(bool traditional) const {
    return traditional ? authorTc : authorSc;
}

QString ServicePoem::dynastyFor(bool traditional) const {
    return traditional ? dynastyTc : dynastySc;
}

QString ServicePoem::textFor(const QHash<QString, QString>& texts, const QString& code) {
    for (const QString& key : {code, QStringLiteral("en"), QStringLiteral("zh-CN")}) {
        const auto it = texts.constFind(key);
        if (it != texts.constEnd())
            return it.value();
    }
    return {};
}

namespace {

QHash<QString, QString> toHash(const QMap<QString, QString>& texts) {
    QHash<QString, QString> out;
    out.reserve(texts.size());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The app's record, already read with the key fallbacks, as a page shows it.
ServicePoem fromPoem(const Poem& p) {
    ServicePoem s;
    s.id = p.id;
    s.slug = p.slug;
    s.titleSc = p.titleSc;
    s.titleTw = p.titleTw;
    s.titleHk = p.titleHk;
    s.authorSc = p.authorSc;
    s.authorTc = p.authorTc;
    s.dynastySc = p.dynastySc;
    s.dynastyTc = p.dynastyTc;
    s.linesSc = p.linesSc.toList();
    s.linesTw = p.linesTw.toList();
    s.linesHk = p.linesHk.toList();
    s.translations = toHash(p.translations);
    s.appreciation = toHash(p.appreciation);
    s.readings = p.readings;
    return s;
}

} // namespace

std::optional<CorpusStore> CorpusStore::fromBytes(const QByteArray& bytes, QString* error) {
    // The app's own parser: a corpus it would refuse (bad JSON, a record
    // that is not an object or has a value of the wrong type) is refused
    // here too, since serving it would only make every client fall back to
    // its built-in copy.
    CorpusParseResult parsed = parseCorpus(bytes);
    if (!parsed.poems) {
        if (error)
            *error = QStringLiteral("corpus is not one the app can read: ") + parsed.error;
        return std::nullopt;
    }

    CorpusStore store;
    const QList<Poem> poems = std::move(*parsed.poems);
    store._poems.reserve(size_t(poems.size()));
    for (const Poem& p : poems) {
        ServicePoem poem = fromPoem(p);
        const int index = int(store._poems.size());
        // First one wins, as in the app's lookup in file order.
        if (!poem.slug.isEmpty() && !store._bySlug.contains(poem.slug.toLower()))
            store._bySlug.insert(poem.slug.toLower(), index);
        if (!poem.id.isEmpty() && !store._byId.contains(poem.id.toLower()))
            store._byId.insert(poem.id.toLower(), index);
        store._poems.push_back(std::move(poem));
    }
    store._bytes.assign(bytes.constData(), size_t(bytes.size()));
    store._version =
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString();
    return store;
}

std::optional<CorpusStore> CorpusStore::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read corpus %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return fromBytes(file.readAll(), error);
}

const ServicePoem* CorpusStore::find(const QString& key) const {
    const QString lower = key.toLower();
    if (const auto it = _bySlug.constFind(lower); it != _bySlug.constEnd())
        return &_poems[size_t(it.value())];
    if (const auto it = _byId.constFind(lower); it != _byId.constEnd())
        return &_poems[size_t(it.value())];
    return nullptr;
}

} // namespace velmo::service
