#pragma once

#include "engine/method_channel.h"

#include <QList>
#include <QStringList>

namespace velmo::test {

// Plays the host on one channel: records every call App makes and answers
// each with a scripted result.
struct FakeHostChannel {
    engine::MethodChannel channel;
    QList<engine::MethodCall> calls;
    engine::MethodResult answer = engine::MethodResult::success(true);

    explicit FakeHostChannel(const QString& name) : channel(name, &engine::BinaryMessenger::hostEnd()) {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
            calls.append(call);
            reply(answer);
        });
    }
    ~FakeHostChannel() { channel.setMethodCallHandler({}); }
    FakeHostChannel(const FakeHostChannel&) = delete;
    FakeHostChannel& operator=(const FakeHostChannel&) = delete;

    // The text argument of every call, e.g. the page titles sent so far.
    QStringList textArguments() const {
        QStringList out;
        for (const auto& c : calls)
            out << c.arguments.toString();
        return out;
    }
};

} // namespace velmo::test
