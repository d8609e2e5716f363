/*
 * Reads the arguments of the window and widget channel calls into plain values. A key counts only
 * when its variant has the expected type, so a wrong type counts as absent and the default
 * applies.
 */
#include "host/channel_requests.h"

#include <QVariantMap>

namespace velmo::host {

namespace {

bool isMap(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}

std::optional<bool> boolValue(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    // Only a true boolean counts: the string "true" or the number 1 gives nothing.
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<int> intValue(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    // Integers of any of these widths are accepted, but a double such as 300.0 is refused and the
    // default size applies.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int i = v.toInt(&ok);
        return ok ? std::optional(i) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

MiniModeRequest parseMiniModeRequest(const QVariant& arguments) {
    MiniModeRequest r;
    if (!isMap(arguments))
        return r;
    const QVariantMap map = arguments.toMap();
    r.mini = boolValue(map, QStringLiteral("mini")).value_or(false);
    // The default is true, as in floatingRequested, so a request that omits alwaysOnTop floats.
    r.floating = boolValue(map, QStringLiteral("alwaysOnTop")).value_or(true);
    r.size = QSize(intValue(map, QStringLiteral("width")).value_or(kDefaultMiniSize.width()),
                   intValue(map, QStringLiteral("height")).value_or(kDefaultMiniSize.height()));
    return r;
}

bool floatingRequested(const QVariant& arguments) {
    if (!isMap(arguments))
        return true;
    return boolValue(arguments.toMap(), QStringLiteral("alwaysOnTop")).value_or(true);
}

std::optional<QString> titleArgument(const QVariant& argument) {
    // A non-string and an empty string both give nothing, so a caller never receives an empty
    // title.
    if (argument.typeId() != QMetaType::QString || argument.toString().isEmpty())
        return std::nullopt;
    return argument.toString();
}

std::optional<QString> payloadArgument(const QVariant& arguments) {
    if (!isMap(arguments))
        return std::nullopt;
    const QVariant payload = arguments.toMap().value(QStringLiteral("payload"));
    // An empty string passes here, unlike in titleArgument.
    if (payload.typeId() != QMetaType::QString)
        return std::nullopt;
    return payload.toString();
}

} // namespace velmo::host
