// The audio manifest (poem id → dialects with recorded audio).
#include "app/core/models/char_lexicon.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const velmo::AudioManifest manifest = velmo::readAudioManifest(velmo::fuzz::bytesOf(data, size));
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
        VELMO_FUZZ_CHECK(!it.key().isNull());
    return 0;
}
