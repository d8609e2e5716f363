/*
 * Implements the packed line storage. One QString holds two units that count the length table,
 * then the table of per-line lengths, and then the lines joined with "，". withLengths lays out
 * that buffer, writes the joins and returns a pointer through which the caller fills in the text;
 * the QStringList constructor is one such caller. Iterators walk the table and the text side by
 * side. size, lineLength and at decode the table from its start on every call, so each costs time
 * linear in the number of lines.
 */
#include "app/core/models/poem_lines.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstring>

namespace velmo {

namespace {

constexpr char16_t kJoin = u'，';

// A line length takes one unit below 0x8000, two otherwise.
constexpr qsizetype encodedUnits(qsizetype length) {
    // Example: a length of 5 takes one unit, while 0x8000 takes two.
    return length < 0x8000 ? 1 : 2;
}

char16_t* encode(char16_t* out, qsizetype length) {
    if (length < 0x8000) {
        *out++ = char16_t(length);
    } else {
        *out++ = char16_t(0x8000 | (quint32(length) >> 16));
        *out++ = char16_t(quint32(length) & 0xFFFF);
    }
    return out;
}

qsizetype decode(const char16_t*& in) {
    const char16_t u = *in++;
    if (u < 0x8000)
        return u;
    // This advances in past one or two units, so repeated calls step through the table entry by
    // entry.
    return qsizetype(((quint32(u) & 0x7FFF) << 16) | *in++);
}

// True when QString::toLower could change the text.
bool hasCase(QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    for (; p < end; ++p) {
        const char16_t u = *p;
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                return true;
        } else if (u >= 0x3000 && u < 0xA000) {
            // CJK: no case.
        } else if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            const char32_t cp = QChar::surrogateToUcs4(u, p[1]);
            if (QChar::toLower(cp) != cp)
                return true;
            ++p;
        } else if (QChar::toLower(char32_t(u)) != u) {
            return true;
        }
    }
    return false;
}

} // namespace

PoemLines::PoemLines(const QStringList& lines) {
    // The lengths are gathered first because withLengths needs all of them to size the buffer.
    QVarLengthArray<qsizetype, 32> lengths;
    for (const QString& line : lines)
        lengths.append(line.size());
    char16_t* out = nullptr;
    *this = withLengths(std::span<const qsizetype>(lengths.constData(), size_t(lengths.size())), &out);
    for (const QString& line : lines) {
        // Each line is copied into its slot, and the +1 steps over the join that withLengths has
        // already written.
        std::memcpy(out, line.utf16(), size_t(line.size()) * sizeof(char16_t));
        out += line.size() + 1;
    }
}

PoemLines PoemLines::withLengths(std::span<const qsizetype> lengths, char16_t** text) {
    *text = nullptr;
    if (lengths.empty())
        return {};
    // Example: two lines of 7 units give joined = 15 and table = 2, so the stored string is 2 + 2
    // + 15 = 19 units.
    qsizetype joined = qsizetype(lengths.size()) - 1;
    qsizetype table = 0;
    for (const qsizetype n : lengths) {
        joined += n;
        table += encodedUnits(n);
    }
    // The string is left uninitialized because every unit is written either here or by the caller
    // through *text.
    QString stored(2 + table + joined, Qt::Uninitialized);
    auto* data = reinterpret_cast<char16_t*>(stored.data());
    // The table size is split across two units as a 32-bit value, which tableSize reassembles.
    data[0] = char16_t(quint32(table) >> 16);
    data[1] = char16_t(quint32(table) & 0xFFFF);
    char16_t* lengthOut = data + 2;
    char16_t* const text0 = data + 2 + table;
    char16_t* at = text0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        // This steps over the line's slot, leaving its text for the caller, and writes a join only
        // between lines.
        at += lengths[i];
        if (i + 1 < lengths.size())
            *at++ = kJoin;
        lengthOut = encode(lengthOut, lengths[i]);
    }
    *text = text0;
    return PoemLines(std::move(stored));
}

qsizetype PoemLines::size() const {
    // An empty m_text means there are no lines, because withLengths returns a default PoemLines
    // for an empty list.
    if (m_text.isEmpty())
        return 0;
    const char16_t* p = table();
    const char16_t* end = p + tableSize();
    qsizetype count = 0;
    while (p < end) {
        decode(p);
        ++count;
    }
    return count;
}

PoemLines::const_iterator PoemLines::begin() const {
    if (m_text.isEmpty())
        return {};
    // begin points at the first line of the text and the first table entry; end is found by
    // comparing only the table pointer, so its null line pointer is never read.
    return {table() + tableSize(), table()};
}

PoemLines::const_iterator PoemLines::end() const {
    if (m_text.isEmpty())
        return {};
    return {nullptr, table() + tableSize()};
}

QString PoemLines::const_iterator::operator*() const {
    const char16_t* p = m_length;
    // decode works on a copy here, so dereferencing does not move the iterator.
    return QString(reinterpret_cast<const QChar*>(m_line), decode(p));
}

PoemLines::const_iterator& PoemLines::const_iterator::operator++() {
    // The +1 skips the join that follows the line.
    m_line += decode(m_length) + 1;
    return *this;
}

qsizetype PoemLines::lineLength(qsizetype i) const {
    // This decodes i entries before returning the one wanted, so the cost grows with i.
    Q_ASSERT(i >= 0 && i < size());
    const char16_t* p = table();
    for (qsizetype k = 0; k < i; ++k)
        decode(p);
    return decode(p);
}

qsizetype PoemLines::longestLineLength() const {
    if (m_text.isEmpty())
        return 0;
    const char16_t* p = table();
    const char16_t* end = p + tableSize();
    qsizetype longest = 0;
    while (p < end)
        longest = std::max(longest, decode(p));
    return longest;
}

QString PoemLines::at(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    // The lines are walked from the start on every call, so the loop in toList is the cheaper way
    // to read them all.
    auto it = begin();
    for (qsizetype k = 0; k < i; ++k)
        ++it;
    return *it;
}

QStringList PoemLines::toList() const {
    QStringList out;
    out.reserve(size());
    for (const_iterator it = begin(), last = end(); it != last; ++it)
        out.append(*it);
    return out;
}

// The lines are compared one by one without building a list; the size check first rejects lists of
// a different length.
bool PoemLines::operator==(const QStringList& other) const {
    if (size() != other.size())
        return false;
    qsizetype i = 0;
    for (const_iterator it = begin(), last = end(); it != last; ++it, ++i)
        if (*it != other.at(i))
            return false;
    return true;
}

PoemLines PoemLines::toLower() const {
    // Returning *this shares the buffer, so sharesTextWith reports true when nothing needed
    // lowering.
    if (!hasCase(joined()))
        return *this;
    // Lowercasing maps characters one by one, so the lowered lines joined are
    // the joined text lowered, as search expects.
    QStringList lowered;
    lowered.reserve(size());
    for (const_iterator it = begin(), last = end(); it != last; ++it)
        lowered.append((*it).toLower());
    // The buffer is rebuilt only when some line holds a character that has case.
    return PoemLines(lowered);
}

} // namespace velmo
