#include "speech_readings.h"

#include "app/core/models/poem_readings.h"
#include "app/core/utils/text_utils.h"
#include "background_priority.h"
#include "corpus_store.h"
#include "html_page.h"
#include "sha256.h"
#include "speech_cache.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace velmo::service {

namespace {

// The fewest characters a known run must have to be matched inside a longer run.
constexpr qsizetype kShortestPartRun = 4;

// A text cut into user-perceived characters with their code unit offsets.
struct Cells {
    QStringList cells;
    QList<qsizetype> offsets;
};

bool needsSegmentation(QChar c) {
    return c.isSurrogate() || c.isMark() || c.unicode() == 0x200D || c.unicode() == 0x20E3;
}

Cells cellsOf(const QString& text) {
    Cells out;
    // Poem text is almost always one code unit per character; the boundary
    // finder is only needed where code units combine.
    if (std::none_of(text.cbegin(), text.cend(), needsSegmentation)) {
        out.cells.reserve(text.size());
        out.offsets.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            out.cells << QString(text.at(i));
            out.offsets << i;
        }
        return out;
    }
    out.cells = graphemes(text);
    qsizetype at = 0;
    for (const QString& cell : std::as_const(out.cells)) {
        out.offsets << at;
        at += cell.size();
    }
    return out;
}

bool isHanCell(const QString& cell) {
    if (cell.isEmpty())
        return false;
    const char32_t first = cell.size() >= 2 && cell.at(0).isHighSurrogate()
                               ? QChar::surrogateToUcs4(cell.at(0), cell.at(1))
                               : char32_t(cell.at(0).unicode());
    return isHanCodePoint(first);
}

// [begin, end) ranges of the runs of positions 0..n-1 that hold a Han character.
template <typename IsHan> QList<std::pair<qsizetype, qsizetype>> runsOfHan(qsizetype n, IsHan isHan) {
    QList<std::pair<qsizetype, qsizetype>> runs;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= n; ++i) {
        const bool han = i < n && isHan(i);
        if (han && start < 0)
            start = i;
        if (!han && start >= 0) {
            runs.append({start, i});
            start = -1;
        }
    }
    return runs;
}

// [begin, end) cell ranges of the runs of Han characters.
QList<std::pair<qsizetype, qsizetype>> hanRuns(const QStringList& cells) {
    return runsOfHan(cells.size(), [&cells](qsizetype i) { return isHanCell(cells[i]); });
}

// Where `needle` starts in `haystack` as a sequence of cells, or -1.
qsizetype findCells(const QStringList& haystack, const QStringList& needle) {
    if (needle.isEmpty())
        return -1;
    for (qsizetype i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (std::equal(needle.cbegin(), needle.cend(), haystack.cbegin() + i))
            return i;
    }
    return -1;
}

// A text as cells without a string per cell where it can: poem text is
// almost always one code unit per character, and then the cells are the code
// units themselves. Answers as cellsOf(text).cells would.
class TextCells {
public:
    explicit TextCells(const QString& text)
        : _text(text), _simple(std::none_of(text.cbegin(), text.cend(), needsSegmentation)) {
        if (!_simple)
            _cells = graphemes(text);
    }

    // [begin, end) cell ranges of the runs of Han characters.
    QList<std::pair<qsizetype, qsizetype>> hanRuns() const {
        if (!_simple)
            return velmo::service::hanRuns(_cells);
        return runsOfHan(_text.size(), [this](qsizetype i) { return isHanCodePoint(_text[i].unicode()); });
    }

    // Cells [from, to) back to back.
    QString join(qsizetype from, qsizetype to) const {
        return _simple ? _text.mid(from, to - from).toString() : _cells.mid(from, to - from).join(QString());
    }

    // Where cells [from, to) of `other` start among these cells, or -1.
    qsizetype find(const TextCells& other, qsizetype from, qsizetype to) const {
        if (from >= to)
            return -1;
        if (_simple && other._simple)
            return _text.indexOf(other._text.mid(from, to - from));
        return findCells(cells(), other.cells().mid(from, to - from));
    }

private:
    QStringList cells() const {
        if (!_simple)
            return _cells;
        QStringList out;
        out.reserve(_text.size());
        for (const QChar c : _text)
            out << QString(c);
        return out;
    }

