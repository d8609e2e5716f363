#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velmo::engine {

// What a method call can answer. "No value" is a successful call that returns
// nothing, which the receiving side must be able to tell from a value.
struct MethodResult {
    enum class Kind { Value, NoValue, NotImplemented, Error };

    Kind kind = Kind::NoValue;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static MethodResult success(QVariant v) { return {Kind::Value, std::move(v), {}, {}}; }
    static MethodResult noValue() { return {Kind::NoValue, {}, {}, {}}; }
    static MethodResult notImplemented() { return {Kind::NotImplemented, {}, {}, {}}; }
    static MethodResult error(QString code, QString message = {}) {
        return {Kind::Error, {}, std::move(code), std::move(message)};
    }

    bool isValue() const { return kind == Kind::Value; }
    bool isError() const { return kind == Kind::Error; }
};

struct MethodCall {
    QString method;
    QVariant arguments;
};

using MethodReply = std::function<void(MethodResult)>;
using MethodCallHandler = std::function<void(const MethodCall&, MethodReply)>;

// Only plain data crosses a channel: texts, numbers, booleans, and lists or
// string-keyed maps of them. Anything else is refused rather than smuggled
// across as a shared object. Returns the detached copy, or nothing.
std::optional<QVariant> channelCopy(const QVariant& value);

// The in-process message bus. Calls are delivered through the event loop, never
// re-entrantly, so a caller always sees its own call return before the handler runs.
// A messenger on its own delivers calls to its own handlers; two paired messengers
// are the two ends of one bus: a call sent on one end runs the handler set on the
// other, so App and the host can both answer calls on the same channel name.
class BinaryMessenger : public QObject {
    Q_OBJECT
public:
    explicit BinaryMessenger(QObject* parent = nullptr);

    // App's end of the bus in this process.
    static BinaryMessenger& shared();
    // The host's end, paired with shared().
    static BinaryMessenger& hostEnd();
    static void pair(BinaryMessenger& a, BinaryMessenger& b);

    void setHandler(const QString& channel, MethodCallHandler handler);
    bool hasHandler(const QString& channel) const;
    void send(const QString& channel, const QString& method, const QVariant& arguments, MethodReply reply);

private:
    QHash<QString, MethodCallHandler> m_handlers;
    QPointer<BinaryMessenger> m_peer;
};

class MethodChannel {
public:
    MethodChannel(QString name, BinaryMessenger* messenger = &BinaryMessenger::shared());

    const QString& name() const { return m_name; }

    // Asynchronous call; the reply arrives on the caller's thread from the event loop.
    void invokeMethod(const QString& method, const QVariant& arguments, MethodReply reply) const;
    QCoro::Task<MethodResult> invoke(const QString& method, const QVariant& arguments = {}) const;

    // An empty handler removes the current one; calls then answer "not implemented".
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    QString m_name;
    QPointer<BinaryMessenger> m_messenger;
};

} // namespace velmo::engine
