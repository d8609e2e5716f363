/*
 * Builds Poem records from JSON and picks a poem's texts for a locale. fromJson fills each member
 * through readChain, which takes the first present key of a fallback chain but type-checks every
 * key in it. Titles and lines are chosen by the locale code and authors and dynasties by its
 * script. Translations fall back from the locale code to "en" and then to "zh-CN". Both corpus
 * parsers hand the work to loadCorpus; the received variant sets the stricter option.
 */
#include "app/core/models/poem.h"

#include "app/core/models/corpus_loader.h"
#include "app/core/models/json_fields.h"

namespace velmo {

namespace {

// Reads the first present key of a chain; false on a value of the wrong type.
template <typename T, typename Reader>
bool readChain(const QJsonObject& obj, std::initializer_list<const char*> keys, T& out, Reader read,
               QString* error) {
    // found marks that an earlier key already supplied the value, but later keys are still read so
    // that a wrong type anywhere in the chain is caught.
    bool found = false;
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        // A fresh value for each key means that out is assigned only once, from the first present
        // key.
        T value;
        const json::Field f = read(obj, key, value);
        if (f == json::Field::wrongType) {
            if (error)
                *error = QStringLiteral("\"%1\" has the wrong type").arg(key);
            return false;
        }
        // Example: for titleTw with the chain titleTw, titleTc, titleSc, an object holding only
        // titleTc and titleSc gives titleTc.
        if (f == json::Field::present && !found) {
            out = std::move(value);
            found = true;
        }
    }
    // This is true even when no key is present, and out then keeps what it held, such as theme's
    // default "咏史抒怀".
    return true;
}

bool str(const QJsonObject& o, std::initializer_list<const char*> keys, QString& out, QString* e) {
    return readChain(o, keys, out, json::readString, e);
}
bool list(const QJsonObject& o, std::initializer_list<const char*> keys, PoemLines& out, QString* e) {
    QStringList lines;
    if (!readChain(o, keys, lines, json::readStringList, e))
        return false;
    // When no key of the chain is present, lines stays empty, so out becomes an empty PoemLines.
    out = PoemLines(lines);
    return true;
}
bool map(const QJsonObject& o, const char* key, QMap<QString, QString>& out, QString* e) {
    // The map reader uses a chain of a single key.
    return readChain(o, {key}, out, json::readStringMap<QMap<QString, QString>>, e);
}

QString localized(const QMap<QString, QString>& texts, const QString& code) {
    // The order is the locale's own code, then "en", then "zh-CN"; with code "fr" and only en and
    // zh-CN present, the English text is returned. When none of the three is present, the result
    // is an empty string.
    for (const QString& k : {code, QStringLiteral("en"), QStringLiteral("zh-CN")}) {
        auto it = texts.constFind(k);
        if (it != texts.cend())
            return *it;
    }
    return {};
}

} // namespace

std::optional<Poem> Poem::fromJson(const QJsonObject& o, QString* e) {
    Poem p;
    // Every key of a chain is type-checked even when an earlier one already
    // answered, so a malformed record is never half accepted.
    const bool ok =
        str(o, {"id"}, p.id, e) && str(o, {"slug", "id"}, p.slug, e) && str(o, {"titleSc"}, p.titleSc, e) &&
        str(o, {"titleTw", "titleTc", "titleSc"}, p.titleTw, e) &&
        str(o, {"titleHk", "titleTc", "titleSc"}, p.titleHk, e) && str(o, {"authorSc"}, p.authorSc, e) &&
        str(o, {"authorTc", "authorSc"}, p.authorTc, e) && str(o, {"dynastySc"}, p.dynastySc, e) &&
        str(o, {"dynastyTc", "dynastySc"}, p.dynastyTc, e) && str(o, {"form"}, p.form, e) &&
        str(o, {"theme"}, p.theme, e) && str(o, {"emotion"}, p.emotion, e) &&
        str(o, {"source"}, p.source, e) && list(o, {"linesSc", "lines"}, p.linesSc, e) &&
        list(o, {"linesTw", "linesSc"}, p.linesTw, e) && list(o, {"linesHk", "linesTw"}, p.linesHk, e) &&
        map(o, "translations", p.translations, e) && map(o, "appreciation", p.appreciation, e);
    // && stops at the first failing reader, which has already written the error. Note that slug
    // falls back to id, and linesHk falls back to linesTw rather than to linesSc.
    if (!ok)
        return std::nullopt;
    QStringList imagery;
    // imagery has no member; it is read only so that a value of the wrong type still rejects the
    // poem.
    if (json::readStringList(o, QStringLiteral("imagery"), imagery) == json::Field::wrongType) {
        if (e)
            *e = QStringLiteral("\"imagery\" is not an array of texts");
        return std::nullopt;
    }
    // PoemReadings::fromJson cannot fail, so a malformed readings value never rejects the poem.
    p.readings = PoemReadings::fromJson(o);
    return p;
}

QString Poem::titleFor(const LocaleItem& l) const {
    // Only the exact codes zh-HK and zh-TW pick their own variant; every other code gets the
    // Simplified title.
    if (l.code == QLatin1String("zh-HK"))
        return titleHk;
    if (l.code == QLatin1String("zh-TW"))
        return titleTw;
    return titleSc;
}

const PoemLines& Poem::linesIn(const LocaleItem& l) const {
    if (l.code == QLatin1String("zh-HK"))
        return linesHk;
    if (l.code == QLatin1String("zh-TW"))
        return linesTw;
    return linesSc;
}

QString Poem::authorFor(const LocaleItem& l) const {
    // Any script other than "tc" gets the Simplified author.
    return l.script == QLatin1String("tc") ? authorTc : authorSc;
}

QString Poem::dynastyFor(const LocaleItem& l) const {
    return l.script == QLatin1String("tc") ? dynastyTc : dynastySc;
}

QString Poem::translationFor(const LocaleItem& l) const {
    return localized(translations, l.code);
}

QString Poem::appreciationFor(const LocaleItem& l) const {
    return localized(appreciation, l.code);
}

bool Poem::matchesKey(const QString& key) const {
    // Both sides are lowercased, so "LiBai" matches the slug "libai".
    const QString k = key.toLower();
    return slug.toLower() == k || id.toLower() == k;
}

qsizetype findPoemByKey(const QList<Poem>& poems, const QString& key) {
    const QString k = key.toLower();
    // The whole list is searched by slug before any id is checked. So if poem 3 has slug "x" and
    // poem 1 has id "x", the result is 3.
    for (qsizetype i = 0; i < poems.size(); ++i)
        if (poems[i].slug.toLower() == k)
            return i;
    for (qsizetype i = 0; i < poems.size(); ++i)
        if (poems[i].id.toLower() == k)
            return i;
    return -1;
}

CorpusParseResult parseCorpus(const QByteArray& utf8) {
    return loadCorpus(utf8);
}

CorpusParseResult parseReceivedCorpus(const QByteArray& utf8) {
    // One unusable record rejects the corpus like bad JSON would: a corpus
    // of blank poems must never replace a good one.
    CorpusLoadOptions options;
    // The received flag turns on the per-record checks described for parseReceivedCorpus.
    options.received = true;
    return loadCorpus(utf8, options);
}

} // namespace velmo
