/*
 * Drives LocalPrefs' loaders and savers against the fake preference store that test::FakePlugins
 * installs. Each test seeds the fake's m_values map, then reads back the loaded result or the
 * fake's writeLog. Every async call is run to completion with QCoro::waitFor, so each check sees
 * the store after the call has finished. The cases cover how stored integers map to enum values,
 * how values of the wrong variant type fall back, the order in which toggles are written, and how
 * the bookmark list drops duplicates.
 */
#include "app/core/services/prefs_service.h"
#include "tests/support/fakes.h"

#include <QTest>

using namespace velmo;
using engine::PrefValue;

class TstLocalPrefs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enumerations_data();
    void enumerations();
    void togglesOfTheWrongTypeReadAsNone();
    void togglesAreWrittenInOrder();
    void bookmarksAreASetInInsertionOrder();
    void wrongTypesGiveDefaults();
};

// Integers in range map to their enum value. An out-of-range integer such as 7 or -1 gives
// ricePaper for the skin, and so does a number stored as text.
void TstLocalPrefs::enumerations_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<PrefValue>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("skin 3") << prefkeys::skin << PrefValue(qint64(3)) << int(VelmoSkin::inkAsh);
    QTest::newRow("skin 4") << prefkeys::skin << PrefValue(qint64(4)) << int(VelmoSkin::vintageBrown);
    QTest::newRow("skin 7") << prefkeys::skin << PrefValue(qint64(7)) << int(VelmoSkin::ricePaper);
    QTest::newRow("skin -1") << prefkeys::skin << PrefValue(qint64(-1)) << int(VelmoSkin::ricePaper);
    QTest::newRow("skin as text") << prefkeys::skin << PrefValue(QStringLiteral("2"))
                                  << int(VelmoSkin::ricePaper);
    QTest::newRow("appearance 2") << prefkeys::appearance << PrefValue(qint64(2))
                                  << int(VelmoAppearanceMode::dark);
    QTest::newRow("appearance 3") << prefkeys::appearance << PrefValue(qint64(3))
                                  << int(VelmoAppearanceMode::system);
}

void TstLocalPrefs::enumerations() {
    QFETCH(QString, key);
    QFETCH(PrefValue, stored);
    QFETCH(int, expected);
    test::FakePlugins fakes;
    fakes.prefs->m_values.insert(key, stored);
    // Only the skin key goes through loadSkin; every other row is read through loadAppearanceMode.
    const int got = key == prefkeys::skin ? int(QCoro::waitFor(LocalPrefs::loadSkin()))
                                          : int(QCoro::waitFor(LocalPrefs::loadAppearanceMode()));
    QCOMPARE(got, expected);
}

void TstLocalPrefs::togglesOfTheWrongTypeReadAsNone() {
    test::FakePlugins fakes;
    // Toggles stored as real booleans come back as engaged optionals that hold the same value,
    // whether false or true.
    fakes.prefs->m_values.insert(prefkeys::showPhonetic, false);
    fakes.prefs->m_values.insert(prefkeys::useQuick, true);
    AnnotationToggles t = QCoro::waitFor(LocalPrefs::loadAnnotationToggles());
    QCOMPARE(t.phonetic, std::optional(false));
    QCOMPARE(t.quick, std::optional(true));
    QVERIFY(!t.cangjie); // absent stays none: the caller picks the locale's default

    // One toggle stored as a string makes all three read as empty, including the two booleans that
    // loaded fine just before.
    fakes.prefs->m_values.insert(prefkeys::showCangjie, QStringLiteral("true"));
    t = QCoro::waitFor(LocalPrefs::loadAnnotationToggles());
    QVERIFY(!t.cangjie && !t.phonetic && !t.quick);
}

void TstLocalPrefs::togglesAreWrittenInOrder() {
    test::FakePlugins fakes;
    // The stored values show that the first argument lands under showCangjie and the second under
    // showPhonetic. The write log, however, lists showPhonetic first, and both orders are checked.
    QCoro::waitFor(LocalPrefs::saveAnnotationToggles(true, false, true));
    QCOMPARE(fakes.prefs->writeLog,
             (QStringList{prefkeys::showPhonetic, prefkeys::showCangjie, prefkeys::useQuick}));
    QCOMPARE(std::get<bool>(fakes.prefs->m_values.value(prefkeys::showCangjie)), true);
    QCOMPARE(std::get<bool>(fakes.prefs->m_values.value(prefkeys::showPhonetic)), false);
}

void TstLocalPrefs::bookmarksAreASetInInsertionOrder() {
    test::FakePlugins fakes;
    // The stored list b, a, b, c, a loads as b, a, c: each id is kept at its first position.
    fakes.prefs->m_values.insert(prefkeys::bookmarks, QStringList{"b", "a", "b", "c", "a"});
    BookmarkSet set = QCoro::waitFor(LocalPrefs::loadBookmarks());
    QCOMPARE(set.ids(), (QStringList{"b", "a", "c"}));
    // remove reports whether the id was present and insert whether it was new, so inserting b
    // again returns false.
    QVERIFY(set.remove("a"));
    QVERIFY(!set.insert("b"));
    QVERIFY(set.insert("d"));
    // Saving writes the set back as a plain string list, b, c, d, with the new id appended at the
    // end.
    QCoro::waitFor(LocalPrefs::saveBookmarks(set));
    QCOMPARE(std::get<QStringList>(fakes.prefs->m_values.value(prefkeys::bookmarks)),
             (QStringList{"b", "c", "d"}));
}

void TstLocalPrefs::wrongTypesGiveDefaults() {
    test::FakePlugins fakes;
    // An integer under the locale key and a single string under the bookmarks key are both the
    // wrong type. The loaders give an empty optional and an empty set for them.
    fakes.prefs->m_values.insert(prefkeys::locale, qint64(5));
    fakes.prefs->m_values.insert(prefkeys::bookmarks, QStringLiteral("jingyesi"));
    QVERIFY(!QCoro::waitFor(LocalPrefs::loadLocaleCode()));
    QVERIFY(QCoro::waitFor(LocalPrefs::loadBookmarks()).isEmpty());
    // The dialect key was never written, so a missing value also reads as empty.
    QVERIFY(!QCoro::waitFor(LocalPrefs::loadTtsDialect()));
    // No store registered at all: reads give defaults, writes are dropped.
    engine::plugins().clear();
    // The fallback here is the same ricePaper that the out-of-range rows get. The save that
    // follows only has to complete.
    QCOMPARE(QCoro::waitFor(LocalPrefs::loadSkin()), VelmoSkin::ricePaper);
    QCoro::waitFor(LocalPrefs::saveLocaleCode(QStringLiteral("en")));
}

QTEST_GUILESS_MAIN(TstLocalPrefs)
#include "tst_local_prefs.moc"