    QStringView _text;
    bool _simple;
    QStringList _cells; // only when not simple
};

// (line, index) of every item of a packed readings text.
void addPositions(const QString& packed, QSet<quint64>& into) {
    const QStringList items = packed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const qsizetype dot = item.indexOf(QLatin1Char('.'));
        if (dot <= 0)
            continue;
        qsizetype end = dot + 1;
        while (end < item.size() && item.at(end).isDigit())
            ++end;
        bool lineOk = false, indexOk = false;
        const uint line = QStringView(item).left(dot).toUInt(&lineOk);
        const uint index = QStringView(item).mid(dot + 1, end - dot - 1).toUInt(&indexOk);
        if (lineOk && indexOk)
            into.insert(quint64(line) << 32 | index);
    }
}

struct Variant {
    const QString* title;
    const PoemLines* lines;
};

QList<Variant> variantsOf(const Poem& poem) {
    QList<Variant> variants{{&poem.titleSc, &poem.linesSc}};
    if (poem.linesTw != poem.linesSc || poem.titleTw != poem.titleSc)
        variants.append({&poem.titleTw, &poem.linesTw});
    if (poem.linesHk != poem.linesTw || poem.titleHk != poem.titleTw)
        variants.append({&poem.titleHk, &poem.linesHk});
    return variants;
}

const QString& pinyinVoice() {
    static const QString voice = QStringLiteral("cmn-latn-pinyin");
    return voice;
}

const QString& jyutpingVoice() {
    static const QString voice = QStringLiteral("yue-Latn-jyutping");
    return voice;
}

bool isJyutpingSyllable(const QString& text) {
    if (text.size() < 2 || text.size() > 8 || text.back() < u'1' || text.back() > u'6')
        return false;
    return std::all_of(text.cbegin(), text.cend() - 1, [](QChar c) { return c >= u'a' && c <= u'z'; });
}

bool isWordCodePoint(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool startsWord(const QString& piece) {
    return !piece.isEmpty() && isWordCodePoint(piece.toUcs4().constFirst());
}

bool endsWord(const QString& piece) {
    return !piece.isEmpty() && isWordCodePoint(piece.toUcs4().constLast());
}

} // namespace

// The index being built, shared with the thread that builds it: it stays put
// when the readings object is moved.
struct SpeechReadings::Build {
    std::mutex lock;
    std::condition_variable built;
    std::atomic<bool> ready{false};
    std::atomic<bool> cancelled{false};
    Index index;
    std::thread thread;

    ~Build() {
        cancelled = true;
        if (thread.joinable())
            thread.join();
    }
};

SpeechReadings::SpeechReadings() = default;
SpeechReadings::SpeechReadings(SpeechReadings&&) noexcept = default;
SpeechReadings& SpeechReadings::operator=(SpeechReadings&&) noexcept = default;
SpeechReadings::~SpeechReadings() = default;

SpeechReadings::SpeechReadings(const CorpusStore* corpus, CharLexicon lexicon, const QByteArray& lexiconBytes)
    : SpeechReadings(corpus, std::move(lexicon), lexiconBytes, false, {}) {}

SpeechReadings::SpeechReadings(const CorpusStore* corpus, CharLexicon lexicon, const QByteArray& lexiconBytes,
                               bool later, WhenIndexed whenIndexed)
    : _corpus(corpus), _lexicon(std::move(lexicon)), _build(std::make_unique<Build>()) {
    const QByteArray lexiconDigest = Sha256::hash(lexiconBytes);
    if (!later) {
        buildIndex(corpus, lexiconDigest, *_build);
        return;
    }
    _build->thread =
        std::thread([corpus, lexiconDigest, build = _build.get(), whenIndexed = std::move(whenIndexed)] {
            lowerThisThreadsPriority();
            buildIndex(corpus, lexiconDigest, *build);
            if (whenIndexed && !build->cancelled)
                whenIndexed(build->index.version, build->index.runs.size());
        });
}

