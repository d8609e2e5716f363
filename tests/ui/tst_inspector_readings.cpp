// The desktop inspector shows the reading a character has in its poem and lists
// its other readings in the locale's words; a character without others shows none.
#include "app/core/services/prefs_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/utils/web_url.h"
#include "app/ui/common/poem_grid_widget.h"
#include "app/ui/desktop/desktop_layout.h"
#include "app/ui/home_shell.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// A one-poem corpus in simplified and both traditional scripts. Its readings map, keyed p and j,
// sets the reading of 长 in this line: the test expects zhǎng, and zoeng2 under the Hong Kong
// locale.
const QByteArray kCorpus = R"([
  {"id": "cunju", "slug": "cunju", "titleSc": "村居", "authorSc": "高鼎", "dynastySc": "清",
   "linesSc": ["草长莺飞。"], "linesTw": ["草長鶯飛。"], "linesHk": ["草長鶯飛。"],
   "readings": {"p": "0.1zhǎng", "j": "0.1zoeng2"}}
])";
// 长 and 長 list a second reading after their first entries, so the inspector has other readings to
// show. 草 and 飞 carry one set only, which is why tapping 草 hides the other-readings label.
const QByteArray kLexicon = R"({
  "草": ["cǎo", "ㄘㄠˇ", "cou2", "TAJ", "TJ", "grass"],
  "长": ["cháng", "ㄔㄤˊ", "coeng4", "LHMO", "LO", "long", "zhǎng", "ㄓㄤˇ", "zoeng2"],
  "長": ["cháng", "ㄔㄤˊ", "coeng4", "SMV", "SV", "long", "zhǎng", "ㄓㄤˇ", "zoeng2"],
  "飞": ["fēi", "ㄈㄟ", "fei1", "NO", "NO", "fly"],
  "飛": ["fēi", "ㄈㄟ", "fei1", "NVNO", "NO", "fly"]
})";
// Three locales: plain English, a Hong Kong one in traditional script with jyutping as its default
// phonetic (so the label shows zoeng2), and Arabic marked right to left (so the other-readings
// line starts with a right-to-left mark).
const QByteArray kCatalogue = R"([
  {"code": "en", "slug": "en", "appName": "Velmo"},
  {"code": "zh-HK", "slug": "zh-hk", "script": "tc", "defaultPhonetic": "jyutping", "defaultCangjie": true},
  {"code": "ar", "slug": "ar", "rtl": true}
])";

// Builds and starts a shell on its own assets in the given locale. The members are declared in
// this order so the environment and fake plugins exist before the shell is built and are destroyed
// after it.
struct Screen {
    test::TempEnv env;
    test::FakePlugins plugins;
    std::unique_ptr<HomeShell> shell;
    explicit Screen(const QString& locale) {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        WebUrl::setBaseAddress(QUrl());
        // Stored in the fake preferences before the shell exists, so start-up can pick this locale
        // up.
        plugins.prefs->m_values.insert(prefkeys::locale, locale);
        shell =
            std::make_unique<HomeShell>(VelmoSkin::ricePaper, VelmoAppearanceMode::system, nullptr, nullptr);
        shell->resize(1440, 919);
        shell->show();
        QSignalSpy loaded(shell.get(), &HomeShell::loaded);
        shell->start();
        // Waits up to ten seconds for loaded but does not check the result, so a slow start shows
        // up later as missing widgets.
        loaded.wait(10000);
    }
    // Searches only inside the desktop page, so the 1440-wide window must have chosen the desktop
    // layout.
    template <typename T = QWidget> T* find(const QString& name) {
        return shell->desktop()->findChild<T*>(name);
    }
    void tapCell(int line, int index) {
        auto* grid = find<PoemGridWidget>("poemGrid");
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(line, index).center().toPoint());
    }
};

} // namespace

class TstInspectorReadings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a locale code, the reading expected in the readings label, and the exact
    // other-readings line. That line lists pinyin, zhuyin and jyutping joined by middle dots,
    // after a lead-in in the locale's words.
    void inspectorShowsTheReadingInContextAndTheOthers_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("also");
        QTest::newRow("english") << "en"
                                 << "zhǎng"
                                 << "also: cháng · ㄔㄤˊ · coeng4";
        QTest::newRow("hong kong") << "zh-HK"
                                   << "zoeng2"
                                   << "又讀: cháng · ㄔㄤˊ · coeng4";
        QTest::newRow("right to left") << "ar"
                                       << "zhǎng"
                                       // led by a right-to-left mark, so the line keeps to the right
                                       << "\u200Fويُقرأ أيضًا: cháng · ㄔㄤˊ · coeng4";
    }
    void inspectorShowsTheReadingInContextAndTheOthers() {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(QString, also);
        Screen sc(locale);
        // Taps 长, the second character of the first line.
        sc.tapCell(0, 1);
        // The inspected character's pinyin is zhǎng in every locale, even when the label shows
        // zoeng2.
        QCOMPARE(sc.shell->state()._inspectedChar->pinyin, QStringLiteral("zhǎng"));
        QVERIFY(sc.find<QLabel>("inspectorReadings")->text().contains(shown));
        QLabel* others = sc.find<QLabel>("inspectorOtherReadings");
        QVERIFY(others->isVisible());
        QCOMPARE(others->text(), also);

        sc.tapCell(0, 0); // 草 has one reading only
        // The same label object, still alive, is now hidden.
        QVERIFY(!others->isVisible());
    }
};

QTEST_MAIN(TstInspectorReadings)
#include "tst_inspector_readings.moc"
