#include "engine/method_channel.h"

#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace velmo::engine {

std::optional<QVariant> channelCopy(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QVariant();
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QVariant(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString: {
        // A deep copy: the receiver must not share the sender's buffer.
        const QString s = value.toString();
        return QVariant(QString(s.constData(), s.size()));
    }
    case QMetaType::QStringList: {
        QVariantList out;
        for (const QString& s : value.toStringList())
            out.append(QString(s.constData(), s.size()));
        return QVariant(out);
    }
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant& v : value.toList()) {
            auto c = channelCopy(v);
            if (!c)
                return std::nullopt;
            out.append(*c);
        }
        return QVariant(out);
    }
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            auto c = channelCopy(it.value());
            if (!c)
                return std::nullopt;
            out.insert(QString(it.key().constData(), it.key().size()), *c);
        }
        return QVariant(out);
    }
    case QMetaType::QVariantHash: {
        QVariantMap asMap;
        const QVariantHash in = value.toHash();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            asMap.insert(it.key(), it.value());
        return channelCopy(QVariant(asMap));
    }
    default:
        return std::nullopt;
    }
}

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}

namespace {
struct BusEnds {
    BinaryMessenger app;
    BinaryMessenger host;
    BusEnds() { BinaryMessenger::pair(app, host); }
};
BusEnds& busEnds() {
    static BusEnds ends;
    return ends;
}
} // namespace

BinaryMessenger& BinaryMessenger::shared() {
    return busEnds().app;
}

BinaryMessenger& BinaryMessenger::hostEnd() {
    return busEnds().host;
}

void BinaryMessenger::pair(BinaryMessenger& a, BinaryMessenger& b) {
    a.m_peer = &b;
    b.m_peer = &a;
}

void BinaryMessenger::setHandler(const QString& channel, MethodCallHandler handler) {
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool BinaryMessenger::hasHandler(const QString& channel) const {
    return m_handlers.contains(channel);
}

namespace {

// Calls a reply exactly once. A call that can no longer be answered (its
// messenger gone, its queued delivery dropped at exit, or a handler that let
// go of the reply without answering) is answered "cancelled" when the last
// holder lets go, so whoever waits for it finishes instead of waiting forever.
class ReplyOnce {
public:
    explicit ReplyOnce(MethodReply reply) : m_reply(std::move(reply)) {}
    ReplyOnce(const ReplyOnce&) = delete;
    ReplyOnce& operator=(const ReplyOnce&) = delete;
    ~ReplyOnce() {
        answer(MethodResult::error(QStringLiteral("cancelled"),
                                   QStringLiteral("the call was dropped before it was answered")));
    }

    void answer(MethodResult result) {
        if (MethodReply reply = std::exchange(m_reply, {}))
            reply(std::move(result));
    }

private:
    MethodReply m_reply;
};

} // namespace

void BinaryMessenger::send(const QString& channel, const QString& method, const QVariant& arguments,
                           MethodReply reply) {
    auto copied = channelCopy(arguments);
    auto pending = std::make_shared<ReplyOnce>(std::move(reply));
    QPointer<BinaryMessenger> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, channel, method, copied = std::move(copied), pending]() mutable {
            if (!self)
                return;
            // Answers are copied too, and delivered once even if a handler
            // replies twice or never holds on to the reply.
            auto answered = std::make_shared<bool>(false);
            auto deliver = [self, answered, pending](MethodResult result) {
                if (*answered)
                    return;
                *answered = true;
                if (result.kind == MethodResult::Kind::Value) {
                    auto c = channelCopy(result.value);
                    result = c ? MethodResult::success(*c)
                               : MethodResult::error(QStringLiteral("invalid-result"),
                                                     QStringLiteral("the answer is not plain data"));
                }
                if (self)
                    QMetaObject::invokeMethod(
                        self, [pending, result] { pending->answer(result); }, Qt::QueuedConnection);
            };
            if (!copied) {
                deliver(MethodResult::error(QStringLiteral("invalid-argument"),
                                            QStringLiteral("only texts, numbers, booleans, lists and maps "
                                                           "cross a channel")));
                return;
            }
            BinaryMessenger* target = self->m_peer ? self->m_peer.data() : self.data();
            auto it = target->m_handlers.constFind(channel);
            if (it == target->m_handlers.cend()) {
                deliver(MethodResult::notImplemented());
                return;
            }
            MethodCallHandler handler = it.value(); // the handler may replace itself while running
            handler(MethodCall{method, *copied}, deliver);
        },
        Qt::QueuedConnection);
}

MethodChannel::MethodChannel(QString name, BinaryMessenger* messenger)
    : m_name(std::move(name)), m_messenger(messenger) {}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments, MethodReply reply) const {
    if (!m_messenger) {
        if (reply)
            reply(MethodResult::notImplemented());
        return;
    }
    m_messenger->send(m_name, method, arguments, std::move(reply));
}

namespace {

// One call's answer and the coroutine waiting for it. The answer resumes the
// waiter directly: a wait that ends only through a later event would never
// end once the event loop has stopped.
struct AwaitedReply {
    std::optional<MethodResult> result;
    std::coroutine_handle<> waiter;

    void set(MethodResult r) {
        if (result)
            return;
        result = std::move(r);
        if (std::coroutine_handle<> h = std::exchange(waiter, {}))
            h.resume();
    }
};

// Only a pointer: the invoke's frame keeps the reply alive. (GCC 12 copies
// and destroys awaiters with members unreliably.)
struct AwaitedReplyAwaiter {
    AwaitedReply* reply;
    bool await_ready() const noexcept { return reply->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { reply->waiter = h; }
    MethodResult await_resume() { return std::move(*reply->result); }
};

} // namespace

QCoro::Task<MethodResult> MethodChannel::invoke(const QString& method, const QVariant& arguments) const {
    auto reply = std::make_shared<AwaitedReply>();
    invokeMethod(method, arguments, [reply](MethodResult r) { reply->set(std::move(r)); });
    co_return co_await AwaitedReplyAwaiter{reply.get()};
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const {
    if (m_messenger)
        m_messenger->setHandler(m_name, std::move(handler));
}

} // namespace velmo::engine
