// The widget's poem pool (its bundled resource, or the payload's seven days).
#include "fuzz/fuzz_support.h"
#include "widget/VelmoMacWidget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = velmo::fuzz::bytesOf(data, size);
    const auto pool = velmo::widget::MacPoemPoolItem::listFromJson(input);
    // Decoding is deterministic: the same text gives the same pool.
    VELMO_FUZZ_CHECK(pool == velmo::widget::MacPoemPoolItem::listFromJson(input));
    return 0;
}
