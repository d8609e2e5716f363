// The service's checks of query values: the speech text and poem slugs.
#include "fuzz/fuzz_support.h"
#include "service/request_checks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const velmo::service::TextCheck check = velmo::service::checkSpeechText(true, raw);
    if (check.status == 200) {
        // What passes is what the synthesiser is promised: bounded, non-blank text.
        VELMO_FUZZ_CHECK(check.text.size() <= velmo::service::kMaxSpeechTextUnits);
        VELMO_FUZZ_CHECK(!check.text.trimmed().isEmpty());
        VELMO_FUZZ_CHECK(check.reason.empty());
    } else {
        VELMO_FUZZ_CHECK(check.status == 400 || check.status == 413);
        VELMO_FUZZ_CHECK(!check.reason.empty());
    }
    const QString slug = QString::fromUtf8(velmo::fuzz::bytesOf(data, size));
    if (velmo::service::isValidSlug(slug)) {
        VELMO_FUZZ_CHECK(!slug.contains(QLatin1Char('/')) && !slug.contains(QLatin1Char('.')));
        VELMO_FUZZ_CHECK(slug.size() <= 128);
    }
    return 0;
}
