#pragma once

#include <QJsonObject>
#include <QString>

namespace velmo {

// The service's notes of one poem in one language. Every member is filled:
// absent or null keys read as "" (and false).
struct PoemNotesResult {
    QString title;
    QString author;
    QString theme;
    QString emotion;
    QString translation;
    QString appreciation;
    QString notes;
    bool hasExternal = false;

    // Never fails: a value of another type is taken as its text.
    static PoemNotesResult fromJson(const QJsonObject& obj);
    // The same eight keys, in the order above.
    QByteArray toJsonText() const;
    // False for notes too large to show or keep (a broken or hostile answer).
    bool withinLimits() const;
    QJsonObject toJson() const;

    bool operator==(const PoemNotesResult&) const = default;
};

} // namespace velmo
