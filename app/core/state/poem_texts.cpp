/*
 * Merges a poem's corpus texts with its fetched notes for one locale, preferring each non-empty
 * notes field and leaving the word notes empty when no notes exist.
 */
#include "app/core/state/poem_texts.h"

#include "app/core/services/i18n_extra.h"

namespace velmo {

QString titleWithNotes(const QString& notesTitle, const QString& localTitle, const QString& code) {
    if (notesTitle.isEmpty())
        return localTitle;
    // For example, notes title "Quiet Night" over corpus title "Night Thoughts" gives "Quiet Night
    // (Night Thoughts)" outside Chinese.
    if (code.startsWith(QLatin1String("zh")) || notesTitle == localTitle)
        return notesTitle;
    return notesTitle + QStringLiteral(" (") + localTitle + QLatin1Char(')');
}

PoemTexts poemTextsFor(const Poem& poem, const LocaleItem& locale,
                       const std::optional<PoemNotesResult>& notes) {
    const QString& code = locale.code;
    // Takes a pointer to a PoemNotesResult field, so one lambda applies the same non-empty test to
    // each field.
    auto pick = [&notes](QString PoemNotesResult::*field, const QString& fallback) {
        return notes && !((*notes).*field).isEmpty() ? (*notes).*field : fallback;
    };
    PoemTexts out;
    out.title = titleWithNotes(notes ? notes->title : QString(), poem.titleFor(locale), code);
    out.author = pick(&PoemNotesResult::author, poem.authorFor(locale));
    out.theme = pick(&PoemNotesResult::theme, I18nExtra::theme(code, poem.theme));
    out.emotion = pick(&PoemNotesResult::emotion, I18nExtra::emotion(code, poem.emotion));
    // Trimming happens after the choice, so the source chosen does not change where highlight
    // offsets start.
    out.translation = pick(&PoemNotesResult::translation, poem.translationFor(locale)).trimmed();
    out.appreciation = pick(&PoemNotesResult::appreciation, poem.appreciationFor(locale)).trimmed();
    out.notes = notes ? notes->notes.trimmed() : QString();
    return out;
}

} // namespace velmo
