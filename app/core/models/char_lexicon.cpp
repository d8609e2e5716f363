/*
 * Reads a character lexicon from a JSON object that maps each character to an array of texts, and
 * answers per-character questions about readings, input codes and gloss. Each entry is positional:
 * [0] pinyin, [1] bopomofo, [2] jyutping, [3] cangjie, [4] quick, an optional [5] gloss, then
 * optional alternate readings in [6] to [8]. An entry with fewer than five texts is treated as
 * unknown. readAudioManifest first checks the text with QJsonDocument, then walks the raw bytes
 * again with Scanner so that poem ids come out in file order, decoding each key and value through
 * decodeFragment.
 */
#include "app/core/models/char_lexicon.h"

#include "app/core/models/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmo {

std::optional<CharLexicon> CharLexicon::fromJson(const QJsonObject& obj, QString* error) {
    CharLexicon lex;
    lex.m_entries.reserve(obj.size());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        auto list = json::toStringList(it.value());
        // One value that is not an array of texts rejects the whole lexicon; no partial lexicon is
        // returned.
        if (!list) {
            if (error)
                *error = QStringLiteral("the entry of \"%1\" is not an array of texts").arg(it.key());
            return std::nullopt;
        }
        lex.m_entries.insert(it.key(), std::move(*list));
    }
    return lex;
}

CharAnnotation CharLexicon::lookup(const QString& c) const {
    CharAnnotation a;
    a.character = c;
    auto it = m_entries.constFind(c);
    // A missing or short entry yields an annotation with only the character set, so isAnnotated()
    // is false for it.
    if (it == m_entries.cend() || it->size() < 5)
        return a;
    const QStringList& e = *it;
    a.pinyin = e[0];
    a.bopomofo = e[1];
    a.jyutping = e[2];
    a.cangjie = e[3];
    a.quick = e[4];
    // The gloss is optional, so a five-text entry leaves unihan empty.
    if (e.size() >= 6)
        a.unihan = e[5];
    return a;
}

CharReadings CharLexicon::readingsOf(const QString& c) const {
    CharReadings r;
    auto it = m_entries.constFind(c);
    if (it == m_entries.cend() || it->size() < 5)
        return r;
    const QStringList& e = *it;
    // Empty parts are dropped, so runs of spaces never produce empty readings; "a  b" gives two
    // readings, not three.
    auto split = [](const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    r.pinyin = QStringList{e[0]};
    r.bopomofo = QStringList{e[1]};
    r.jyutping = QStringList{e[2]};
    // Other readings follow the gloss: [6] pinyin, [7] their bopomofo ("-" for none), [8] jyutping.
    if (e.size() >= 9) {
        const QStringList pinyin = split(e[6]);
        const QStringList bopomofo = split(e[7]);
        // Pairing follows the pinyin list: a shorter bopomofo list pads with empty texts, and
        // extra bopomofo beyond the pinyin count is ignored. For example, pinyin "a b" with
        // bopomofo "x" gives pinyin [default, a, b] and bopomofo [default, x, ""].
        for (qsizetype i = 0; i < pinyin.size(); ++i) {
            const QString b = i < bopomofo.size() ? bopomofo[i] : QString();
            r.pinyin.append(pinyin[i]);
            r.bopomofo.append(b == QLatin1String("-") ? QString() : b);
        }
        // Jyutping alternates are appended as they come, with no pairing to the pinyin list.
        r.jyutping.append(split(e[8]));
    }
    return r;
}

LexiconParseResult parseLexicon(const QByteArray& utf8) {
    LexiconParseResult r;
    // On malformed JSON, decode has already put the offset and reason into r.error.
    const auto decoded = json::decode(utf8, r.error);
    if (!decoded)
        return r;
    const QJsonDocument& doc = *decoded;
    if (!doc.isObject()) {
        r.error = QStringLiteral("the lexicon is not an object");
        return r;
    }
    // When an entry is bad, this yields no lexicon, and fromJson has filled r.error.
    r.lexicon = CharLexicon::fromJson(doc.object(), &r.error);
    return r;
}

namespace {

// A small scanner over JSON text that keeps member order, which the Qt JSON
// classes do not. The text has already been validated by QJsonDocument, so it
// only has to find where values start and end.
class Scanner {
public:
    // Only a reference to the bytes is kept, so the array must outlive the scanner; in
    // readAudioManifest both arrays are locals that do.
    explicit Scanner(const QByteArray& t) : s(t) {}

    void ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
    }
    bool eat(char c) {
        ws();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Returns the raw token of a string, quotes included.
    QByteArray stringToken() {
        ws();
        const qsizetype start = i;
        ++i; // opening quote
        while (i < s.size() && s[i] != '"')
            i += (s[i] == '\\') ? 2 : 1;
        // Steps over the closing quote, so the returned token includes both quotes.
        ++i;
        return s.mid(start, i - start);
    }
    // Skips one value and returns its raw text.
    QByteArray value() {
        ws();
        const qsizetype start = i;
        if (s[i] == '"') {
            stringToken();
        } else if (s[i] == '{' || s[i] == '[') {
            // Counts bracket depth until it returns to zero; strings are skipped whole so that
            // brackets inside them are not counted.
            int depth = 0;
            do {
                if (s[i] == '"') {
                    stringToken();
                    continue;
                }
                if (s[i] == '{' || s[i] == '[')
                    ++depth;
                else if (s[i] == '}' || s[i] == ']')
                    --depth;
                ++i;
            } while (depth > 0 && i < s.size());
        } else {
            // Numbers, true, false and null run up to the next separator; any trailing whitespace
            // stays in the raw text, which the later decode tolerates.
            while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']')
                ++i;
        }
        return s.mid(start, i - start);
    }

    const QByteArray& s;
    qsizetype i = 0;
};

QJsonValue decodeFragment(const QByteArray& raw) {
    // Wrapping the fragment in brackets lets a bare string or scalar parse as a document; for
    // example the token "abc" with its quotes becomes ["abc"], whose first element is the text
    // abc.
    return QJsonDocument::fromJson("[" + raw + "]").array().at(0);
}

} // namespace

AudioManifest readAudioManifest(const QByteArray& utf8) {
    AudioManifest out;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8);
    // Invalid JSON or a non-object root yields an empty manifest rather than an error.
    if (!doc.isObject())
        return out;
    const QJsonValue poems = doc.object().value(QLatin1String("poems"));
    if (poems.isUndefined() || poems.isNull() || !poems.isObject())
        return out;

    // Walk the top-level object to the last "poems" member (the one JSON readers keep).
    Scanner sc(utf8);
    sc.eat('{');
    QByteArray poemsRaw;
    // An empty top-level object leaves poemsRaw empty, and the second scan then finds nothing to
    // read.
    if (!sc.eat('}')) {
        do {
            const QString key = decodeFragment(sc.stringToken()).toString();
            sc.eat(':');
            const QByteArray raw = sc.value();
            if (key == QLatin1String("poems"))
                poemsRaw = raw;
        } while (sc.eat(','));
    }
    Scanner ps(poemsRaw);
    ps.eat('{');
    if (ps.eat('}'))
        return out;
    do {
        const QString id = decodeFragment(ps.stringToken()).toString();
        ps.eat(':');
        auto list = json::toStringList(decodeFragment(ps.value()));
        if (!list)
            return out;
        // A repeated poem id replaces the dialect list stored under that id.
        out.insert(id, *list);
    } while (ps.eat(','));
    return out;
}

} // namespace velmo
