#include "app/core/state/latin_search.h"

#include "app/core/models/corpus_loader.h"
#include "app/core/models/poem_readings.h"
#include "app/core/utils/parallel_ranges.h"
#include "app/core/utils/text_utils.h"

#include <QHash>

namespace velmo::latin {

namespace {

bool isLatinLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Each character's toneless syllable, worked out once per character.
using SyllableCache = QHash<char32_t, QString>;

char32_t firstCodePoint(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return ucs4.isEmpty() ? 0 : char32_t(ucs4.first());
}

const QString& defaultSyllable(char32_t cp, const CharLexicon& lexicon, SyllableCache& cache) {
    auto it = cache.constFind(cp);
    if (it == cache.cend())
        it = cache.insert(cp, tonelessPinyin(lexicon.lookup(QString::fromUcs4(&cp, 1)).pinyin));
    return *it;
}

void appendSyllable(const QString& syllable, QString& key, QByteArray& starts) {
    if (syllable.isEmpty() || key.size() + syllable.size() > 255)
        return;
    starts.append(char(key.size()));
    key += syllable;
}

// The title's syllables as the first line that holds it reads them, when any
// differs from the lexicon's default; nothing otherwise.
void titleKeyAsRead(const Poem& p, const CharLexicon& lexicon, SyllableCache& cache, QString& key,
                    QByteArray& starts) {
    key.clear();
    starts.clear();
    // Most titles stand in no line: one look at the whole text rules them out.
    if (p.readings.pinyin.isEmpty() || p.titleSc.isEmpty() || !p.linesSc.joined().contains(p.titleSc))
        return;
    for (qsizetype li = 0; li < p.linesSc.size(); ++li) {
        const QString line = p.linesSc.at(li);
        const qsizetype at = line.indexOf(p.titleSc);
        if (at < 0)
            continue;
        // Stored readings count graphemes, not code units.
        const QStringList cells = graphemes(line);
        qsizetype first = 0;
        for (qsizetype units = 0; units < at && first < cells.size(); ++first)
            units += cells[first].size();
        bool differs = false;
        const QStringList titleCells = graphemes(p.titleSc);
        for (qsizetype k = 0; k < titleCells.size(); ++k) {
            const char32_t cp = firstCodePoint(titleCells[k]);
            if (QChar::script(cp) != QChar::Script_Han)
                continue;
            const QString& byDefault = defaultSyllable(cp, lexicon, cache);
            const QString stored = storedReading(p.readings.pinyin, int(li), int(first + k));
            const QString asRead = stored.isEmpty() ? byDefault : tonelessPinyin(stored);
            differs = differs || asRead != byDefault;
            appendSyllable(asRead, key, starts);
        }
        if (!differs) {
            key.clear();
            starts.clear();
        }
        return;
    }
}

// The Han characters of a text as run-together toneless syllables.
void pinyinKey(const QString& text, const CharLexicon& lexicon, SyllableCache& cache, QString& key,
               QByteArray& starts) {
    key.clear();
    starts.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                : char32_t(text.at(i).unicode());
        if (cp > 0xFFFF)
            ++i;
        if (QChar::script(cp) != QChar::Script_Han)
            continue;
        appendSyllable(defaultSyllable(cp, lexicon, cache), key, starts);
    }
}

} // namespace

QString tonelessPinyin(const QString& reading) {
    QString out;
    // Only the first reading of a character with several.
    const QString first = reading.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(','), 0, 0);
    for (const QChar c : first.normalized(QString::NormalizationForm_D)) {
        if (isLatinLetter(c))
            out += c.toLower();
    }
    return out;
}

Query parseQuery(const QString& typed) {
    Query out;
    // Pinyin as the page prints it carries tone marks: "jìng yè sī" is asked as
    // "jing ye si", and "lǜ" as "lu", as the index keeps the readings.
    const QString q = typed.normalized(QString::NormalizationForm_D);
    bool letter = false;
    for (const QChar c : q) {
        if (isLatinLetter(c)) {
            letter = true;
            continue;
        }
        if (c.category() == QChar::Mark_NonSpacing && letter)
            continue;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\'') || c == QLatin1Char('-') || c.isDigit())
            continue;
        return out; // anything else (Han characters included) keeps the search Chinese
    }
    if (!letter)
        return out;
    out.latin = true;
    for (const QChar c : q) {
        if (isLatinLetter(c))
            out.compact += c == QLatin1Char('v') ? QLatin1Char('u') : c.toLower();
    }
    out.words = typed.toLower().simplified();
    return out;
}

Index buildIndex(const QList<Poem>& poems, const CharLexicon& lexicon,
                 const std::function<EnglishTexts(const Poem&)>& english) {
    const CorpusWorkScope working;
    Index index;
    index.corpus = poems.constData();
    index.size = poems.size();
    index.keys.resize(poems.size());
    Keys* out = index.keys.data();
    // A large corpus is split over a few threads, each with its own caches.
    const auto keysRange = [&](qsizetype begin, qsizetype end) {
        // Many poems share an author: each name is converted once.
        QHash<QString, std::pair<QString, QByteArray>> authors;
        SyllableCache syllables;
        for (qsizetype i = begin; i < end; ++i) {
            if ((i & 1023) == 0 && corpusWorkCancelled())
                return;
            const Poem& p = poems[i];
            Keys& k = out[i];
            pinyinKey(p.titleSc, lexicon, syllables, k.titlePinyin, k.titleStarts);
            titleKeyAsRead(p, lexicon, syllables, k.titlePinyinAsRead, k.titleStartsAsRead);
            auto it = authors.constFind(p.authorSc);
            if (it == authors.cend()) {
                QString key;
                QByteArray starts;
                pinyinKey(p.authorSc, lexicon, syllables, key, starts);
                it = authors.insert(p.authorSc, {key, starts});
            }
            k.authorPinyin = it->first;
            k.authorStarts = it->second;
            if (english) {
                const EnglishTexts e = english(p);
                k.englishTitle = e.title.toLower();
                k.englishAuthor = e.author.toLower();
                k.englishText = e.text.toLower();
            }
        }
    };
    forEachRange(poems.size(), keysRange, 20'000, RangeWork::background);
    return index;
}

bool pinyinMatch(const QString& key, const QByteArray& starts, const QString& compact) {
    if (compact.isEmpty() || compact.size() > key.size())
        return false;
    const QStringView view(key);
    for (const char start : starts) {
        const qsizetype at = quint8(start);
        if (view.mid(at).startsWith(compact))
            return true;
    }
    return false;
}

bool wordMatch(const QString& text, const QString& words) {
    if (words.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(words); at >= 0; at = text.indexOf(words, at + 1)) {
        if (at == 0 || !text.at(at - 1).isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace velmo::latin
