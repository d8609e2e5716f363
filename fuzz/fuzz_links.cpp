// Links that name poems: web addresses ("/app/<lang>/<slug>", "?lang="),
// velmo://poem/<slug> arguments and messages from a later launch, and link keys.
#include "app/core/models/poem.h"
#include "app/core/utils/web_url.h"
#include "fuzz/fuzz_support.h"
#include "host/single_instance.h"
#include "service/request_checks.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(velmo::fuzz::bytesOf(data, size));
    for (const QUrl::ParsingMode mode : {QUrl::TolerantMode, QUrl::StrictMode}) {
        const QUrl address(text, mode);
        velmo::parseInitialWebAppRoute(address);
        velmo::addressLanguage(address);
    }
    // A link a running Velmo accepts is always in its one normal form with a slug
    // the service accepts too, and taking it again gives it unchanged.
    if (const auto link = velmo::host::SingleInstance::poemLinkFromArgument(text)) {
        const QString prefix = QStringLiteral("velmo://poem/");
        VELMO_FUZZ_CHECK(link->startsWith(prefix));
        VELMO_FUZZ_CHECK(velmo::service::isValidSlug(link->mid(prefix.size())));
        VELMO_FUZZ_CHECK(velmo::host::SingleInstance::poemLinkFromArgument(*link) == link);
    }
    velmo::Poem poem;
    poem.id = QStringLiteral("p1");
    poem.slug = QStringLiteral("jingyesi");
    const QList<velmo::Poem> poems{poem};
    const qsizetype found = velmo::findPoemByKey(poems, text);
    VELMO_FUZZ_CHECK(found == -1 || found == 0);
    return 0;
}
