// The character lexicon (readings and glosses per character).
#include "app/core/models/char_lexicon.h"
#include "fuzz/fuzz_support.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const velmo::LexiconParseResult result = velmo::parseLexicon(velmo::fuzz::bytesOf(data, size));
    if (!result.lexicon)
        return 0;
    // Look up every character the input itself names, and a few it may not.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (qsizetype i = 0; i < text.size() && i < 64; ++i) {
        const QString ch = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
        result.lexicon->lookup(ch);
        result.lexicon->readingsOf(ch);
    }
    for (const QString& ch : {QString(), QStringLiteral("月"), QStringLiteral("𠀀")}) {
        result.lexicon->lookup(ch);
        result.lexicon->readingsOf(ch);
    }
    return 0;
}
