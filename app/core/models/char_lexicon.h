#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo {

// What the lexicon knows of one character; every field is "" when unknown.
struct CharAnnotation {
    QString character;
    QString pinyin;
    QString bopomofo;
    QString jyutping;
    QString cangjie;
    QString quick;
    QString unihan;

    // A reading makes a character annotated; input codes and glosses do not.
    bool isAnnotated() const { return !pinyin.isEmpty() || !bopomofo.isEmpty() || !jyutping.isEmpty(); }
    bool operator==(const CharAnnotation&) const = default;
};

// Every reading the lexicon knows for a character, its default first. The
// bopomofo list pairs with the pinyin list ("" where a pinyin has none).
struct CharReadings {
    QStringList pinyin;
    QStringList bopomofo;
    QStringList jyutping;
};

class CharLexicon {
public:
    CharLexicon() = default;

    // Nothing when a value is not an array of texts.
    static std::optional<CharLexicon> fromJson(const QJsonObject& obj, QString* error = nullptr);

    CharAnnotation lookup(const QString& character) const;
    // The default readings and, when the entry carries them after the gloss, the others.
    CharReadings readingsOf(const QString& character) const;
    qsizetype size() const { return m_entries.size(); }

private:
    QHash<QString, QStringList> m_entries;
};

struct LexiconParseResult {
    std::optional<CharLexicon> lexicon;
    QString error;
};

LexiconParseResult parseLexicon(const QByteArray& utf8);

// Poem id → dialect codes with recorded audio.
using AudioManifest = QHash<QString, QStringList>;

// Never fails: reading stops at the first error and keeps the entries read
// before it, in file order.
AudioManifest readAudioManifest(const QByteArray& utf8);

} // namespace velmo
