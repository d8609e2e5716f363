/*
 * Tests switching the display locale of a HomeShellState loaded from a two-poem corpus, a
 * one-entry lexicon and a six-entry locale catalogue written into a temporary environment. The
 * fixture loads the state first and only then installs hooks that record each page-identity and
 * daily-widget hand-over, so only calls made by the code under test are counted. Saved preferences
 * are read back from the fake prefs store and its write log. Cases cover what a switch resets and
 * saves, the spoken dialect, following the system language, the picker's filter, and voice
 * previews against an unreachable and a local HTTP service.
 */
#include "app/core/services/i18n_extra.h"
#include "app/core/services/service_settings.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/locale_picker.h"
#include "app/core/utils/web_url.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/scripted_audio_player.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

const QByteArray kCorpus = R"([
  {"id": "jingyesi", "slug": "jingyesi", "titleSc": "静夜思", "linesSc": ["床前明月光，疑是地上霜。"]},
  {"id": "chunxiao", "slug": "chunxiao", "titleSc": "春晓", "linesSc": ["春眠不觉晓，处处闻啼鸟。"]}
])";
const QByteArray kLexicon = R"({"床": ["chuáng", "ㄔㄨㄤˊ", "cong4", "IDD", "ID", "bed"]})";
// The order here matters: "chinese not in catalogue" expects the first entry, zh-CN. zh-HK alone
// sets defaultCangjie, and ja shares zh-HK's app name, which the product-name filter row relies
// on.
const QByteArray kCatalogue = R"([
  {"code": "zh-CN", "slug": "zh-cn", "nativeName": "简体中文", "appName": "青吟阁"},
  {"code": "zh-HK", "slug": "zh-hk", "nativeName": "繁體中文（香港）", "appName": "青吟閣", "defaultCangjie": true},
  {"code": "en", "slug": "en", "nativeName": "English", "appName": "Velmo"},
  {"code": "fr", "slug": "fr", "nativeName": "Français", "appName": "Velmo"},
  {"code": "ja", "slug": "ja", "nativeName": "日本語", "appName": "青吟閣"},
  {"code": "cs", "slug": "cs", "nativeName": "Čeština", "appName": "Velmo"}
])";

// One recorded hand-over: the poem id and locale code a hook received.
struct PageIdentity {
    QString poemId;
    QString code;
};

struct Fixture {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShellState state;
    QList<PageIdentity> identities;
    QList<PageIdentity> widgetHandOvers; // first poem id and locale code
    QList<VelmoSkin> widgetSkins;

    // Assets and the platform's locale list must be in place before loadState reads them; the
    // recording hooks and the cleared write log come after it.
    Fixture() : state(VelmoSkin::celadonScroll) {
        env.useOwnAssets();
        env.writeAsset("data/poems_corpus.json", kCorpus);
        env.writeAsset("data/char_lexicon.json", kLexicon);
        env.writeAsset("i18n/locales_30.json", kCatalogue);
        WebUrl::setBaseAddress(QUrl());
        plugins.platform->locales = {QStringLiteral("en-US")};
        state.hooks.afterStartup = {};
        test::loadState(state, env);
        // Record from here on: start-up's own hand-overs are not the switch's.
        state.hooks.syncPageIdentity = [this](const Poem& poem, const LocaleItem& locale) {
            identities.append({poem.id, locale.code});
        };
        state.hooks.syncDailyWidget = [this](const QList<Poem>& poems, const LocaleItem& locale,
                                             VelmoSkin skin) {
            // Takes the first poem's id, which needs a non-empty list; this corpus has two poems.
            widgetHandOvers.append({poems.first().id, locale.code});
            widgetSkins.append(skin);
        };
        plugins.prefs->writeLog.clear();
    }

