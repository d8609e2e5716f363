#include "app/core/models/poem_notes_result.h"

#include "app/core/models/record_limits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariant>
#include <array>

namespace velmo {

namespace {

// The key order of the stored form; readers elsewhere may rely on it.
const std::array<QString, 8> kKeys = {
    QStringLiteral("title"),   QStringLiteral("author"),      QStringLiteral("theme"),
    QStringLiteral("emotion"), QStringLiteral("translation"), QStringLiteral("appreciation"),
    QStringLiteral("notes"),   QStringLiteral("hasExternal"),
};

// A value's own text: strings as they are, numbers and booleans as written in
// JSON, arrays and objects as compact JSON.
QString textOf(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong)
            return QString::number(n.toLongLong());
        return QString::number(v.toDouble(), 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// One JSON value as compact text (Qt writes documents only, so wrap and unwrap).
QByteArray encoded(const QJsonValue& v) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

PoemNotesResult PoemNotesResult::fromJson(const QJsonObject& obj) {
    PoemNotesResult r;
    r.title = textOf(obj.value(kKeys[0]));
    r.author = textOf(obj.value(kKeys[1]));
    r.theme = textOf(obj.value(kKeys[2]));
    r.emotion = textOf(obj.value(kKeys[3]));
    r.translation = textOf(obj.value(kKeys[4]));
    r.appreciation = textOf(obj.value(kKeys[5]));
    r.notes = textOf(obj.value(kKeys[6]));
    r.hasExternal = obj.value(kKeys[7]) == QJsonValue(true);
    return r;
}

QJsonObject PoemNotesResult::toJson() const {
    QJsonObject o;
    o.insert(kKeys[0], title);
    o.insert(kKeys[1], author);
    o.insert(kKeys[2], theme);
    o.insert(kKeys[3], emotion);
    o.insert(kKeys[4], translation);
    o.insert(kKeys[5], appreciation);
    o.insert(kKeys[6], notes);
    o.insert(kKeys[7], hasExternal);
    return o;
}

QByteArray PoemNotesResult::toJsonText() const {
    // QJsonObject sorts its keys, so the object is written member by member to keep ours.
    const QJsonObject o = toJson();
    QByteArray out = "{";
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (i)
            out += ',';
        out += encoded(kKeys[i]) + ':' + encoded(o.value(kKeys[i]));
    }
    out += '}';
    return out;
}

bool PoemNotesResult::withinLimits() const {
    for (const QString* t : {&title, &author, &theme, &emotion})
        if (t->size() > limits::kMaxTitleLength)
            return false;
    for (const QString* t : {&translation, &appreciation, &notes})
        if (t->size() > limits::kMaxTextLength)
            return false;
    return true;
}

} // namespace velmo
