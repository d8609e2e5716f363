// The poem corpus: the bundled asset, a downloaded one, the cached copy.
#include "app/core/models/poem.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = velmo::fuzz::bytesOf(data, size);
    const velmo::CorpusParseResult plain = velmo::parseCorpus(input);
    const velmo::CorpusParseResult received = velmo::parseReceivedCorpus(input);
    VELMO_FUZZ_CHECK(plain.poems.has_value() || !plain.error.isEmpty());
    VELMO_FUZZ_CHECK(received.poems.has_value() || !received.error.isEmpty());
    if (!received.poems)
        return 0;
    // A received corpus is a plain one with stricter records, never a different one.
    VELMO_FUZZ_CHECK(plain.poems && plain.poems->size() == received.poems->size());
    for (const velmo::Poem& poem : *received.poems) {
        VELMO_FUZZ_CHECK(!poem.id.isEmpty() && !poem.slug.isEmpty() && !poem.titleSc.isEmpty() &&
                         !poem.linesSc.isEmpty());
        VELMO_FUZZ_CHECK(velmo::findPoemByKey(*received.poems, poem.slug) >= 0);
    }
    return 0;
}
