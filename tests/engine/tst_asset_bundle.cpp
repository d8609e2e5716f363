/*
 * Checks AssetBundle under a TempEnv whose own assets root replaces the default one. Keys start
 * with "assets/" and map onto that root. One test loads a present file, a missing file and
 * run-time-built keys. Another reads files of 0, 1 and just over 5 MiB whole and checks their
 * spare capacity. A third shows that keys escaping the root, or empty keys, give no path and no
 * bytes.
 */
#include "engine/asset_bundle.h"
#include "tests/support/temp_env.h"

#include <QTest>

using namespace velmo::engine;

class TstAssetBundle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsFromTheOverriddenRoot();
    void readsLargeAndEmptyFilesWholeWithSlack_data();
    void readsLargeAndEmptyFilesWholeWithSlack();
    void refusesKeysOutsideTheRoot_data();
    void refusesKeysOutsideTheRoot();
};

void TstAssetBundle::readsFromTheOverriddenRoot() {
    velmo::test::TempEnv env;
    const QString root = env.useOwnAssets();
    env.writeAsset(QStringLiteral("data/x.json"), "[1]");
    QCOMPARE(AssetBundle::root(), root);
    // "assets/data/x.json" resolves to data/x.json under the overridden root.
    const AssetData ok = QCoro::waitFor(AssetBundle::load(QStringLiteral("assets/data/x.json")));
    QCOMPARE(ok.bytes.value_or(QByteArray()), QByteArray("[1]"));
    // A missing file still gives a path and an error text, only no bytes.
    const AssetData missing = QCoro::waitFor(AssetBundle::load(QStringLiteral("assets/data/none.json")));
    QVERIFY(!missing.bytes);
    QVERIFY(missing.path.endsWith(QStringLiteral("data/none.json")));
    QVERIFY(!missing.error.isEmpty());
    // A key made at run time (not a literal, whose text is never freed) is
    // given back exactly once however the load is awaited; the sanitizer
    // build reports any second release.
    for (int i = 0; i < 3; ++i) {
        const QString key = QStringLiteral("assets/data/%1.json").arg(QLatin1Char('x'));
        const AssetData again = QCoro::waitFor(AssetBundle::load(key));
        QCOMPARE(again.bytes.value_or(QByteArray()), QByteArray("[1]"));
        QCOMPARE(key, QStringLiteral("assets/data/x.json"));
    }
}

void TstAssetBundle::readsLargeAndEmptyFilesWholeWithSlack_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    // (5 << 20) + 3 is 5,242,883 bytes.
    QTest::newRow("five MiB and a bit") << (5 << 20) + 3;
}

void TstAssetBundle::readsLargeAndEmptyFilesWholeWithSlack() {
    QFETCH(int, size);
    velmo::test::TempEnv env;
    env.useOwnAssets();
    QByteArray text(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        text[i] = char('a' + (i * 7) % 26);
    env.writeAsset(QStringLiteral("data/big.json"), text);
    const AssetData read = AssetBundle::loadSync(QStringLiteral("assets/data/big.json"));
    QVERIFY(read.bytes);
    QCOMPARE(read.bytes->size(), size);
    QVERIFY(*read.bytes == text);
    // The corpus parser reads up to 64 bytes past the end; with that slack it parses in place.
    if (size > 0)
        QVERIFY2(read.bytes->capacity() - read.bytes->size() >= 64, qPrintable(QString::number(read.bytes->capacity())));
}

void TstAssetBundle::refusesKeysOutsideTheRoot_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("parent") << QStringLiteral("assets/../secret");
    QTest::newRow("nested parent") << QStringLiteral("assets/data/../../x");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
    QTest::newRow("empty") << QString();
}

void TstAssetBundle::refusesKeysOutsideTheRoot() {
    QFETCH(QString, key);
    // An empty path is how pathFor refuses a key, and loadSync then returns no bytes.
    QVERIFY(AssetBundle::pathFor(key).isEmpty());
    QVERIFY(!AssetBundle::loadSync(key).bytes);
}

QTEST_GUILESS_MAIN(TstAssetBundle)
#include "tst_asset_bundle.moc"
