#pragma once

#include "tests/support/temp_env.h"
#include "widget/VelmoMacWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace velmo::widget::test {

inline QJsonObject fixtureObject(const QString& name) {
    return QJsonDocument::fromJson(velmo::test::fixture(QStringLiteral("widget/") + name)).object();
}

inline QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Replaces a file in one step, as the app's host does with the group store.
inline void replaceFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        qFatal("cannot write %s", qPrintable(path));
}

// A store holding `payloadText` under the payload key.
inline void writeStore(const QString& storeFile, const QByteArray& payloadText) {
    QJsonObject store;
    store.insert(QStringLiteral("velmo_widget_other_key"), true);
    store.insert(macWidgetPayloadKey(), QString::fromUtf8(payloadText));
    replaceFile(storeFile, QJsonDocument(store).toJson());
}

inline QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

} // namespace velmo::widget::test
