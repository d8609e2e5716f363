#include "app/core/services/window_title_service.h"

#include "engine/method_channel.h"

namespace velmo {

namespace {

const QString kWindowChannel = QStringLiteral("inc.norvex.velmo/window");

std::function<void()>& openSettingsCallback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

void WindowTitleService::setTitle(const QString& title) {
    // A host without titles is no reason to bother anyone.
    engine::MethodChannel(kWindowChannel).invokeMethod(QStringLiteral("setTitle"), title, {});
}

void WindowTitleService::registerOpenSettingsHandler(std::function<void()> callback) {
    openSettingsCallback() = std::move(callback);
    engine::MethodChannel(kWindowChannel)
        .setMethodCallHandler([](const engine::MethodCall& call, engine::MethodReply reply) {
            if (call.method == QLatin1String("openSettings")) {
                // Copied first: the callback may register a new one while it runs.
                const std::function<void()> run = openSettingsCallback();
                if (run)
                    run();
            }
            reply(engine::MethodResult::noValue());
        });
}

} // namespace velmo
