/*
 * Tests how the app picks its language. matchTag maps one language tag to a catalogue code, and
 * detectLocaleCode tries the address, then the saved choice, the system list, the primary locale
 * and finally "en". The pure functions run on table rows against a catalogue built by catalogue().
 * HomeShellState is checked through test::FakePlugins, which supplies system locales and
 * preferences. startupUsesDetection writes a small corpus, lexicon and catalogue to a temporary
 * asset folder, runs a full load and checks the active locale, the follow-system flag and the
 * read-aloud dialect.
 */
#include "app/core/state/home_shell_state.h"
#include "app/core/state/locale_detection.h"
#include "app/core/utils/web_url.h"
#include "tests/support/fakes.h"
#include "tests/support/load_state.h"
#include "tests/support/temp_env.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Only code and slug are filled, with the slug lower-cased; matching needs nothing else.
QList<LocaleItem> catalogue(const QStringList& codes) {
    QList<LocaleItem> out;
    for (const QString& code : codes) {
        LocaleItem item;
        item.code = code;
        item.slug = code.toLower();
        out.append(item);
    }
    return out;
}

// Twelve codes: three Chinese variants plus some targets of alias tags. There is no nb and no no,
// so nb-NO matches nothing.
const QStringList kCodes = {u("zh-CN"), u("zh-TW"), u("zh-HK"), u("en"), u("fr"), u("ja"),
                            u("pt"),    u("tl"),    u("he"),    u("id"), u("my"), u("de")};

// Five entries, with no ko, so a saved ko lies outside the catalogue in the start-up rows.
QByteArray startupCatalogue() {
    return QByteArrayLiteral(R"([
      {"code": "zh-CN", "slug": "zh-cn", "nativeName": "简体中文", "script": "sc"},
      {"code": "zh-TW", "slug": "zh-tw", "nativeName": "繁體中文（台灣）", "script": "tc", "defaultCangjie": true},
      {"code": "zh-HK", "slug": "zh-hk", "nativeName": "繁體中文（香港）", "script": "tc", "defaultCangjie": true},
      {"code": "en", "slug": "en", "nativeName": "English", "script": "sc"},
      {"code": "fr", "slug": "fr", "nativeName": "Français", "script": "sc"}
    ])");
}

// Two poems, enough to see the search index find chunxiao by its title.
QByteArray startupCorpus() {
    return QByteArrayLiteral(R"([
      {"id": "jingyesi", "titleSc": "静夜思", "titleTc": "靜夜思", "authorSc": "李白", "dynastySc": "唐五代",
       "linesSc": ["床前明月光，疑是地上霜。"], "linesTw": ["床前明月光，疑是地上霜。"]},
      {"id": "chunxiao", "titleSc": "春晓", "titleTc": "春曉", "authorSc": "孟浩然", "dynastySc": "唐五代",
       "linesSc": ["春眠不觉晓，处处闻啼鸟。"], "linesTw": ["春眠不覺曉，處處聞啼鳥。"]}
    ])");
}

} // namespace

