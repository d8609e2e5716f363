#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/poem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace velmo {

// Search in Latin letters: toneless pinyin of titles and authors ("jingyesi",
// "li bai", "libai") and English words of titles, authors and translations.
// These keys sit beside the Chinese search index and only ever add poems the
// Chinese keys did not find, below all of them.
namespace latin {

struct Keys {
    // Syllables run together, lower case, ü as u; starts holds each syllable's offset.
    QString titlePinyin;
    QByteArray titleStarts;
    // The title as the poem itself reads it, where one of its lines holds the
    // title with other readings than the lexicon's defaults ("将进酒" is
    // qiangjinjiu, not jiangjinjiu); empty otherwise.
    QString titlePinyinAsRead;
    QByteArray titleStartsAsRead;
    QString authorPinyin;
    QByteArray authorStarts;
    // Lower-cased English texts (empty where there is none).
    QString englishTitle;
    QString englishAuthor;
    QString englishText;
};

// The English texts known for a poem (corpus translation, cached notes).
struct EnglishTexts {
    QString title;
    QString author;
    QString text;
};

struct Index {
    QList<Keys> keys; // parallel to the poems it was built from
    // Which corpus the keys belong to: its shared data and size.
    const void* corpus = nullptr;
    qsizetype size = 0;
    bool builtFor(const QList<Poem>& poems) const {
        return corpus == poems.constData() && size == poems.size();
    }
};

// A reading with tone marks made plain: "lǜ" → "lu", "Jìng" → "jing".
QString tonelessPinyin(const QString& reading);

struct Query {
    QString compact; // letters only, v as u: matched against pinyin
    QString words;   // letters, digits and single spaces: matched against English
    bool latin = false;
};
// A normalized (trimmed, lower-cased) query; latin only when it holds Latin
// letters and nothing but letters, digits, spaces, apostrophes and hyphens.
Query parseQuery(const QString& q);

Index buildIndex(const QList<Poem>& poems, const CharLexicon& lexicon,
                 const std::function<EnglishTexts(const Poem&)>& english);

// The pinyin key of a syllable list starts with the query at a syllable start.
bool pinyinMatch(const QString& key, const QByteArray& starts, const QString& compact);
// The text holds the words starting at a word boundary.
bool wordMatch(const QString& text, const QString& words);

} // namespace latin
} // namespace velmo