    // Returns a default LocaleItem when no catalogue entry has the code, so a mistyped code hands
    // an empty locale to the switch instead of failing here.
    LocaleItem locale(const QString& code) const {
        for (const LocaleItem& item : state._locales)
            if (item.code == code)
                return item;
        return {};
    }
    // std::get throws std::bad_variant_access if the stored alternative is not a QString, so a
    // value saved with the wrong type fails the test loudly.
    QString savedLocale() const { return std::get<QString>(plugins.prefs->m_values.value(prefkeys::locale)); }
    bool savedBool(const QString& key) const { return std::get<bool>(plugins.prefs->m_values.value(key)); }
};

} // namespace

class TstLocaleSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set once for all test functions, before any Fixture is built.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("velmo")); }
    void switchAppliesEveryStep();
    void sameLocaleStillResetsAndSaves();
    void dialectFollowsChineseOnly();
    void emptyListSendsNoPageIdentity();
    void followSystem_data();
    void followSystem();
    void pickerFilter_data();
    void pickerFilter();
    void dialectChoiceIsSaved();
    void previewSaysWhenServiceIsUnreachable();
    void previewThatPlaysLeavesNoError();
};

void TstLocaleSwitch::switchAppliesEveryStep() {
    Fixture f;
    f.state._showCangjie = false;
    f.state._useQuick = true;
    f.state._showPhonetic = false;
    f.state._selectedIndex = 7; // beyond the list: clamped to its last poem
    f.state._voicePreviewError = QStringLiteral("old");
    // Snapshot of the reading token; the switch must raise it.
    const quint64 reading = f.state._tts.readingToken();
    QSignalSpy changed(&f.state, &HomeShellState::changed);

    f.state._switchLocale(f.locale("zh-HK"), false);

    QVERIFY(f.state._tts.readingToken() > reading); // reading stopped
    // The whole switch emits changed exactly once, not once per field.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.state._activeLocale.code, QStringLiteral("zh-HK"));
    QVERIFY(!f.state._followSystemLocale);
    QVERIFY(f.state._showCangjie); // the locale's default
    QVERIFY(!f.state._useQuick);
    QVERIFY(!f.state._showPhonetic); // untouched, but saved with the others
    QVERIFY(!f.state._voicePreviewError);
    QCOMPARE(f.state._ttsDialect, QStringLiteral("zh-HK"));
    QCOMPARE(f.identities.size(), 1);
    // With two poems, index 7 is clamped to index 1, so the page identity carries chunxiao.
    QCOMPARE(f.identities[0].poemId, QStringLiteral("chunxiao"));
    QCOMPARE(f.identities[0].code, QStringLiteral("zh-HK"));
    QCOMPARE(f.widgetHandOvers.size(), 1);
    QCOMPARE(f.widgetHandOvers[0].code, QStringLiteral("zh-HK"));
    // The widget receives the state's skin unchanged.
    QCOMPARE(f.widgetSkins, QList<VelmoSkin>{VelmoSkin::celadonScroll});
    QCOMPARE(f.savedLocale(), QStringLiteral("zh-HK"));
    QVERIFY(f.savedBool(prefkeys::showCangjie));
    QVERIFY(!f.savedBool(prefkeys::showPhonetic));
    QVERIFY(!f.savedBool(prefkeys::useQuick));
    // The dialect follows the language without being saved.
    QVERIFY(!f.plugins.prefs->writeLog.contains(prefkeys::ttsDialect));
}

void TstLocaleSwitch::sameLocaleStillResetsAndSaves() {
    Fixture f;
    f.state._switchLocale(f.locale("fr"), false);
    f.state.setShowCangjie(true);
    f.state._useQuick = true;
    f.plugins.prefs->writeLog.clear();
    const quint64 reading = f.state._tts.readingToken();

    // Switching to the locale already active still resets cangjie and quick to fr's defaults and
    // writes the locale and cangjie again.
    f.state._switchLocale(f.locale("fr"), false);

    QVERIFY(f.state._tts.readingToken() > reading);
    QVERIFY(!f.state._showCangjie);
    QVERIFY(!f.state._useQuick);
    QVERIFY(f.plugins.prefs->writeLog.contains(prefkeys::locale));
    QVERIFY(f.plugins.prefs->writeLog.contains(prefkeys::showCangjie));
    QCOMPARE(f.savedLocale(), QStringLiteral("fr"));
}