class TestLocaleDetection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchTagExamples_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        // The expected value is an optional; an empty one means the tag matches no code.
        auto row = [](const char* name, QStringList codes, const char* tag, std::optional<QString> expected) {
            QTest::newRow(name) << codes << u(tag) << expected;
        };
        // Hant-HK and Macau tags map to zh-HK, a bare Hant tag to zh-TW, and Singapore and Hans
        // tags to zh-CN.
        row("zh-Hant-HK", kCodes, "zh-Hant-HK", u("zh-HK"));
        row("zh_MO", kCodes, "zh_MO", u("zh-HK"));
        row("zh-Hant", kCodes, "zh-Hant", u("zh-TW"));
        row("zh-TW", kCodes, "zh-TW", u("zh-TW"));
        row("zh-SG", kCodes, "zh-SG", u("zh-CN"));
        row("zh-Hans-CN", kCodes, "zh-Hans-CN", u("zh-CN"));
        // A Chinese tag gives its code even when the catalogue holds only en, so Chinese results
        // are not checked against the catalogue.
        row("Chinese without a catalogue entry", {u("en")}, "zh-Hant-TW", u("zh-TW"));
        row("en-GB", kCodes, "en-GB", u("en"));
        // Other languages need a catalogue entry; with no English, en-GB finds nothing.
        row("en-GB, no English", {u("fr")}, "en-GB", none);
        // Old or alternative language subtags are mapped: fil to tl, iw to he, in to id.
        row("fil-PH", kCodes, "fil-PH", u("tl"));
        row("iw-IL", kCodes, "iw-IL", u("he"));
        row("in-ID", kCodes, "in-ID", u("id"));
        row("pt-BR", kCodes, "pt-BR", u("pt"));
        row("nb-NO", kCodes, "nb-NO", none);
        row("nb-NO with nb", kCodes + QStringList{u("nb")}, "nb-NO", u("nb"));
        // The tag is trimmed, underscores become hyphens and case is ignored before matching.
        row("underscore, case, spaces", kCodes, "  FR_ca ", u("fr"));
        // Together with the next row: the catalogue is walked in order, and the first entry
        // matching either the whole tag or its primary subtag wins.
        row("whole tag before primary", {u("pt-BR"), u("pt")}, "pt-BR", u("pt-BR"));
        row("first entry wins", {u("pt"), u("pt-BR")}, "pt-BR", u("pt"));
        // The code is returned as the catalogue spells it, not as the tag does.
        row("catalogue spelling kept", {u("EN")}, "en-US", u("EN"));
        // Empty and blank tags give no match rather than an error.
        row("empty", kCodes, "", none);
        row("blank", kCodes, "   ", none);
        row("unknown", kCodes, "sw-KE", none);
    }

    void matchTagExamples() {
        QFETCH(QStringList, codes);
        QFETCH(QString, tag);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(matchTag(catalogue(codes), tag), expected);
    }

    // Columns in priority order: address code, saved code, system list, primary locale.
    void detect_data() {
        QTest::addColumn<std::optional<QString>>("address");
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        auto row = [](const char* name, std::optional<QString> address, std::optional<QString> saved,
                      QStringList system, const char* primary, const char* expected) {
            QTest::newRow(name) << address << saved << system << u(primary) << u(expected);
        };
        row("address wins", u("ja"), u("fr"), {u("de-DE")}, "de-DE", "ja");
        // Address and saved codes are returned unchecked, even when the catalogue lacks them.
        row("address unchecked", u("xx"), none, {u("de-DE")}, "de-DE", "xx");
        // An empty address or saved value counts as absent and falls through to the next source.
        row("empty address skipped", u(""), u("fr"), {u("de-DE")}, "de-DE", "fr");
        row("saved code unchecked", none, u("klingon"), {u("de-DE")}, "de-DE", "klingon");
        // System locales are tried in list order; fr-CA matches fr before ja is reached.
        row("system order", none, none, {u("fr-CA"), u("ja")}, "en-US", "fr");
        row("first matching system locale", none, none, {u("sw-KE"), u("ja-JP")}, "en-US", "ja");
        row("Chinese outside the catalogue", none, u(""), {u("zh-Hant-TW")}, "en-US", "zh-TW");
        row("deprecated language code", none, none, {u("iw-IL")}, "en-US", "he");
        row("deprecated country code", none, none, {u("my-BU")}, "en-US", "my");
        row("platform underscore form", none, none, {u("pt_BR")}, "en-US", "pt");
        // The primary locale is tried only after every system locale has failed.
        row("primary locale", none, none, {u("sw-KE")}, "de_DE", "de");
        // "en" is returned even though kCodes order puts it fourth: it is the last resort.
        row("nothing matches", none, none, {u("sw-KE"), u("nb-NO")}, "sw", "en");
    }

    void detect() {
        QFETCH(std::optional<QString>, address);
        QFETCH(std::optional<QString>, saved);
        QFETCH(QStringList, system);
        QFETCH(QString, primary);
        QFETCH(QString, expected);
        QCOMPARE(detectLocaleCode(catalogue(kCodes), address, saved, system, primary), expected);
    }

    // Without arguments for the system, the registered platform is asked.
    void detectAsksThePlatform() {
        // The fakes stay in place while the object lives, so the platform answers come from the
        // test.
        test::FakePlugins fakes;
        fakes.platform->locales = {u("sw-KE"), u("fr-CA"), u("ja")};
        fakes.platform->primary = u("ja-JP");
        // fr-CA is the first system locale that matches; sw-KE is skipped.
        QCOMPARE(HomeShellState::_detectLocaleCode(catalogue(kCodes), std::nullopt, std::nullopt), u("fr"));
        fakes.platform->locales.clear();
        // With an empty system list the primary ja-JP decides.
        QCOMPARE(HomeShellState::_detectLocaleCode(catalogue(kCodes), std::nullopt, std::nullopt), u("ja"));
    }

    // The address is a URL whose path may carry a language slug; dialect is the read-aloud variant
    // chosen at start-up.
    void startupUsesDetection_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("savedLocale");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("followSystem");
        QTest::addColumn<QString>("dialect");
        const std::optional<QString> none;
        QTest::newRow("system zh-Hant-HK")
            << QString() << none << QStringList{u("zh-Hant-HK")} << u("zh-HK") << true << u("zh-HK");
        // A saved "auto" means follow the system, so the saved value is not used as a code.
        QTest::newRow("saved auto follows the system")
            << QString() << std::optional(u("auto")) << QStringList{u("fr-CA"), u("ja")} << u("fr") << true
            << u("zh-CN");
        QTest::newRow("saved code") << QString() << std::optional(u("zh-TW")) << QStringList{u("fr-FR")}
                                    << u("zh-TW") << false << u("zh-TW");
        // The en slug in the address path outranks the saved fr and turns following the system
        // off.
        QTest::newRow("address language")
            << u("https://velmo.example/app/en/chunxiao") << std::optional(u("fr")) << QStringList{u("zh-CN")}
            << u("en") << false << u("zh-CN");
        QTest::newRow("nothing matches: English")
            << QString() << none << QStringList{u("sw-KE")} << u("en") << true << u("zh-CN");
        // detectLocaleCode passes ko through, but the state ends on zh-CN because ko is not in
        // this catalogue.
        QTest::newRow("saved code outside the catalogue")
            << QString() << std::optional(u("ko")) << QStringList{u("fr-FR")} << u("zh-CN") << false
            << u("zh-CN");
    }

    // Start-up step 9: the detected code picks the active locale.
    void startupUsesDetection() {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, savedLocale);
        QFETCH(QStringList, system);
        QFETCH(QString, active);
        QFETCH(bool, followSystem);
        QFETCH(QString, dialect);

        // The temporary environment holds the asset files the load reads in place of the bundled
        // ones.
        test::TempEnv env;
        env.useOwnAssets();
        env.writeAsset(u("data/poems_corpus.json"), startupCorpus());
        env.writeAsset(u("data/char_lexicon.json"), QByteArrayLiteral(R"({"床": ["chuáng"]})"));
        env.writeAsset(u("i18n/locales_30.json"), startupCatalogue());
        test::FakePlugins fakes;
        fakes.platform->locales = system;
        fakes.platform->primary = u("sw-KE"); // never in the catalogue: "en" is the last resort
        // Without a saved value the preference stays unset rather than empty.
        if (savedLocale)
            fakes.prefs->setValue(u("velmo_locale"), *savedLocale);
        // Set before _loadData so the load sees it, and cleared after so later rows start without
        // an address.
        WebUrl::setBaseAddress(QUrl(address));
        test::keepOffline(env);

        HomeShellState state;
        QSignalSpy loaded(&state, &HomeShellState::loaded);
        state._loadData();
        // wait() returns false if the signal was emitted before it began waiting, so a count of
        // one is accepted as well.
        QVERIFY(loaded.wait(5000) || loaded.count() == 1);
        test::waitOutCorpusCheck(state);
        WebUrl::setBaseAddress(QUrl());
        // _loadError is optional; its text is printed when it holds a value.
        QVERIFY2(!state._loadError, qPrintable(state._loadError.value_or(QString())));

        QCOMPARE(state._activeLocale.code, active);
        QCOMPARE(state._followSystemLocale, followSystem);
        QCOMPARE(state._ttsDialect, dialect);
        // The index is built at start-up: a query finds its poem at once.
        QCOMPARE(state._searchIndex.size(), 2);
        state._searchQuery = u("春晓");
        QCOMPARE(state._filteredPoems().first().id, u("chunxiao"));
    }
};

QTEST_GUILESS_MAIN(TestLocaleDetection)
#include "tst_locale_detection.moc"
