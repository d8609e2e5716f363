/*
 * Decides, as small pure functions, what each character cell of a poem's desktop grid shows: its
 * text, its reading in this poem, a stable key, its offset in the spoken text, whether recite mode
 * hides it, and whether the search lights it. buildDesktopLines combines these line by line from
 * the shell state and the given line starts. The other helpers pick the reading and input code to
 * show, build the inspector's line of other readings, strip phrase punctuation, and clamp a
 * karaoke range so that its word stays inside its chunk.
 */
#include "app/core/state/reader_cells.h"

#include "app/core/models/readings_in_context.h"
#include "app/core/services/i18n_extra.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/text_utils.h"

#include <QRegularExpression>
#include <algorithm>

namespace velmo::reader {

QString stripPhrasePunctuation(const QString& text) {
    // Static, so the pattern is compiled once. It is a character class, so each listed full-width
    // mark is removed wherever it stands, not only at the ends.
    static const QRegularExpression marks(QStringLiteral("[，。！？、；：]"));
    QString out = text;
    out.remove(marks);
    return out;
}

// Any other defaultPhonetic, including an empty one, falls back to pinyin.
QString phoneticFor(const CharAnnotation& annotation, const LocaleItem& locale) {
    if (locale.defaultPhonetic == QLatin1String("bopomofo"))
        return annotation.bopomofo;
    if (locale.defaultPhonetic == QLatin1String("jyutping"))
        return annotation.jyutping;
    return annotation.pinyin;
}

QString otherReadingsLine(const CharLexicon& lexicon, const CharAnnotation& shown,
                          const QString& localeCode) {
    const OtherReadings others = otherReadings(lexicon, shown);
    QStringList groups;
    // Groups keep the order pinyin, bopomofo, jyutping. Empty lists are skipped, so no stray
    // separator appears between groups.
    for (const QStringList* list : {&others.pinyin, &others.bopomofo, &others.jyutping})
        if (!list->isEmpty())
            groups.append(list->join(QStringLiteral(" / ")));
    if (groups.isEmpty())
        return {};
    return I18nExtra::t(localeCode, QStringLiteral("alsoReadings")) + QStringLiteral(": ") +
           groups.join(QStringLiteral(" · "));
}

QString inputCodeFor(const CharAnnotation& annotation, bool useQuick) {
    return useQuick ? annotation.quick : annotation.cangjie;
}

QString desktopCellKey(const QString& poemId, bool vertical, int line, int index) {
    return poemId + (vertical ? QStringLiteral("_v_") : QStringLiteral("_h_")) + QString::number(line) +
           QLatin1Char('_') + QString::number(index);
}

bool desktopMasked(bool reciteMode, const CharAnnotation& annotation, int index,
                   const QSet<QString>& revealed, const QString& key) {
    // index counts every character of the line, not only annotated ones. With recite on, only
    // annotated cells at positions 1, 3, 5… are hidden, and a key in revealed unmasks its cell.
    return reciteMode && annotation.isAnnotated() && index % 2 == 1 && !revealed.contains(key);
}

bool searchMatches(const QString& query, const QString& character) {
    const QString q = query.trimmed().toLower();
    // The query must contain the character, not the reverse. A query of 明月 lights both the 明 cell
    // and the 月 cell. An empty query or an empty character lights nothing.
    return !q.isEmpty() && !character.isEmpty() && q.contains(character.toLower());
}

QList<DesktopLine> buildDesktopLines(const HomeShellState& state, const Poem& poem,
                                     const QList<int>& lineStarts, bool vertical) {
    const QStringList lines = poem.linesFor(state._activeLocale);
    QList<DesktopLine> out;
    out.reserve(lines.size());
    for (qsizetype li = 0; li < lines.size(); ++li) {
        DesktopLine line;
        // A line with no recorded start counts its offsets from 0.
        line.start = li < lineStarts.size() ? lineStarts[li] : 0;
        int offset = line.start;
        const QStringList chars = graphemes(lines[li]);
        line.cells.reserve(chars.size());
        for (qsizetype ci = 0; ci < chars.size(); ++ci) {
            DesktopCell cell;
            cell.character = chars[ci];
            cell.annotation = annotationInPoem(poem, state._lexicon, cell.character, int(li), int(ci));
            cell.key = desktopCellKey(poem.id, vertical, int(li), int(ci));
            cell.offset = offset;
            cell.masked =
                desktopMasked(state._reciteMode, cell.annotation, int(ci), state._revealedChars, cell.key);
            // Only the horizontal layout shows search highlights.
            cell.searchMatch = !vertical && searchMatches(state._searchQuery, cell.character);
            // Offsets advance by UTF-16 units, so a character outside the BMP takes 2. Example:
            // start 10 with cells 床 and 前 gives offsets 10 and 11.
            offset += int(cell.character.size());
            line.cells.append(std::move(cell));
        }
        out.append(std::move(line));
    }
    return out;
}

// Clamping each bound against the one before keeps 0 ≤ cs ≤ ce ≤ n and cs ≤ ws ≤ we ≤ ce. Example:
// length 10, chunk 4..20, word 2..6 gives cs 4, ce 10, ws 4, we 6. A negative length counts as 0,
// so every bound becomes 0.
KaraokeRange clampKaraoke(int length, int chunkStart, int chunkEnd, int start, int end) {
    const int n = std::max(0, length);
    KaraokeRange r;
    r.cs = std::clamp(chunkStart, 0, n);
    r.ce = std::clamp(chunkEnd, r.cs, n);
    r.ws = std::clamp(start, r.cs, r.ce);
    r.we = std::clamp(end, r.ws, r.ce);
    return r;
}

} // namespace velmo::reader
