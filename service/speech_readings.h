#pragma once

#include "app/core/models/char_lexicon.h"
#include "word_timings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace velmo::service {

class CorpusStore;
struct ServicePoem;

// One Han character of a text: where it stands (code unit offsets, end
// exclusive) and how it reads there.
struct TextReading {
    qsizetype begin = 0;
    qsizetype end = 0;
    CharAnnotation annotation;
};

// The readings the service speaks and shows, from the same data as the app's:
// the readings in context of the corpus it serves, else the lexicon's default
// reading of each character.
class SpeechReadings {
public:
    // Knows no reading: every text is spoken as written.
    SpeechReadings() = default;
    // `corpus` may be null and must outlive this object.
    SpeechReadings(const CorpusStore* corpus, CharLexicon lexicon, const QByteArray& lexiconBytes);
    // Nothing when the lexicon cannot be read.
    static std::optional<SpeechReadings> load(const CorpusStore* corpus, const QString& lexiconPath,
                                              QString* error);

    bool isEmpty() const { return _lexicon.size() == 0; }
    // Changes with every change of the lexicon or of a poem's readings; "" when empty.
    const QString& version() const { return _version; }
    // How many runs of poem text the context look-up knows.
    qsizetype indexedRuns() const { return _runs.size(); }

    // Every Han character of `text`. The text's clauses (lines read back to
    // back are cut where known clauses end) vote, with its title, for the poem
    // most of it is from; that poem reads its own words as it stores them,
    // parts of clauses included. A clause of another poem with readings, or a
    // title found in that poem's lines, takes that poem's readings.
    // Everything else reads as the lexicon's default.
    QList<TextReading> read(const QString& text) const;
    // The Han characters of `poem`'s line `line`, whose text (in any script) is `text`.
    QList<TextReading> readLine(const ServicePoem& poem, int line, const QString& text) const;

private:
    struct Place {
        int poem = -1;
        int line = 0;
        int start = 0; // grapheme index of the run's first character in the line
    };
    // Cells [from, to) of a text, and where they stand in a poem, if anywhere.
    struct Piece {
        qsizetype from = 0;
        qsizetype to = 0;
        std::optional<Place> place;
    };
    using PoemLines = QList<std::pair<int, QStringList>>; // line index and cells, every script
    PoemLines linesOf(int poemIndex) const;
    QList<Piece> placeInPoem(int poemIndex, const PoemLines& lines, const QStringList& cells, qsizetype from,
                             qsizetype to) const;
    QList<TextReading> annotateRun(const QStringList& cells, const QList<qsizetype>& offsets,
                                   const std::optional<Place>& place) const;
    void indexPoem(int poemIndex, const ServicePoem& poem);

    const CorpusStore* _corpus = nullptr;
    CharLexicon _lexicon;
    QString _version;
    // Run of Han characters → where it stands in poems whose readings touch it, in file order.
    QHash<QString, QList<Place>> _runs;
    qsizetype _longestRun = 0; // in characters
    // Runs of the titles of poems with readings → those poems, in file order.
    QHash<QString, QList<int>> _titles;
};

// "dì" → "di4", "lǜ" → "lü4", "de" → "de5"; "" when `marked` is not one
// syllable of tone-marked pinyin.
QString numberedPinyin(const QString& marked);

// What one speech request says, and under which cache key.
struct SpeechPlan {
    QString voice;
    QString spokenText; // what espeak-ng reads: the text, romanized where readings are known
    QString cacheKey;
    QStringList words;    // the timed words of the requested text
    QStringList readings; // per timed word, the reading spoken or ""
};

// For the romanizing voices (cmn-latn-pinyin, yue-Latn-jyutping) every Han
// character with a reading becomes numbered pinyin or jyutping; punctuation
// and everything else stays as written. Other voices, and a null or empty
// `readings`, speak the text as it is.
SpeechPlan planSpeech(const SpeechReadings* readings, const QString& voice, const QString& text);

// Names the entries timed on the spoken text by the words of the requested
// text, with the reading spoken.
void labelTimings(const SpeechPlan& plan, std::vector<TimingEntry>& timings);

// The reading a page shows above a character for a Chinese locale: pinyin
// (zh-CN), bopomofo (zh-TW) or jyutping (zh-HK); "" for other locales.
QString shownReading(const CharAnnotation& annotation, const QString& localeCode);

// HTML of `text` with each character that has a reading in ruby.
QString rubyHtml(const QString& text, const QList<TextReading>& readings, const QString& localeCode);

} // namespace velmo::service
