/*
 * Writes the widget payload into the JSON file shared with the widget program, either on the
 * caller's thread or queued on a single background thread that runs the writes in the order asked.
 */
#include "host/group_store.h"

#include "engine/plugins.h"

#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace velmo::host {

namespace {
// Created once and never deleted, so the pool is still there for waitForWidgetPayloads at exit.
QThreadPool& payloadWriter() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1); // one at a time, in order
        return p;
    }();
    return *pool;
}
} // namespace

QString groupStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           kGroupSuite + QStringLiteral("/store.json");
}

void storeWidgetPayload(const QString& payload) {
    engine::JsonFileStore store(groupStorePath());
    store.setValue(kWidgetPayloadKey, payload);
    store.flush();
}

QFuture<void> storeWidgetPayloadInBackground(const QString& payload) {
    return QtConcurrent::run(&payloadWriter(), storeWidgetPayload, payload);
}

void waitForWidgetPayloads() {
    payloadWriter().waitForDone();
}

} // namespace velmo::host