void SpeechReadings::buildIndex(const CorpusStore* corpus, const QByteArray& lexiconDigest, Build& build) {
    Index index;
    Sha256 hash;
    // The scheme's own number: raise it when the same data comes to be spoken differently.
    hash.addData(QByteArrayLiteral("speech readings 1\n"));
    hash.addData(lexiconDigest);
    if (corpus) {
        const QList<Poem>& poems = corpus->poems();
        // Poems are indexed in chunks on several threads, each into an index
        // of its own; the chunks' indexes are joined in file order, which
        // gives each run its places in the order one pass would.
        constexpr qsizetype kChunk = 1024;
        const size_t chunks = size_t((poems.size() + kChunk - 1) / kChunk);
        std::vector<Index> parts(chunks);
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t c = next++; c < chunks && !build.cancelled; c = next++) {
                for (qsizetype i = qsizetype(c) * kChunk;
                     i < std::min(poems.size(), qsizetype(c + 1) * kChunk); ++i) {
                    if (!poems[i].readings.isEmpty())
                        indexPoem(int(i), poems[i], parts[c]);
                }
            }
        };
        const size_t threads =
            std::min<size_t>(chunks, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        std::vector<std::thread> workers;
        for (size_t t = 1; t < threads; ++t)
            workers.emplace_back(work);
        // The version covers the poems' texts and readings in file order, so
        // it is hashed in one pass here while the workers index.
        for (qsizetype i = 0; i < poems.size() && !build.cancelled; ++i) {
            const Poem& poem = poems[i];
            if (poem.readings.isEmpty())
                continue;
            for (const Variant& v : variantsOf(poem))
                hash.addData(
                    (*v.title + QLatin1Char('\n') + v.lines->toList().join(QLatin1Char('\n'))).toUtf8());
            hash.addData((poem.readings.pinyin + QLatin1Char('|') + poem.readings.jyutping).toUtf8());
        }
        work();
        for (std::thread& worker : workers)
            worker.join();
        for (Index& part : parts) {
            index.longestRun = std::max(index.longestRun, part.longestRun);
            for (auto it = part.runs.begin(); it != part.runs.end(); ++it)
                index.runs[it.key()].append(std::move(it.value()));
            for (auto it = part.titles.begin(); it != part.titles.end(); ++it)
                index.titles[it.key()].append(std::move(it.value()));
            part = {};
        }
    }
    index.version = QString::fromLatin1(hash.result().toHex().left(16));
    {
        const std::lock_guard lock(build.lock);
        build.index = std::move(index);
        build.ready.store(true, std::memory_order_release);
    }
    build.built.notify_all();
}

const SpeechReadings::Index& SpeechReadings::index() const {
    static const Index none;
    if (!_build)
        return none;
    if (!_build->ready.load(std::memory_order_acquire)) {
        std::unique_lock lock(_build->lock);
        _build->built.wait(lock, [this] { return _build->ready.load(std::memory_order_acquire); });
    }
    return _build->index;
}

std::optional<SpeechReadings::LexiconFile> SpeechReadings::readLexicon(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the lexicon %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    LexiconParseResult parsed = parseLexicon(bytes);
    if (!parsed.lexicon) {
        if (error)
            *error = QStringLiteral("the lexicon %1 is not valid: %2").arg(path, parsed.error);
        return std::nullopt;
    }
    return LexiconFile{std::move(*parsed.lexicon), std::move(bytes)};
}

std::optional<SpeechReadings> SpeechReadings::load(const CorpusStore* corpus, const QString& lexiconPath,
                                                   QString* error) {
    std::optional<LexiconFile> lexicon = readLexicon(lexiconPath, error);
    if (!lexicon)
        return std::nullopt;
    return SpeechReadings(corpus, std::move(lexicon->lexicon), lexicon->bytes);
}

SpeechReadings SpeechReadings::indexingLater(const CorpusStore* corpus, LexiconFile lexicon,
                                             WhenIndexed whenIndexed) {
    return SpeechReadings(corpus, std::move(lexicon.lexicon), lexicon.bytes, true, std::move(whenIndexed));
}

