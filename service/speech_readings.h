#pragma once

#include "app/core/models/char_lexicon.h"
#include "word_timings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmo {
struct Poem;
}

namespace velmo::service {

class CorpusStore;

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
    // Called once the index of a corpus's readings is built, on the thread that built it.
    using WhenIndexed = std::function<void(const QString& version, qsizetype indexedRuns)>;

    // Knows no reading: every text is spoken as written.
    SpeechReadings();
    // `corpus` may be null and must outlive this object. Its readings are
    // indexed before this returns.
    SpeechReadings(const CorpusStore* corpus, CharLexicon lexicon, const QByteArray& lexiconBytes);
    // Nothing when the lexicon cannot be read.
    static std::optional<SpeechReadings> load(const CorpusStore* corpus, const QString& lexiconPath,
                                              QString* error);
    // The lexicon file as read and parsed, for indexingLater().
    struct LexiconFile {
        CharLexicon lexicon;
        QByteArray bytes;
    };
    static std::optional<LexiconFile> readLexicon(const QString& path, QString* error);
    // As the constructor, but the corpus's readings are indexed on threads
    // of their own, which takes seconds for hundreds of thousands of poems:
    // read() and version() wait until the index is complete, so nothing is
    // ever read with part of it. Destroying the object stops the indexing.
    static SpeechReadings indexingLater(const CorpusStore* corpus, LexiconFile lexicon,
                                        WhenIndexed whenIndexed = {});

    SpeechReadings(SpeechReadings&&) noexcept;
    SpeechReadings& operator=(SpeechReadings&&) noexcept;
    ~SpeechReadings();

    bool isEmpty() const { return _lexicon.size() == 0; }
    // Changes with every change of the lexicon or of a poem's readings; "" when empty.
    const QString& version() const { return index().version; }
    // How many runs of poem text the context look-up knows.
    qsizetype indexedRuns() const { return index().runs.size(); }

    // Every Han character of `text`. The text's clauses (lines read back to
    // back are cut where known clauses end) vote, with its title, for the poem
    // most of it is from; that poem reads its own words as it stores them,
    // parts of clauses included. A clause of another poem with readings, or a
    // title found in that poem's lines, takes that poem's readings.
    // Everything else reads as the lexicon's default.
    QList<TextReading> read(const QString& text) const;
    // The Han characters of `poem`'s line `line`, whose text (in any script) is
    // `text`. Needs no index: the poem's own readings decide.
    QList<TextReading> readLine(const velmo::Poem& poem, int line, const QString& text) const;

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
    struct Index {
        // Run of Han characters → where it stands in poems whose readings touch it, in file order.
        QHash<QString, QList<Place>> runs;
        qsizetype longestRun = 0; // in characters
        // Runs of the titles of poems with readings → those poems, in file order.
        QHash<QString, QList<int>> titles;
        QString version;
    };
    struct Build;

    SpeechReadings(const CorpusStore* corpus, CharLexicon lexicon, const QByteArray& lexiconBytes, bool later,
                   WhenIndexed whenIndexed);
    static void buildIndex(const CorpusStore* corpus, const QByteArray& lexiconDigest, Build& build);
    static void indexPoem(int poemIndex, const velmo::Poem& poem, Index& into);
    // Waits for the index while it is being built.
    const Index& index() const;

    using PoemLines = QList<std::pair<int, QStringList>>; // line index and cells, every script
    PoemLines linesOf(int poemIndex) const;
    QList<Piece> placeInPoem(int poemIndex, const PoemLines& lines, const QStringList& cells, qsizetype from,
                             qsizetype to) const;
    QList<TextReading> annotateRun(const QStringList& cells, const QList<qsizetype>& offsets,
                                   const std::optional<Place>& place) const;

    const CorpusStore* _corpus = nullptr;
    CharLexicon _lexicon;
    std::unique_ptr<Build> _build; // null: no index at all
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
