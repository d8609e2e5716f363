/*
 * Links poems and the lexicon for display. The locale's lines are split into graphemes to find the
 * character at a line and index. Its in-context annotation comes from the poem's readings, and
 * from that the phonetic the locale defaults to is picked. otherReadings lists the lexicon's
 * remaining readings apart from the ones shown.
 */
#include "app/core/models/readings_in_context.h"

#include "app/core/utils/text_utils.h"

namespace velmo {

namespace {

QString phoneticOf(const CharAnnotation& a, const LocaleItem& locale) {
    // "bopomofo" and "jyutping" select their own field, and any other value gives pinyin.
    if (locale.defaultPhonetic == QLatin1String("bopomofo"))
        return a.bopomofo;
    if (locale.defaultPhonetic == QLatin1String("jyutping"))
        return a.jyutping;
    return a.pinyin;
}

QStringList without(const QStringList& all, const QString& shown) {
    // Empty readings, the shown one and duplicates are dropped, and the lexicon's order is kept.
    QStringList out;
    for (const QString& r : all)
        if (!r.isEmpty() && r != shown && !out.contains(r))
            out.append(r);
    return out;
}

} // namespace

CharAnnotation annotationInPoem(const Poem& poem, const CharLexicon& lexicon, const QString& character,
                                int line, int index) {
    return annotationWithReadings(poem.readings, lexicon, character, line, index);
}

CharAnnotation annotationInPoem(const Poem& poem, const CharLexicon& lexicon, const LocaleItem& locale,
                                int line, int index) {
    const QStringList lines = poem.linesFor(locale);
    // A line or index out of range gives a default CharAnnotation rather than failing.
    if (line < 0 || line >= lines.size() || index < 0)
        return {};
    // The index counts graphemes, not UTF-16 units, which matches the grapheme index used in the
    // stored readings.
    const QStringList chars = graphemes(lines[line]);
    if (index >= chars.size())
        return {};
    return annotationInPoem(poem, lexicon, chars[index], line, index);
}

QString phoneticInPoem(const Poem& poem, const CharLexicon& lexicon, const LocaleItem& locale, int line,
                       int index) {
    return phoneticOf(annotationInPoem(poem, lexicon, locale, line, index), locale);
}

OtherReadings otherReadings(const CharLexicon& lexicon, const CharAnnotation& shown) {
    const CharReadings all = lexicon.readingsOf(shown.character);
    return {without(all.pinyin, shown.pinyin), without(all.bopomofo, shown.bopomofo),
            without(all.jyutping, shown.jyutping)};
}

} // namespace velmo