void SpeechReadings::indexPoem(int poemIndex, const Poem& poem, Index& into) {
    QSet<quint64> stored;
    addPositions(poem.readings.pinyin, stored);
    addPositions(poem.readings.jyutping, stored);
    auto touched = [&stored](int line, qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (stored.contains(quint64(line) << 32 | quint64(k)))
                return true;
        }
        return false;
    };
    auto add = [&into, poemIndex](const QString& run, qsizetype length, int line, qsizetype start) {
        into.longestRun = std::max(into.longestRun, length);
        QList<Place>& places = into.runs[run];
        // The same run in the poem's other scripts, or again later in it, adds nothing.
        if (places.isEmpty() || places.back().poem != poemIndex)
            places.append(Place{poemIndex, line, int(start)});
    };
    QList<TextCells> lines;
    QStringList texts; // what the cells of lines look into: it outlives them
    for (const Variant& v : variantsOf(poem)) {
        lines.clear();
        texts = v.lines->toList();
        for (const QString& line : std::as_const(texts))
            lines.append(TextCells(line));
        // Runs that carry no reading of their own read as the lexicon's
        // defaults anyway, and are left out to keep the index small.
        for (qsizetype li = 0; li < lines.size(); ++li) {
            for (const auto& [from, to] : lines[li].hanRuns()) {
                if (touched(int(li), from, to))
                    add(lines[li].join(from, to), to - from, int(li), from);
            }
        }
        // A title read from one of the lines ("将进酒" in its sixth line) reads as it does there.
        const TextCells title(*v.title);
        for (const auto& [from, to] : title.hanRuns()) {
            const QString run = title.join(from, to);
            QList<int>& named = into.titles[run];
            if (named.isEmpty() || named.back() != poemIndex)
                named.append(poemIndex);
            for (qsizetype li = 0; li < lines.size(); ++li) {
                const qsizetype at = lines[li].find(title, from, to);
                if (at >= 0) {
                    if (touched(int(li), at, at + (to - from)))
                        add(run, to - from, int(li), at);
                    break;
                }
            }
        }
    }
}

SpeechReadings::PoemLines SpeechReadings::linesOf(int poemIndex) const {
    PoemLines lines;
    if (_corpus && poemIndex >= 0 && poemIndex < _corpus->poems().size()) {
        for (const Variant& v : variantsOf(_corpus->poems()[poemIndex])) {
            for (qsizetype li = 0; li < v.lines->size(); ++li)
                lines.append({int(li), cellsOf(v.lines->at(li)).cells});
        }
    }
    return lines;
}

QList<SpeechReadings::Piece> SpeechReadings::placeInPoem(int poemIndex, const PoemLines& lines,
                                                         const QStringList& cells, qsizetype from,
                                                         qsizetype to) const {
    // Longest pieces first: lines read back to back run together without a
    // mark between them, and a piece may be cut off at either end.
    QList<Piece> pieces;
    qsizetype i = from;
    while (i < to) {
        qsizetype longest = 0;
        std::optional<Place> place;
        for (const auto& [line, lineCells] : lines) {
            for (qsizetype a = 0; a + longest < lineCells.size(); ++a) {
                qsizetype n = 0;
                while (i + n < to && a + n < lineCells.size() && lineCells[a + n] == cells[i + n])
                    ++n;
                if (n > longest) {
                    longest = n;
                    place = Place{poemIndex, line, int(a)};
                }
            }
        }
        const qsizetype end = place ? i + longest : i + 1;
        pieces.append(Piece{i, end, place});
        i = end;
    }
    return pieces;
}

QList<TextReading> SpeechReadings::annotateRun(const QStringList& cells, const QList<qsizetype>& offsets,
                                               const std::optional<Place>& place) const {
    QList<TextReading> out;
    const Poem* poem = place && _corpus ? &_corpus->poems()[place->poem] : nullptr;
    for (qsizetype k = 0; k < cells.size(); ++k) {
        TextReading reading;
        reading.begin = offsets[k];
        reading.end = offsets[k] + cells[k].size();
        reading.annotation = poem ? annotationWithReadings(poem->readings, _lexicon, cells[k], place->line,
                                                           place->start + int(k))
                                  : _lexicon.lookup(cells[k]);
        out.append(std::move(reading));
    }
    return out;
}

