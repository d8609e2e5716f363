/*
 * Reads a poem's in-context readings and applies them to lexicon annotations. fromJson takes the
 * "p" and "j" texts from an optional readings object. storedReading scans a packed text for the
 * item that belongs to one line and grapheme index. annotationWithReadings starts from the
 * lexicon's default annotation and overrides its pinyin, keeping bopomofo consistent with it, and
 * its jyutping where the poem stores them.
 */
#include "app/core/models/poem_readings.h"

#include <QStringView>

namespace velmo {

PoemReadings PoemReadings::fromJson(const QJsonObject& poem) {
    PoemReadings r;
    const QJsonValue v = poem.value(QLatin1String("readings"));
    if (!v.isObject())
        return r;
    const QJsonObject o = v.toObject();
    // A member that is not a string reads as an empty string through QJsonValue::toString.
    r.pinyin = o.value(QLatin1String("p")).toString();
    r.jyutping = o.value(QLatin1String("j")).toString();
    return r;
}

QString storedReading(const QString& packed, int line, int index) {
    if (packed.isEmpty() || line < 0 || index < 0)
        return {};
    const QString prefix = QString::number(line) + QLatin1Char('.') + QString::number(index);
    const QStringView all(packed);
    qsizetype at = 0;
    while (at < all.size()) {
        qsizetype end = all.indexOf(QLatin1Char(' '), at);
        if (end < 0)
            end = all.size();
        const QStringView item = all.mid(at, end - at);
        // "1.2" must not match the item "1.23…": the reading starts with a letter.
        if (item.size() > prefix.size() && item.startsWith(prefix) && !item[prefix.size()].isDigit())
            return item.mid(prefix.size()).toString();
        // A run of blanks produces empty items, which fail the size test and are skipped.
        at = end + 1;
    }
    return {};
}

CharAnnotation annotationWithReadings(const PoemReadings& readings, const CharLexicon& lexicon,
                                      const QString& character, int line, int index) {
    CharAnnotation a = lexicon.lookup(character);
    // A character the lexicon does not annotate, or a poem with no readings, returns the lexicon's
    // result unchanged.
    if (!a.isAnnotated() || readings.isEmpty())
        return a;
    const QString pinyin = storedReading(readings.pinyin, line, index);
    // Bopomofo is looked up only when the stored pinyin differs from the default, because
    // otherwise it is already correct.
    if (!pinyin.isEmpty() && pinyin != a.pinyin) {
        a.pinyin = pinyin;
        // Bopomofo follows the pinyin through the lexicon's pairs; a reading the
        // lexicon does not know keeps the default one rather than none.
        const CharReadings all = lexicon.readingsOf(character);
        const qsizetype i = all.pinyin.indexOf(pinyin);
        if (i >= 0 && i < all.bopomofo.size() && !all.bopomofo[i].isEmpty())
            a.bopomofo = all.bopomofo[i];
    }
    const QString jyutping = storedReading(readings.jyutping, line, index);
    // A stored jyutping replaces the default outright, because no other reading depends on it.
    if (!jyutping.isEmpty())
        a.jyutping = jyutping;
    return a;
}

} // namespace velmo
