/*
 * Tests JsonFileStore, which keeps preferences as one plain JSON object in a file and writes it on
 * flush and when the store is destroyed. The tests cover typed values round-tripping and writes
 * coalescing into one file. They also cover unreadable files being set aside under ".unreadable-*"
 * names with only the newest three kept, and entries with no typed form surviving rewrites. A
 * failed write under DiskFull must leave the old file and keep the value for a later flush.
 */
#include "engine/plugins.h"
#include "tests/support/disk_full.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo::engine;

namespace {
// An unopenable file or a document that is not an object both yield an empty object.
QJsonObject readObject(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    // A failing QVERIFY here only leaves this helper; the calling test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TstJsonFileStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsTypesApart();
    void quickWritesToDifferentKeysAreAllKept();
    void unreadableFileIsSetAsideNotOverwritten();
    void keepsValuesItCannotType();
    void failedWriteLeavesTheFileAsItWas();
    void keepsTheNewestThreeUnreadableCopies();
};

void TstJsonFileStore::keepsTypesApart() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmo/preferences.json"));
    {
        JsonFileStore store(path);
        store.setValue(QStringLiteral("s"), QStringLiteral("zh-HK"));
        store.setValue(QStringLiteral("b"), true);
        store.setValue(QStringLiteral("i"), qint64(3));
        store.setValue(QStringLiteral("d"), 18.5);
        store.setValue(QStringLiteral("l"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    }
    // A plain JSON object any program can read.
    const QJsonObject obj = readObject(path);
    QCOMPARE(obj.value(QStringLiteral("s")).toString(), QStringLiteral("zh-HK"));
    QCOMPARE(obj.value(QStringLiteral("i")).toInt(), 3);

    JsonFileStore again(path);
    QCOMPARE(std::get<QString>(*again.value(QStringLiteral("s"))), QStringLiteral("zh-HK"));
    QCOMPARE(std::get<bool>(*again.value(QStringLiteral("b"))), true);
    QCOMPARE(std::get<qint64>(*again.value(QStringLiteral("i"))), 3);
    QCOMPARE(std::get<double>(*again.value(QStringLiteral("d"))), 18.5);
    QCOMPARE(std::get<QStringList>(*again.value(QStringLiteral("l"))).size(), 2);
    QVERIFY(!again.value(QStringLiteral("absent")));
    // A boolean stays a boolean: a reader asking for a number can tell.
    QVERIFY(!std::holds_alternative<qint64>(*again.value(QStringLiteral("b"))));
}

void TstJsonFileStore::quickWritesToDifferentKeysAreAllKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    JsonFileStore store(path);
    // Each key%7 ends with the largest i of that remainder: key6 gets 195 and key3 gets 199; with
    // the locale key that makes 8 entries.
    for (int i = 0; i < 200; ++i)
        store.setValue(QStringLiteral("key%1").arg(i % 7), qint64(i));
    store.setValue(QStringLiteral("velmo_locale"), QStringLiteral("en"));
    store.flush();
    const QJsonObject obj = readObject(path);
    QCOMPARE(obj.size(), 8);
    QCOMPARE(obj.value(QStringLiteral("key6")).toInt(), 195);
    QCOMPARE(obj.value(QStringLiteral("key3")).toInt(), 199);
    QCOMPARE(obj.value(QStringLiteral("velmo_locale")).toString(), QStringLiteral("en"));
    // Nothing half-written is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});
}

void TstJsonFileStore::unreadableFileIsSetAsideNotOverwritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    // Truncated JSON, so the store must start empty rather than half-read.
    writeText(path, "{\"velmo_locale\": \"en\", broken");
    JsonFileStore store(path);
    QVERIFY(store.keys().isEmpty());
    store.setValue(QStringLiteral("velmo_skin"), qint64(2));
    store.flush();
    const QStringList asides =
        QDir(dir.path()).entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files);
    QCOMPARE(asides.size(), 1);
    QFile aside(dir.filePath(asides.first()));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QVERIFY(aside.readAll().contains("broken"));
    QCOMPARE(readObject(path).value(QStringLiteral("velmo_skin")).toInt(), 2);
}

void TstJsonFileStore::keepsValuesItCannotType() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    writeText(path, R"({"nested": {"a": 1}, "mixed": [1, "x"], "velmo_skin": 1})");
    JsonFileStore store(path);
    // A nested object has no typed value to return, but must survive a write to another key.
    QVERIFY(!store.value(QStringLiteral("nested")));
    store.setValue(QStringLiteral("velmo_skin"), qint64(4));
    store.flush();
    const QJsonObject obj = readObject(path);
    QCOMPARE(obj.value(QStringLiteral("nested")).toObject().value(QStringLiteral("a")).toInt(), 1);
    QCOMPARE(obj.value(QStringLiteral("mixed")).toArray().size(), 2);
    QCOMPARE(obj.value(QStringLiteral("velmo_skin")).toInt(), 4);
}

void TstJsonFileStore::failedWriteLeavesTheFileAsItWas() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    JsonFileStore store(path);
    store.setValue(QStringLiteral("velmo_locale"), QStringLiteral("en"));
    store.flush();
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(before.contains("velmo_locale"));
    {
        // Writes fail only while DiskFull is in scope.
        velmo::test::DiskFull full;
        store.setValue(QStringLiteral("velmo_skin"), qint64(3));
        store.flush();
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // No temporary file may be left beside the store after the failed write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});
    // The value is still held; the next write that succeeds stores it.
    store.setValue(QStringLiteral("velmo_bookmarks"), QStringList{QStringLiteral("jingyesi")});
    store.flush();
    QCOMPARE(readObject(path).value(QStringLiteral("velmo_skin")).toInt(), 3);
}

void TstJsonFileStore::keepsTheNewestThreeUnreadableCopies() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    // Each of five opens of a broken file sets a copy aside, with no write needed; only the newest
    // three must remain.
    for (int i = 0; i < 5; ++i) {
        writeText(path, QByteArray("broken ") + QByteArray::number(i));
        JsonFileStore store(path);
        QVERIFY(store.keys().isEmpty());
    }
    QStringList asides =
        QDir(dir.path())
            .entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files, QDir::NoSort);
    // Sorted names must follow age, so the survivors read "broken 2", "broken 3", "broken 4".
    std::sort(asides.begin(), asides.end());
    QCOMPARE(asides.size(), 3);
    QStringList contents;
    for (const QString& name : asides) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        contents << QString::fromUtf8(f.readAll());
    }
    QCOMPARE(contents, (QStringList{"broken 2", "broken 3", "broken 4"}));
}

QTEST_GUILESS_MAIN(TstJsonFileStore)
#include "tst_json_file_store.moc"