QList<TextReading> SpeechReadings::read(const QString& text) const {
    QList<TextReading> out;
    if (isEmpty())
        return out;
    const Index& index = this->index();
    const Cells cells = cellsOf(text);

    // Each run of Han characters cut into the longest runs the index knows,
    // left to right; what it does not know stays in unplaced pieces.
    struct Match {
        qsizetype from, to;
        const QList<Place>* places; // null: unknown
    };
    QList<Match> matches;
    const auto runs = hanRuns(cells.cells);
    for (const auto& [from, to] : runs) {
        qsizetype i = from;
        while (i < to) {
            const QList<Place>* places = nullptr;
            qsizetype end = std::min(to, i + index.longestRun);
            for (; end > i; --end) {
                // A short run ("著", the title of a poem) inside a longer one is
                // too likely to be another word.
                if (end - i < kShortestPartRun && !(i == from && end == to))
                    continue;
                const auto it = index.runs.constFind(cells.cells.mid(i, end - i).join(QString()));
                if (it != index.runs.constEnd()) {
                    places = &it.value();
                    break;
                }
            }
            if (places) {
                matches.append({i, end, places});
                i = end;
            } else {
                if (matches.isEmpty() || matches.back().places || matches.back().to != i)
                    matches.append({i, i + 1, nullptr});
                else
                    ++matches.back().to;
                ++i;
            }
        }
    }

    // Each poem that has a run scores the run's length, and so does each poem
    // whose title it is (poems that share a refrain differ in their titles);
    // the best one decides between poems that share a run and places the
    // pieces no run matched.
    QHash<int, qsizetype> score;
    for (const Match& m : std::as_const(matches)) {
        if (m.places) {
            for (const Place& p : *m.places)
                score[p.poem] += m.to - m.from;
        }
    }
    for (const auto& [from, to] : runs) {
        const auto it = index.titles.constFind(cells.cells.mid(from, to - from).join(QString()));
        if (it != index.titles.constEnd()) {
            for (const int poem : it.value())
                score[poem] += to - from;
        }
    }
    int best = -1;
    for (auto it = score.cbegin(); it != score.cend(); ++it) {
        if (best < 0 || it.value() > score.value(best) ||
            (it.value() == score.value(best) && it.key() < best))
            best = it.key();
    }

    std::optional<PoemLines> linesOfBest;
    auto bestLines = [&]() -> const PoemLines& {
        if (!linesOfBest)
            linesOfBest = linesOf(best);
        return *linesOfBest;
    };
    for (const Match& m : std::as_const(matches)) {
        QList<Piece> pieces;
        // The poem most of the text is from reads its own words as it stores
        // them, even where another poem stores a reading for the same run.
        const bool bestHasIt = m.places && std::any_of(m.places->cbegin(), m.places->cend(),
                                                       [best](const Place& p) { return p.poem == best; });
        if (m.places && !bestHasIt && best >= 0) {
            pieces = placeInPoem(best, bestLines(), cells.cells, m.from, m.to);
            if (pieces.size() != 1 || !pieces.front().place)
                pieces.clear();
        }
        if (pieces.isEmpty() && m.places) {
            std::optional<Place> place;
            for (const Place& p : *m.places) {
                if (!place || score.value(p.poem) > score.value(place->poem))
                    place = p;
            }
            pieces.append(Piece{m.from, m.to, place});
        } else if (pieces.isEmpty()) {
            pieces = best >= 0 ? placeInPoem(best, bestLines(), cells.cells, m.from, m.to)
                               : QList<Piece>{Piece{m.from, m.to, std::nullopt}};
        }
        for (const Piece& piece : std::as_const(pieces))
            out.append(annotateRun(cells.cells.mid(piece.from, piece.to - piece.from),
                                   cells.offsets.mid(piece.from, piece.to - piece.from), piece.place));
    }
    return out;
}

QList<TextReading> SpeechReadings::readLine(const Poem& poem, int line, const QString& text) const {
    QList<TextReading> out;
    if (isEmpty())
        return out;
    const Cells cells = cellsOf(text);
    for (qsizetype k = 0; k < cells.cells.size(); ++k) {
        if (isHanCell(cells.cells[k]))
            out.append(
                TextReading{cells.offsets[k], cells.offsets[k] + cells.cells[k].size(),
                            annotationWithReadings(poem.readings, _lexicon, cells.cells[k], line, int(k))});
    }
    return out;
}

