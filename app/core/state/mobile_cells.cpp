/*
 * Lays out the narrow reading view from the shell state: one row per clause or line, each holding
 * one cell per grapheme. Cells carry their lexicon annotation, a stable key for recite-mode
 * reveals, and their offset into the spoken text. mobileRowAt maps a spoken offset back to a row,
 * and mobilePhrase widens a tapped cell into a two-character word.
 */
#include "app/core/state/mobile_cells.h"

#include "app/core/state/home_shell_state.h"
#include "app/core/utils/text_utils.h"

namespace velmo::reader {

QString mobileCellKey(const QString& poemId, bool vertical, int row, int index) {
    // The layout infix keeps horizontal and vertical keys apart, so a reveal in one layout does
    // not uncover the same position in the other. For example, poem "p1", horizontal, row 2, cell
    // 3 gives "p1_mh_2_3".
    return poemId + (vertical ? QStringLiteral("_mv_") : QStringLiteral("_mh_")) + QString::number(row) +
           QLatin1Char('_') + QString::number(index);
}

bool mobileMasked(bool reciteMode, const CharAnnotation& annotation, const QSet<QString>& revealed,
                  const QString& key) {
    return reciteMode && annotation.isAnnotated() && !revealed.contains(key);
}

QList<MobileRow> buildMobileRows(const HomeShellState& state, const Poem& poem, bool vertical) {
    const QStringList lines = poem.linesFor(state._activeLocale);
    const PoemSpokenData spoken = state._buildPoemSpokenData(poem, state._activeLocale);
    QList<MobileClause> clauses;
    if (vertical) {
        // Vertical rows are whole lines starting at that line's spoken offset, or 0 when
        // lineStarts lacks it.
        for (qsizetype i = 0; i < lines.size(); ++i)
            clauses.append({spoken.lineStarts.value(i, 0), lines[i]});
    } else {
        clauses = splitMobileClausesWithOffsets(lines, spoken.lineStarts);
    }
    // Only an annotated inspected character can select cells.
    const QString inspected = state._inspectedChar && state._inspectedChar->isAnnotated()
                                  ? state._inspectedChar->character
                                  : QString();
    QList<MobileRow> rows;
    rows.reserve(clauses.size());
    for (qsizetype r = 0; r < clauses.size(); ++r) {
        MobileRow row;
        row.start = clauses[r].startOffset;
        row.length = int(clauses[r].text.size());
        int offset = row.start;
        const QStringList chars = graphemes(clauses[r].text);
        for (qsizetype i = 0; i < chars.size(); ++i) {
            MobileCell cell;
            cell.character = chars[i];
            cell.annotation = state._lexicon.lookup(cell.character);
            cell.key = mobileCellKey(poem.id, vertical, int(r), int(i));
            cell.offset = offset;
            cell.masked = mobileMasked(state._reciteMode, cell.annotation, state._revealedChars, cell.key);
            // Every annotated cell showing the same character as the inspected one is selected,
            // not just the tapped cell.
            cell.selected =
                !inspected.isEmpty() && cell.annotation.isAnnotated() && cell.character == inspected;
            // Offsets advance by code units, so a character outside the BMP moves the offset by 2.
            offset += int(cell.character.size());
            row.cells.append(std::move(cell));
        }
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<int> mobileRowAt(const QList<MobileRow>& rows, int offset) {
    // Rows are half-open ranges; the first row holding the offset wins, and an offset outside
    // every row gives nothing.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (offset >= rows[i].start && offset < rows[i].start + rows[i].length)
            return int(i);
    return std::nullopt;
}

QString mobilePhrase(const QList<MobileCell>& row, int index) {
    if (index < 0 || index >= row.size())
        return {};
    const QString& ch = row[index].character;
    // The next cell is preferred: for cells A, B(annotated), C, a tap on A gives "AB". An index
    // out of range gives an empty string.
    if (index + 1 < row.size() && row[index + 1].annotation.isAnnotated())
        return ch + row[index + 1].character;
    if (index > 0 && row[index - 1].annotation.isAnnotated())
        return row[index - 1].character + ch;
    return ch;
}

} // namespace velmo::reader
