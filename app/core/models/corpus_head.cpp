#include "app/core/models/corpus_head.h"

#include "app/core/models/corpus_loader.h"

namespace velmo {

namespace {
bool isJsonSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
} // namespace

std::optional<QByteArray> corpusHead(const QByteArray& utf8, qsizetype records) {
    const char* p = utf8.constData();
    const qsizetype n = utf8.size();
    qsizetype at = 0;
    if (n >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF')
        return std::nullopt; // a byte-order mark: the parse decides what that means
    while (at < n && isJsonSpace(p[at]))
        ++at;
    if (at == n || p[at] != '[')
        return std::nullopt;
    const qsizetype open = at++;
    int depth = 1;
    bool inString = false;
    qsizetype count = 0;
    qsizetype end = -1; // just past the last whole element
    for (; at < n && count < records; ++at) {
        const char c = p[at];
        if (inString) {
            if (c == '\\')
                ++at; // whatever is escaped cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (--depth == 1) {
                ++count;
                end = at + 1;
            } else if (depth == 0) {
                return utf8; // the array ended: the head is the whole corpus
            }
            break;
        default:
            break;
        }
    }
    if (end < 0)
        return std::nullopt;
    QByteArray head;
    head.reserve(end - open + 1 + corpusParsePadding());
    head.append(p + open, end - open);
    head.append(']');
    return head;
}

} // namespace velmo
