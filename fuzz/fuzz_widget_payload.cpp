// The payload the app leaves for the widget in the shared store.
#include "fuzz/fuzz_support.h"
#include "widget/VelmoMacWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = velmo::fuzz::bytesOf(data, size);
    const auto payload = velmo::widget::MacWidgetPayload::decode(input);
    if (!payload || !payload->pool)
        return 0;
    // The payload's pool follows the pool's own rules: taken out on its own,
    // the list reader gives the same items.
    const QJsonValue pool = QJsonDocument::fromJson(input).object().value(QStringLiteral("pool"));
    VELMO_FUZZ_CHECK(pool.isArray());
    const QByteArray alone = QJsonDocument(pool.toArray()).toJson(QJsonDocument::Compact);
    VELMO_FUZZ_CHECK(velmo::widget::MacPoemPoolItem::listFromJson(alone) == payload->pool);
    return 0;
}
