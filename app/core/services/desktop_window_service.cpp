/*
 * Sends window requests to the host over the "velmo/window" method channel and reduces each reply
 * to a success flag.
 */
#include "app/core/services/desktop_window_service.h"

#include "engine/method_channel.h"

#include <QVariantMap>

namespace velmo {

namespace {

const QString kMiniWindowChannel = QStringLiteral("velmo/window");
const QString kSetMiniMode = QStringLiteral("setMiniMode");
const QString kSetAlwaysOnTop = QStringLiteral("setAlwaysOnTop");

// A returned value counts by its QVariant toBool conversion, while an answer carrying no value
// counts as success.
bool succeeded(const engine::MethodResult& r) {
    switch (r.kind) {
    case engine::MethodResult::Kind::Value:
        return r.value.toBool();
    case engine::MethodResult::Kind::NoValue:
        return true;
    case engine::MethodResult::Kind::NotImplemented:
    case engine::MethodResult::Kind::Error:
        return false;
    }
    return false;
}

// Built outside the coroutines: GCC 12 cannot compile string literals in
// initializer lists inside a coroutine body.
QVariantMap miniModeArguments(bool mini, bool alwaysOnTop) {
    // The mini size goes with every request, including the one that leaves mini mode.
    return {{QStringLiteral("mini"), mini},
            {QStringLiteral("alwaysOnTop"), alwaysOnTop},
            {QStringLiteral("width"), DesktopWindowService::kMiniWidth},
            {QStringLiteral("height"), DesktopWindowService::kMiniHeight}};
}

QVariantMap alwaysOnTopArguments(bool value) {
    return {{QStringLiteral("alwaysOnTop"), value}};
}

} // namespace

QCoro::Task<bool> DesktopWindowService::setMiniMode(bool mini, bool alwaysOnTop) {
    const engine::MethodChannel channel(kMiniWindowChannel);
    co_return succeeded(co_await channel.invoke(kSetMiniMode, miniModeArguments(mini, alwaysOnTop)));
}

QCoro::Task<bool> DesktopWindowService::setAlwaysOnTop(bool value) {
    const engine::MethodChannel channel(kMiniWindowChannel);
    co_return succeeded(co_await channel.invoke(kSetAlwaysOnTop, alwaysOnTopArguments(value)));
}

} // namespace velmo