QString numberedPinyin(const QString& marked) {
    const QString decomposed = marked.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString letters;
    int tone = 5;
    for (const QChar c : decomposed) {
        switch (c.unicode()) {
        case 0x0304:
            tone = 1;
            break;
        case 0x0301:
            tone = 2;
            break;
        case 0x030C:
            tone = 3;
            break;
        case 0x0300:
            tone = 4;
            break;
        case 0x0308: // ü
        case 0x0302: // ê
            if (letters.isEmpty())
                return {};
            letters.back() =
                QString(QString(letters.back()) + c).normalized(QString::NormalizationForm_C).at(0);
            break;
        default:
            if (c < u'a' || c > u'z')
                return {};
            letters += c;
        }
    }
    if (letters.isEmpty() || letters.size() > 6)
        return {};
    return letters + QString::number(tone);
}

SpeechPlan planSpeech(const SpeechReadings* readings, const QString& voice, const QString& text) {
    SpeechPlan plan{voice, text, SpeechCache::keyFor(voice, text), {}, {}};
    const bool pinyin = voice == pinyinVoice();
    const bool jyutping = voice == jyutpingVoice();
    if (!readings || readings->isEmpty() || !(pinyin || jyutping))
        return plan;
    // New readings must never meet audio made with old ones.
    plan.cacheKey = SpeechCache::keyFor(voice + QStringLiteral("|readings ") + readings->version(), text);

    QString spoken;
    bool afterSyllable = false;
    auto appendAsWritten = [&](const QString& piece) {
        if (piece.isEmpty())
            return;
        if (afterSyllable && startsWord(piece))
            spoken += QLatin1Char(' ');
        spoken += piece;
        afterSyllable = false;
    };
    qsizetype at = 0;
    for (const TextReading& r : readings->read(text)) {
        const QString syllable =
            pinyin ? numberedPinyin(r.annotation.pinyin)
                   : (isJyutpingSyllable(r.annotation.jyutping) ? r.annotation.jyutping : QString());
        if (syllable.isEmpty())
            continue; // spoken as written, with the text around it
        appendAsWritten(text.mid(at, r.begin - at));
        // Syllables and words stay apart; after punctuation no space is needed.
        if (endsWord(spoken))
            spoken += QLatin1Char(' ');
        spoken += syllable;
        afterSyllable = true;
        // Whatever follows the ideograph inside the character (a variation selector) stays.
        const qsizetype ideograph = text.at(r.begin).isHighSurrogate() ? 2 : 1;
        appendAsWritten(text.mid(r.begin + ideograph, r.end - r.begin - ideograph));
        at = r.end;
    }
    appendAsWritten(text.mid(at));

    const QStringList words = timedWords(text);
    const QStringList spokenWords = timedWords(spoken);
    // One timed word of the spoken text per word of the text, or the entries
    // could not be named after the text: speak it as written then.
    if (spokenWords.size() != words.size())
        return plan;
    plan.spokenText = spoken;
    plan.words = words;
    for (qsizetype i = 0; i < words.size(); ++i)
        plan.readings << (spokenWords[i] != words[i] ? spokenWords[i] : QString());
    return plan;
}

void labelTimings(const SpeechPlan& plan, std::vector<TimingEntry>& timings) {
    if (plan.words.isEmpty() || qsizetype(timings.size()) != plan.words.size())
        return;
    for (size_t i = 0; i < timings.size(); ++i) {
        timings[i].s = plan.words[qsizetype(i)];
        timings[i].r = plan.readings[qsizetype(i)];
    }
}

QString shownReading(const CharAnnotation& annotation, const QString& localeCode) {
    if (localeCode == u"zh-CN")
        return annotation.pinyin;
    if (localeCode == u"zh-TW")
        return annotation.bopomofo;
    if (localeCode == u"zh-HK")
        return annotation.jyutping;
    return {};
}

QString rubyHtml(const QString& text, const QList<TextReading>& readings, const QString& localeCode) {
    QString html;
    qsizetype at = 0;
    for (const TextReading& r : readings) {
        if (r.begin < at || r.end > text.size())
            continue;
        const QString shown = shownReading(r.annotation, localeCode);
        if (shown.isEmpty())
            continue;
        html += htmlEscape(text.mid(at, r.begin - at));
        html += QStringLiteral("<ruby>") + htmlEscape(text.mid(r.begin, r.end - r.begin)) +
                QStringLiteral("<rt>") + htmlEscape(shown) + QStringLiteral("</rt></ruby>");
        at = r.end;
    }
    return html + htmlEscape(text.mid(at));
}

} // namespace velmo::service
