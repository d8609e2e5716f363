/*
 * Decides whether a poem slug and the raw text of a speech request are acceptable, and for the
 * text also yields the HTTP status to answer with and the decoded string.
 */
#include "request_checks.h"

#include <QStringDecoder>

namespace velmo::service {

// ASCII letters, digits, "-" and "_" only, 1 to 128 characters; any other character, including
// non-ASCII letters, rejects the slug.
bool isValidSlug(const QString& slug) {
    if (slug.isEmpty() || slug.size() > 128)
        return false;
    for (const QChar c : slug) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

TextCheck checkSpeechText(bool present, const std::string& raw) {
    TextCheck check;
    if (!present) {
        check.status = 400;
        check.reason = "missing query parameter \"text\"";
        return check;
    }
    // Cheap bound before decoding: UTF-8 needs at most 3 bytes per UTF-16 unit.
    if (raw.size() > size_t(kMaxSpeechTextUnits) * 3) {
        check.status = 413;
        check.reason = "text is longer than 1000 UTF-16 code units";
        return check;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(raw.data(), qsizetype(raw.size())));
    if (decoder.hasError()) {
        check.status = 400;
        check.reason = "text is not valid UTF-8";
        return check;
    }
    // Text of spaces or other whitespace alone counts as empty.
    if (text.trimmed().isEmpty()) {
        check.status = 400;
        check.reason = "text is empty";
        return check;
    }
    // The exact count after decoding: 1001 ASCII bytes pass the 3000-byte bound above but fail
    // here.
    if (text.size() > kMaxSpeechTextUnits) {
        check.status = 413;
        check.reason = "text is longer than 1000 UTF-16 code units";
        return check;
    }
    check.text = std::move(text);
    return check;
}

} // namespace velmo::service
