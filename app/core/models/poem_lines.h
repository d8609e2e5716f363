#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <iterator>
#include <span>

namespace velmo {

// The lines of a poem in one script. A large corpus keeps every line of every
// poem, and a string per line costs several times its text, so the lines are
// stored as one text: the length of each line, which is what says where the
// joins fall (lines hold "，" of their own), then the lines joined with "，",
// exactly what search matches against, handed out without a copy. The lengths
// come first so that a search reads the text front to back. Copies share it.
class PoemLines {
public:
    PoemLines() = default;
    PoemLines(const QStringList& lines); // NOLINT(google-explicit-constructor): stands in for a list
    PoemLines(std::initializer_list<QString> lines) : PoemLines(QStringList(lines)) {}

    // Lines of these lengths whose text the caller writes through *text, at
    // the offsets the joins (already written) leave: for the corpus loader,
    // which converts each line straight into place.
    static PoemLines withLengths(std::span<const qsizetype> lengths, char16_t** text);

    qsizetype size() const;
    bool isEmpty() const { return m_text.isEmpty(); }
    QString at(qsizetype i) const;
    QString operator[](qsizetype i) const { return at(i); }
    QString first() const { return at(0); }
    qsizetype lineLength(qsizetype i) const;
    qsizetype longestLineLength() const; // 0 without lines
    QStringList toList() const;

    // The lines joined with "，"; a view into this object's text.
    QStringView joined() const {
        if (m_text.isEmpty())
            return {};
        const qsizetype start = 2 + tableSize();
        return QStringView(m_text).sliced(start);
    }
    // The same lines lowercased; shares this text when that changes nothing.
    PoemLines toLower() const;

    // Whether both hold the very same text, not merely an equal one.
    bool sharesTextWith(const PoemLines& other) const {
        return m_text.constData() == other.m_text.constData();
    }

    bool operator==(const PoemLines& other) const { return m_text == other.m_text; }
    bool operator==(const QStringList& other) const;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;

        const_iterator() = default;
        QString operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& o) const { return m_length == o.m_length; }

    private:
        friend class PoemLines;
        const_iterator(const char16_t* line, const char16_t* length) : m_line(line), m_length(length) {}
        const char16_t* m_line = nullptr;   // the start of the line in the joined text
        const char16_t* m_length = nullptr; // its length in the table after the text
    };
    const_iterator begin() const;
    const_iterator end() const;

private:
    explicit PoemLines(QString text) : m_text(std::move(text)) {}
    // Units of the length table, which the first two units of the text count.
    qsizetype tableSize() const {
        const char16_t* d = reinterpret_cast<const char16_t*>(m_text.constData());
        return qsizetype((quint32(d[0]) << 16) | d[1]);
    }
    const char16_t* table() const { return reinterpret_cast<const char16_t*>(m_text.constData()) + 2; }

    QString m_text;
};

} // namespace velmo