void TstLocaleSwitch::dialectFollowsChineseOnly() {
    Fixture f;
    // The dialect starts as zh-CN; switching to ja, a non-Chinese locale, leaves zh-HK from the
    // previous switch.
    QCOMPARE(f.state._ttsDialect, QStringLiteral("zh-CN"));
    f.state._switchLocale(f.locale("zh-HK"), false);
    QCOMPARE(f.state._ttsDialect, QStringLiteral("zh-HK"));
    f.state._switchLocale(f.locale("ja"), false);
    QCOMPARE(f.state._ttsDialect, QStringLiteral("zh-HK"));
}

void TstLocaleSwitch::emptyListSendsNoPageIdentity() {
    Fixture f;
    f.state._searchQuery = QStringLiteral("没有这首诗");
    // The cache is reset so that _filteredPoems recomputes with the new query and comes out empty.
    f.state._filteredCache.reset();
    QVERIFY(f.state._filteredPoems().isEmpty());
    f.state._switchLocale(f.locale("en"), false);
    QVERIFY(f.identities.isEmpty());
    // The page identity is skipped for the empty filtered list, but the widget still gets the full
    // corpus.
    QCOMPARE(f.widgetHandOvers.size(), 1); // the corpus is not empty
}

void TstLocaleSwitch::followSystem_data() {
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");
    // fr-CA matches fr by language before ja is tried.
    QTest::newRow("first match wins") << QStringList{"fr-CA", "ja"} << "fr";
    // nb-NO has no entry, so the next tag, cs-CZ, gives cs.
    QTest::newRow("unlisted first") << QStringList{"nb-NO", "cs-CZ"} << "cs";
    // Chinese tags are not checked against the catalogue: no zh-TW entry, so the first entry.
    QTest::newRow("chinese not in catalogue") << QStringList{"zh-Hant-TW"} << "zh-CN";
    // With no tag matching, the result is en.
    QTest::newRow("nothing matches") << QStringList{"nb-NO"} << "en";
}

void TstLocaleSwitch::followSystem() {
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    Fixture f;
    // Starts from an explicit ja so following the system has something to replace.
    f.state._switchLocale(f.locale("ja"), false);
    f.plugins.platform->locales = system;
    f.plugins.platform->primary = system.first();

    f.state._followSystemLanguage();

    QCOMPARE(f.state._activeLocale.code, expected);
    QVERIFY(f.state._followSystemLocale);
    // The saved value is "auto", not the resolved code, so the choice keeps following the system.
    QCOMPARE(f.savedLocale(), QStringLiteral("auto"));
}

void TstLocaleSwitch::pickerFilter_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("followRow");
    QTest::newRow("empty") << "" << QStringList{"zh-CN", "zh-HK", "en", "fr", "ja", "cs"} << true;
    // A blank query is trimmed to empty: all six entries in catalogue order, with the
    // follow-system row.
    QTest::newRow("blank") << "  " << QStringList{"zh-CN", "zh-HK", "en", "fr", "ja", "cs"} << true;
    // Matching ignores case and runs over native name, code and app name; the follow-system row
    // shows only for an empty query.
    QTest::newRow("native name, any case") << "FRAN" << QStringList{"fr"} << false;
    QTest::newRow("code") << "zh-" << QStringList{"zh-CN", "zh-HK"} << false;
    QTest::newRow("product name") << "青吟閣" << QStringList{"zh-HK", "ja"} << false;
    QTest::newRow("trimmed") << "  en  " << QStringList{"en"} << false;
    QTest::newRow("non-latin lower case") << "ČEŠ" << QStringList{"cs"} << false;
    QTest::newRow("nothing") << "xyz" << QStringList{} << false;
}

