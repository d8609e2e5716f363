/*
 * Turns a corpus text, a JSON array of poem records, into a QList<Poem> with simdjson. loadCorpus
 * strips a byte-order mark, parses once into a DOM, copies out the element handles, then builds
 * records over index ranges, either on the calling thread or through forEachRange. Each range has
 * its own Interner, and each record gets its own RecordReader, which follows the same key chains
 * as Poem::fromJson and lets Traditional and Hong Kong variants share the Simplified text when the
 * bytes match. A failure lowers an atomic first-failure index, and a mutex-guarded Failure keeps
 * the lowest index, so the reported error is the earliest bad record whatever thread found it.
 * g_cancelled and g_inFlight are process-wide and shared with the cancel and scope functions at
 * the end.
 */
#include "app/core/models/corpus_loader.h"

#include "app/core/models/record_limits.h"
#include "app/core/utils/parallel_ranges.h"
#include "engine/large_buffers.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <vector>

namespace velmo {

namespace {

// Set only through cancelCorpusWork; loadCorpus checks it after parsing, every 1024 records inside
// each range, and after building.
std::atomic_bool g_cancelled{false};
// The number of live CorpusWorkScope objects, which corpusWorkInFlight reports as nonzero.
std::atomic_int g_inFlight{0};

namespace dom = simdjson::dom;

enum class Field { absent, present, wrongType };

// The parser has validated every byte, so decoding needs no checks; sizing
// the text exactly matters: QString::fromUtf8 reserves a unit per byte, three
// times what Chinese text needs, and a full corpus keeps every text.
qsizetype utf16Length(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    qsizetype units = 0;
    for (size_t i = 0, n = utf8.size(); i < n; ++i)
        units += ((in[i] & 0xC0) != 0x80) + (in[i] >= 0xF0);
    return units;
}

// The buffer must hold exactly utf16Length(utf8) units; the lead byte alone chooses the sequence
// length, with no checking of continuation bytes.
void writeUtf16(std::string_view utf8, char16_t* o) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0, n = utf8.size(); i < n;) {
        const unsigned c = in[i];
        if (c < 0x80) {
            *o++ = char16_t(c);
            i += 1;
        } else if (c < 0xE0) {
            *o++ = char16_t(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0) {
            *o++ = char16_t(((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
            i += 3;
        } else {
            const char32_t cp = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) | ((in[i + 2] & 0x3F) << 6) |
                                (in[i + 3] & 0x3F);
            *o++ = QChar::highSurrogate(cp);
            *o++ = QChar::lowSurrogate(cp);
            i += 4;
        }
    }
}

QString toQString(std::string_view utf8) {
    const qsizetype units = utf16Length(utf8);
    // Equal counts mean every byte is ASCII, which Latin-1 decodes to the same characters; for
    // example "abc" is 3 bytes and 3 units.
    if (size_t(units) == utf8.size())
        return QString::fromLatin1(utf8.data(), units);
    // Sized exactly, then filled in place, so no UTF-16 buffer is over-reserved.
    QString out(units, Qt::Uninitialized);
    writeUtf16(utf8, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

// Texts that recur across poems (authors, dynasties, tags, map keys) are
// converted once per thread and shared by every poem that names them.
class Interner {
public:
    QString get(std::string_view utf8) {
        // The lookup key wraps the parser's bytes without copying them; the stored key at insert
        // is an owned copy, so the table never points into parser memory.
        const QByteArray key = QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size()));
        auto it = m_texts.constFind(key);
        if (it != m_texts.cend())
            return *it;
        // A label that runs long is not worth keeping around.
        const QString text = toQString(utf8);
        // Only texts of at most 64 bytes are cached, and only while the table has fewer than
        // 100,000 entries, which bounds each thread's cache.
        if (utf8.size() <= 64 && m_texts.size() < 100'000)
            m_texts.insert(QByteArray(utf8.data(), qsizetype(utf8.size())), text);
        return text;
    }

private:
    QHash<QByteArray, QString> m_texts;
};

// One record, read with the key chains and strictness of Poem::fromJson: a
// null counts as absent, any other value of the wrong type fails the record,
// and every key of a chain is checked even when an earlier one answered.
class RecordReader {
public:
    // Keeps a reference to the interner, which must outlive the reader; in buildRange it lives for
    // the whole range.
    RecordReader(dom::object object, Interner& interner) : m_obj(object), m_interner(interner) {}

    QString error;

    // A missing key and a JSON null both count as absent; any other value is returned for the
    // caller to type-check.
    Field field(std::string_view key, dom::element& out) const {
        auto found = m_obj.at_key(key);
        if (found.error())
            return Field::absent;
        out = found.value_unsafe();
        return out.is_null() ? Field::absent : Field::present;
    }

    bool fail(std::string_view key) {
        error = QStringLiteral("\"%1\" has the wrong type").arg(QLatin1StringView(key.data(), key.size()));
        return false;
    }

    // The first present key of the chain as raw UTF-8; empty view when none.
    bool chainText(std::initializer_list<std::string_view> keys, std::string_view& out, bool& found) {
        found = false;
        for (const std::string_view key : keys) {
            dom::element e;
            const Field f = field(key, e);
            if (f == Field::absent)
                continue;
            std::string_view text;
            if (e.get(text) != simdjson::SUCCESS)
                return fail(key);
            if (!found) {
                out = text;
                found = true;
            }
        }
        return true;
    }

    // raw is written whenever a value is found, so callers must pass a non-null pointer.
    bool text(std::initializer_list<std::string_view> keys, QString& out, std::string_view* raw) {
        std::string_view value;
        bool found = false;
        if (!chainText(keys, value, found))
            return false;
        if (found) {
            out = toQString(value);
            *raw = value;
        }
        return true;
    }

    // A text that equals `same` (already converted from `sameRaw`) shares
    // it, and so does one that equals `other`; its raw text goes to *raw.
    bool textLike(std::initializer_list<std::string_view> keys, QString& out, std::string_view sameRaw,
                  const QString& same, std::string_view* raw = nullptr, std::string_view otherRaw = {},
                  const QString* other = nullptr) {
        std::string_view value;
        bool found = false;
        if (!chainText(keys, value, found))
            return false;
        if (!found)
            return true;
        if (raw)
            *raw = value;
        // Compares raw bytes, so a match costs no conversion. The isNull check makes sure the
        // shared text was actually set: a field that was never assigned stays a null QString.
        if (value == sameRaw && !same.isNull())
            out = same;
        else if (other && value == otherRaw && !other->isNull())
            out = *other;
        else
            out = toQString(value);
        return true;
    }

    // Labels go through the per-thread interner, so poems that name the same author or tag share
    // one QString.
    bool label(std::initializer_list<std::string_view> keys, QString& out) {
        std::string_view raw;
        bool found = false;
        if (!chainText(keys, raw, found))
            return false;
        if (found)
            out = m_interner.get(raw);
        return true;
    }

    // The first present array of texts of the chain, unconverted.
    bool chainArray(std::initializer_list<std::string_view> keys, dom::array& out, bool& found) {
        found = false;
        for (const std::string_view key : keys) {
            dom::element e;
            const Field f = field(key, e);
            if (f == Field::absent)
                continue;
            dom::array arr;
            if (e.get(arr) != simdjson::SUCCESS)
                return fail(key);
            for (dom::element item : arr)
                if (!item.is_string())
                    return fail(key);
            if (!found) {
                out = arr;
                found = true;
            }
        }
        return true;
    }

    // Lines, converted straight into their stored text; lines equal
    // throughout to `like` (built from likeRaw) share its text.
    bool lines(std::initializer_list<std::string_view> keys, PoemLines& out,
               std::optional<dom::array>* outRaw, const std::optional<dom::array>& likeRaw,
               const PoemLines* like) {
        dom::array arr;
        bool found = false;
        if (!chainArray(keys, arr, found))
            return false;
        if (!found)
            return true;
        if (outRaw)
            *outRaw = arr;
        // Equal lines, compared as raw bytes, share the earlier PoemLines rather than building a
        // second copy.
        if (like && likeRaw && sameTexts(arr, *likeRaw)) {
            out = *like;
            return true;
        }
        // m_texts and m_lengths are reused between calls to avoid reallocating for each poem.
        m_texts.clear();
        m_lengths.clear();
        for (dom::element item : arr) {
            const std::string_view text = item.get_string().value_unsafe();
            m_texts.push_back(text);
            m_lengths.push_back(utf16Length(text));
        }
        char16_t* o = nullptr;
        out = PoemLines::withLengths(m_lengths, &o);
        for (size_t i = 0; i < m_texts.size(); ++i) {
            writeUtf16(m_texts[i], o);
            // Moves one unit past each line's text, matching the spacing that withLengths lays out
            // for the lengths it was given.
            o += m_lengths[i] + 1;
        }
        return true;
    }

    // Both arrays hold only strings at this point, because chainArray has already checked them.
    static bool sameTexts(dom::array a, dom::array b) {
        if (a.size() != b.size())
            return false;
        auto ib = b.begin();
        for (dom::element item : a) {
            if (item.get_string().value_unsafe() != (*ib).get_string().value_unsafe())
                return false;
            ++ib;
        }
        return true;
    }

    // Map keys are interned; values are converted each time. out is replaced only once every value
    // has proved to be a text.
    bool map(std::string_view key, QMap<QString, QString>& out) {
        dom::element e;
        const Field f = field(key, e);
        if (f == Field::absent)
            return true;
        dom::object obj;
        if (e.get(obj) != simdjson::SUCCESS)
            return fail(key);
        QMap<QString, QString> m;
        for (dom::key_value_pair kv : obj) {
            std::string_view text;
            if (kv.value.get(text) != simdjson::SUCCESS)
                return fail(key);
            // When a key repeats in the JSON object, QMap::insert keeps the last value.
            m.insert(m_interner.get(kv.key), toQString(text));
        }
        out = std::move(m);
        return true;
    }

    // Imagery is only validated; nothing from it is stored in the poem.
    bool imagery() {
        dom::element e;
        if (field("imagery", e) == Field::absent)
            return true;
        dom::array arr;
        bool ok = e.get(arr) == simdjson::SUCCESS;
        if (ok)
            for (dom::element item : arr)
                ok = ok && item.is_string();
        if (!ok)
            error = QStringLiteral("\"imagery\" is not an array of texts");
        return ok;
    }

    // Readings only refine what the lexicon shows: a value of another shape is
    // ignored rather than costing the whole corpus.
    PoemReadings readings() const {
        PoemReadings r;
        dom::element e;
        if (field("readings", e) == Field::absent || !e.is_object())
            return r;
        const dom::object o = e.get_object().value_unsafe();
        std::string_view text;
        if (o.at_key("p").get(text) == simdjson::SUCCESS)
            r.pinyin = toQString(text);
        if (o.at_key("j").get(text) == simdjson::SUCCESS)
            r.jyutping = toQString(text);
        return r;
    }

private:
    dom::object m_obj;
    Interner& m_interner;
    std::vector<std::string_view> m_texts;
    std::vector<qsizetype> m_lengths;
};

std::optional<Poem> readPoem(dom::object o, Interner& interner, QString& error) {
    RecordReader r(o, interner);
    Poem p;
    std::string_view idRaw;
    std::string_view titleRaw;
    std::string_view titleTwRaw;
    std::optional<dom::array> linesScRaw;
    std::optional<dom::array> linesTwRaw;
    // The order matters: slug falls back on idRaw, titleTw compares against titleRaw, and titleHk
    // can share p.titleTw, so each field must be read after the one it leans on. The && chain
    // stops at the first failing field, and that field's message is the record's error.
    const bool ok =
        r.text({"id"}, p.id, &idRaw) && r.textLike({"slug", "id"}, p.slug, idRaw, p.id) &&
        r.text({"titleSc"}, p.titleSc, &titleRaw) &&
        r.textLike({"titleTw", "titleTc", "titleSc"}, p.titleTw, titleRaw, p.titleSc, &titleTwRaw) &&
        r.textLike({"titleHk", "titleTc", "titleSc"}, p.titleHk, titleRaw, p.titleSc, nullptr, titleTwRaw,
                   &p.titleTw) &&
        r.label({"authorSc"}, p.authorSc) && r.label({"authorTc", "authorSc"}, p.authorTc) &&
        r.label({"dynastySc"}, p.dynastySc) && r.label({"dynastyTc", "dynastySc"}, p.dynastyTc) &&
        r.label({"form"}, p.form) && r.label({"theme"}, p.theme) && r.label({"emotion"}, p.emotion) &&
        r.label({"source"}, p.source) && r.lines({"linesSc", "lines"}, p.linesSc, &linesScRaw, {}, nullptr) &&
        r.lines({"linesTw", "linesSc"}, p.linesTw, &linesTwRaw, linesScRaw, &p.linesSc) &&
        r.lines({"linesHk", "linesTw"}, p.linesHk, nullptr, linesTwRaw, &p.linesTw) &&
        r.map("translations", p.translations) && r.map("appreciation", p.appreciation) && r.imagery();
    if (!ok) {
        error = r.error;
        return std::nullopt;
    }
    // Read only after every strict field has passed; readings never fail a record.
    p.readings = r.readings();
    return p;
}

QString parseError(simdjson::error_code code) {
    return QStringLiteral("invalid JSON: %1").arg(QString::fromLatin1(simdjson::error_message(code)));
}

// The records of [begin, end) into out[begin, end). Stops at the first bad
// one, or as soon as an earlier record elsewhere has failed, or on quit.
struct Failure {
    // -1 means this range found no failure.
    qsizetype index = -1;
    QString error;
};

// Writes out[i] only for indices in its own range, so ranges on different threads never touch the
// same Poem and need no lock for it.
void buildRange(const std::vector<dom::element>& elements, Poem* out, qsizetype begin, qsizetype end,
                bool received, std::atomic<qsizetype>& firstFailure, Failure& failure) {
    Interner interner;
    for (qsizetype i = begin; i < end; ++i) {
        // The check runs when i is a multiple of 1024. It stops when quitting or when a lower
        // index has already failed, since a later failure could never be the one reported.
        if ((i & 1023) == 0 &&
            (g_cancelled.load(std::memory_order_relaxed) || firstFailure.load(std::memory_order_relaxed) < i))
            return;
        dom::object o;
        QString why;
        if (elements[size_t(i)].get(o) != simdjson::SUCCESS) {
            failure = {i, QStringLiteral("poem %1 is not an object").arg(i)};
        } else if (std::optional<Poem> poem = readPoem(o, interner, why)) {
            // Received corpora must also meet the display and length bounds; a record that passes
            // readPoem can still fail here.
            if (received)
                why = unusableRecordReason(*poem);
            if (why.isEmpty()) {
                out[i] = std::move(*poem);
                continue;
            }
            failure = {i, QStringLiteral("poem %1: %2").arg(i).arg(why)};
        } else {
            failure = {i, QStringLiteral("poem %1: %2").arg(i).arg(why)};
        }
        qsizetype seen = firstFailure.load();
        // Lowers firstFailure to i only when i is smaller; on a failed exchange,
        // compare_exchange_weak reloads seen and the loop tests again.
        while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
        }
        return;
    }
}

} // namespace

// The checks run in order and the first that fails gives the reason. Lengths are counted in UTF-16
// units, since QString::size measures those.
QString unusableRecordReason(const Poem& p) {
    if (p.id.isEmpty())
        return QStringLiteral("no \"id\"");
    if (p.slug.isEmpty())
        return QStringLiteral("no \"slug\"");
    if (p.titleSc.isEmpty())
        return QStringLiteral("no title");
    if (p.linesSc.isEmpty())
        return QStringLiteral("no lines");
    for (const QString* t : {&p.titleSc, &p.titleTw, &p.titleHk})
        if (t->size() > limits::kMaxTitleLength)
            return QStringLiteral("a title longer than %1").arg(limits::kMaxTitleLength);
    for (const QString* t : {&p.id, &p.slug, &p.authorSc, &p.authorTc, &p.dynastySc, &p.dynastyTc, &p.form,
                             &p.theme, &p.emotion, &p.source})
        if (t->size() > limits::kMaxLabelLength)
            return QStringLiteral("a name or label longer than %1").arg(limits::kMaxLabelLength);
    for (const PoemLines* lines : {&p.linesSc, &p.linesTw, &p.linesHk}) {
        if (lines->size() > limits::kMaxLinesPerPoem)
            return QStringLiteral("more than %1 lines").arg(limits::kMaxLinesPerPoem);
        if (lines->longestLineLength() > limits::kMaxLineLength)
            return QStringLiteral("a line longer than %1").arg(limits::kMaxLineLength);
    }
    for (const QMap<QString, QString>* texts : {&p.translations, &p.appreciation})
        for (const QString& text : *texts)
            if (text.size() > limits::kMaxTextLength)
                return QStringLiteral("a text longer than %1").arg(limits::kMaxTextLength);
    return {};
}

CorpusParseResult loadCorpus(const QByteArray& utf8, const CorpusLoadOptions& options) {
    // Counts this parse as corpus work in flight until the function returns.
    const CorpusWorkScope working;
    CorpusParseResult result;
    const char* data = utf8.constData();
    size_t size = size_t(utf8.size());
    // A byte order mark is not JSON, but editors write one.
    if (size >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB && uchar(data[2]) == 0xBF) {
        // The mark is skipped by moving the pointer, not by copying the text.
        data += 3;
        size -= 3;
    }
    // With enough spare capacity past the end, simdjson parses the bytes in place; otherwise the
    // third parse argument asks it to copy them into a padded buffer. Skipping the mark does not
    // move the end, so the spare bytes are still there.
    const bool padded = utf8.capacity() - utf8.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    std::vector<dom::element> elements;
    // The parser holds a tape about as large as the text: it lives only here.
    dom::parser parser;
    {
        dom::element root;
        // The parser's buffers are sized for the whole text and filled once:
        // huge pages spare the faults of filling them a page at a time.
        if (parser.allocate(size) == simdjson::SUCCESS && parser.doc.allocate(size) == simdjson::SUCCESS) {
            engine::preferHugePagesForAllocation(parser.doc.tape.get());
            engine::preferHugePagesForAllocation(parser.doc.string_buf.get());
            if (parser.implementation)
                engine::preferHugePagesForAllocation(parser.implementation->structural_indexes.get());
        }
        // simdjson validates the UTF-8 of the whole text, strings or not.
        const simdjson::error_code code = parser.parse(data, size, !padded).get(root);
        if (code != simdjson::SUCCESS) {
            result.error = parseError(code);
            return result;
        }
        dom::array records;
        if (root.get(records) != simdjson::SUCCESS) {
            result.error = QStringLiteral("the corpus is not an array");
            return result;
        }
        // The element handles point into the parser's memory, which lasts until loadCorpus
        // returns, past every build.
        elements.reserve(records.size());
        for (dom::element e : records)
            elements.push_back(e);
    }
    if (g_cancelled) {
        result.error = QStringLiteral("cancelled");
        return result;
    }

    const qsizetype count = qsizetype(elements.size());
    // Sized up front so that every range writes its own slots directly.
    QList<Poem> poems(count);
    Poem* out = poems.data();
    std::atomic<qsizetype> firstFailure{std::numeric_limits<qsizetype>::max()};
    QMutex failureLock;
    Failure failure;
    // Merges each range's failure under the lock, keeping the smallest index; if ranges fail at
    // 50,000 and at 12, poem 12 is reported.
    const auto build = [&](qsizetype begin, qsizetype end) {
        Failure mine;
        buildRange(elements, out, begin, end, options.received, firstFailure, mine);
        if (mine.index >= 0) {
            const QMutexLocker lock(&failureLock);
            if (failure.index < 0 || mine.index < failure.index)
                failure = std::move(mine);
        }
    };
    // Any threads value other than 1 hands the ranges to forEachRange.
    if (options.threads == 1)
        build(0, count);
    else
        forEachRange(count, build, 20'000, RangeWork::background);
    // Checked before failures: a cancelled range leaves its records unbuilt without recording a
    // failure, so "cancelled" must take precedence.
    if (g_cancelled) {
        result.error = QStringLiteral("cancelled");
        return result;
    }
    if (failure.index >= 0) {
        result.error = failure.error;
        return result;
    }
    // Poems are returned only when there was no cancel and no failure.
    result.poems = std::move(poems);
    return result;
}

void cancelCorpusWork() {
    g_cancelled = true;
}

void resumeCorpusWork() {
    g_cancelled = false;
}

bool corpusWorkCancelled() {
    return g_cancelled.load(std::memory_order_relaxed);
}

CorpusWorkScope::CorpusWorkScope() {
    ++g_inFlight;
}

CorpusWorkScope::~CorpusWorkScope() {
    --g_inFlight;
}

bool corpusWorkInFlight() {
    return g_inFlight.load() > 0;
}

// The padding simdjson may read past the end of its input, which a caller can reserve so that the
// corpus is parsed without a copy.
qsizetype corpusParsePadding() {
    return qsizetype(simdjson::SIMDJSON_PADDING);
}

} // namespace velmo
