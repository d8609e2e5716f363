#pragma once

#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "app/core/models/poem_notes_result.h"

#include <QString>
#include <optional>

namespace velmo {

// What a reading view shows of a poem in a language: each text from the
// fetched notes when they have one, from the corpus otherwise.
struct PoemTexts {
    QString title;
    QString author;
    QString theme;
    QString emotion;
    QString translation;  // trimmed: offsets of the reading highlight count from here
    QString appreciation; // trimmed, likewise
    QString notes;        // word notes; only the notes have them

    bool operator==(const PoemTexts&) const = default;
};

// The title shown when the notes carry one: Chinese readers get the notes
// title, others the notes title with the corpus title after it when the two differ.
QString titleWithNotes(const QString& notesTitle, const QString& localTitle, const QString& code);

PoemTexts poemTextsFor(const Poem& poem, const LocaleItem& locale,
                       const std::optional<PoemNotesResult>& notes);

} // namespace velmo