void TstLocaleSwitch::pickerFilter() {
    QFETCH(QString, query);
    QFETCH(QStringList, codes);
    QFETCH(bool, followRow);
    Fixture f;
    QStringList got;
    for (const LocaleItem& item : filterLocales(f.state._locales, query))
        got << item.code;
    QCOMPARE(got, codes);
    QCOMPARE(followSystemRowShown(query), followRow);
}

void TstLocaleSwitch::dialectChoiceIsSaved() {
    Fixture f;
    QSignalSpy changed(&f.state, &HomeShellState::changed);
    const quint64 reading = f.state._tts.readingToken();
    for (int i = 0; i < 2; ++i) { // choosing the selected one again saves again
        f.state.setTtsDialect(QStringLiteral("zh-TW"));
        QCOMPARE(f.state._ttsDialect, QStringLiteral("zh-TW"));
        QCOMPARE(std::get<QString>(f.plugins.prefs->m_values.value(prefkeys::ttsDialect)),
                 QStringLiteral("zh-TW"));
    }
    QCOMPARE(changed.count(), 2);
    // Two writes and two changed signals, one per call, even though the second call sets the same
    // value.
    QCOMPARE(f.plugins.prefs->writeLog.count(prefkeys::ttsDialect), 2);
    QCOMPARE(f.state._tts.readingToken(), reading); // no reading started
}

void TstLocaleSwitch::previewSaysWhenServiceIsUnreachable() {
    Fixture f;
    auto player = std::make_shared<test::ScriptedAudioPlayer>();
    // Playing fails for any source starting with "url " and succeeds otherwise.
    player->playSucceeds = [](const QString& source) { return !source.startsWith(QLatin1String("url ")); };
    engine::plugins().registerAudioPlayer(player);
    // The service base URL comes from the environment, here an address nothing answers.
    f.env.set("VELMO_SERVICE_BASE_URL", test::unreachableBaseUrl());
    f.state._switchLocale(f.locale("fr"), false);

    QCoro::waitFor(f.state.previewVoice(QStringLiteral("fr")));

    QVERIFY(f.state._voicePreviewError);
    QVERIFY2(f.state._voicePreviewError->contains(QLatin1String("unreachable")),
             qPrintable(*f.state._voicePreviewError));
    // The error names the base URL that was tried.
    QVERIFY(f.state._voicePreviewError->contains(ServiceSettings::baseUrl())); // where it looked
    // A failed preview leaves playback idle.
    QCOMPARE(f.state._tts.state(), PoemPlaybackState::idle);
}

void TstLocaleSwitch::previewThatPlaysLeavesNoError() {
    Fixture f;
    test::TestHttpServer server;
    // The local server answers the tts path with 300 bytes labelled audio/mpeg.
    server.route(QStringLiteral("/api/tts"), test::TestResponse::ok(QByteArray(300, 'm'), "audio/mpeg"));
    f.env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
    auto player = std::make_shared<test::ScriptedAudioPlayer>();
    engine::plugins().registerAudioPlayer(player);
    // A successful preview must clear this earlier error.
    f.state._voicePreviewError = QStringLiteral("from before");

    QCoro::waitFor(f.state.previewVoice(QStringLiteral("fr")));

    QVERIFY(!f.state._voicePreviewError);
    QCOMPARE(f.state._tts.state(), PoemPlaybackState::playing);
    QCOMPARE(f.state._tts.scope(), QStringLiteral("char"));
    // The French sample, read in French.
    const test::RecordedRequest request = server.requestsTo(QStringLiteral("/api/tts")).last();
    // The request asks for French speech of the sample text given for fr.
    QCOMPARE(request.queryValue(QStringLiteral("lang")), QStringLiteral("fr"));
    QCOMPARE(request.queryValue(QStringLiteral("text")),
             I18nExtra::voiceInfoFor(QStringLiteral("fr")).sample);
    // Stops playback before the test returns and its server and fixture are destroyed.
    f.state._tts.stop();
}

QTEST_MAIN(TstLocaleSwitch)
#include "tst_locale_switch.moc"
