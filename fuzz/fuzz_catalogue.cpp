// The locale catalogue (languages, scripts and interface strings).
#include "app/core/models/locale_item.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const velmo::CatalogueParseResult result = velmo::parseLocaleCatalogue(velmo::fuzz::bytesOf(data, size));
    // Each input must end in either a list of locales or a non-empty error text; a result carrying
    // neither fails the check.
    VELMO_FUZZ_CHECK(result.locales.has_value() || !result.error.isEmpty());
    if (!result.locales)
        return 0;
    for (const velmo::LocaleItem& locale : *result.locales) {
        // Every stored interface string must read back unchanged through t(), so the "?" fallback
        // can never stand in for a key the locale holds.
        for (auto it = locale.ui.cbegin(); it != locale.ui.cend(); ++it)
            VELMO_FUZZ_CHECK(locale.t(it.key(), QStringLiteral("?")) == it.value());
    }
    return 0;
}
