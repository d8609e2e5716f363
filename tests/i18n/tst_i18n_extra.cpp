/*
 * Tests the extra translation lookups: the no-translation line, the main key table and how it
 * falls back to English, the settings table, the era, form, emotion, theme and source label
 * translators, the voice directory and page titles. groups() names each key group by a letter, and
 * mainTableGroups_data lists the letters each code holds. mainTableGroups rebuilds the expected
 * key set from those letters and compares it exactly with the table, so a language can only gain
 * or lose a whole group. Each _data slot fills rows that QtTest feeds, one run per row, to the
 * slot of the same name, which reads them with QFETCH.
 */
#include "app/core/services/i18n_extra.h"
#include "app/core/services/i18n_tables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace velmo;

namespace {

// Every key and expected text is built from UTF-8, so Han characters in keys such as era_全部 and in
// expected texts decode exactly as written.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The keys of each group, as every language map holds them whole or not at all.
QHash<QChar, QStringList> groups() {
    // Built afresh on each call; mainTableGroups calls it once per row.
    QHash<QChar, QStringList> g;
    // Groups A and J appear in every row that has a map of its own, so these keys are translated
    // for all 21 such codes.
    g[QLatin1Char('A')] = {u("readPoem"), u("play"),    u("pause"),    u("resume"),
                           u("stop"),     u("dynasty"), u("author"),   u("theme"),
                           u("emotion"),  u("source"),  u("scopeAll"), u("era_全部")};
    g[QLatin1Char('B')] = {
        u("skin_ricePaper"), u("skin_minimalStudy"), u("skin_celadonScroll"), u("vertical"),
        u("recite"),         u("poemsCount"),        u("readChar"),           u("readWord")};
    // Only zh-CN, zh-TW, en, ja and de hold group C; the others read these skin names in English,
    // as the fr row of lookupFallbacks shows.
    g[QLatin1Char('C')] = {u("skin_inkAsh"), u("skin_vintageBrown")};
    g[QLatin1Char('D')] = {u("unihan"), u("scopeTitle"), u("scopeAuthor")};
    g[QLatin1Char('E')] = {u("clearFilters"), u("charHint")};
    g[QLatin1Char('F')] = {u("era_夏商周"), u("era_秦汉"), u("era_魏晋南北朝"),
                           u("era_唐五代"), u("era_宋金"), u("era_元"),
                           u("era_明"),     u("era_清"),   u("era_近现代")};
    g[QLatin1Char('G')] = {u("pinyin"),    u("bopomofo"),  u("jyutping"),  u("cangjie"),   u("quick"),
                           u("form_唐诗"), u("form_宋词"), u("form_诗经"), u("form_楚辞"), u("form_元曲")};
    // Reading-screen feedback: read-aloud failure, service offline, empty search.
    g[QLatin1Char('J')] = {u("ttsUnreachable"), u("serviceOffline"), u("noPoemsFound")};
    // Group H is held by zh-CN, zh-TW, en, ja, vi and ko only.
    g[QLatin1Char('H')] = {u("form_清词"), u("form_古诗")};
    g[QLatin1Char('I')] = {u("form_先秦歌谣"), u("form_汉乐府"), u("form_乐府"), u("form_辞赋"),
                           u("form_现代诗")};
    return g;
}

// 34 codes. voiceDirectory compares its list with this one in order, so a new voice must be added
// here at the same position.
const QStringList kAllCodes = {u("zh-CN"), u("zh-TW"), u("zh-HK"), u("en"), u("de"), u("fr"), u("es"),
                               u("ar"),    u("ms"),    u("my"),    u("vi"), u("id"), u("ja"), u("ko"),
                               u("ru"),    u("pt"),    u("it"),    u("nl"), u("pl"), u("tr"), u("th"),
                               u("hi"),    u("bn"),    u("ur"),    u("fa"), u("sv"), u("da"), u("fi"),
                               u("no"),    u("el"),    u("uk"),    u("he"), u("tl"), u("cs")};

} // namespace

// Each slot checks one lookup family of I18nExtra or one of the i18n tables it reads, through
// fixed expected strings.
class TestI18nExtra : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every language of the shipped catalogue says in its own words that a poem has no translation.
    void noTranslationLineInEveryLanguage() {
        // The catalogue path comes from VELMO_ASSETS_DIR; if it is unset, the path starts at the
        // filesystem root and the open check fails.
        QFile f(qEnvironmentVariable("VELMO_ASSETS_DIR") + "/i18n/locales_30.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A malformed file gives a null document whose array() is empty, which the count check
        // below then rejects.
        const QJsonArray locales = QJsonDocument::fromJson(f.readAll()).array();
        QCOMPARE(locales.size(), 30);
        // English is fetched once. Each other code must differ from it, so a language that merely
        // inherits the English line fails.
        const QString english = I18nExtra::noTranslation("en");
        for (const QJsonValue& v : locales) {
            const QString code = v.toObject().value("code").toString();
            // Each catalogue code must have an entry of its own, so the English fallback checked
            // below cannot be what makes the non-empty check pass.
            QVERIFY2(i18n::noTranslationTexts().contains(code), qPrintable(code));
            const QString text = I18nExtra::noTranslation(code);
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(code));
            QVERIFY2(code == "en" || text != english, qPrintable(code));
        }
        // An unknown code returns the English line rather than an empty text.
        QCOMPARE(I18nExtra::noTranslation("xx"), english);
    }

    void mainTableGroups_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("groupLetters"); // empty: no map of its own
        // Letter order does not matter: mainTableGroups builds a set from them.
        const QList<std::pair<const char*, const char*>> rows = {
            {"zh-CN", "ABCDEFGHIJ"},
            {"zh-TW", "ABCDEFGHIJ"},
            {"en", "ABCDEFGHIJ"},
            {"ja", "ABCDEFGHJ"},
            {"vi", "ABDEFGHJ"},
            {"ko", "ABDEFGHJ"},
            {"es", "ABDEFGJ"},
            {"de", "ABCDEFJ"},
            {"fr", "ABDEFJ"},
            {"ar", "ABDEJ"},
            {"ru", "ABDEJ"},
            {"pt", "ABDJ"},
            {"it", "ABDJ"},
            {"th", "ABJ"},
            {"ms", "ABJ"},
            {"id", "ABJ"},
            {"my", "ABJ"},
            {"hi", "AJ"},
            {"tr", "AJ"},
            {"nl", "AJ"},
            {"pl", "AJ"},
            {"sv", ""},
            {"bn", ""},
            {"ur", ""},
            {"fa", ""},
            {"da", ""},
            {"fi", ""},
            {"no", ""},
            {"el", ""},
            {"uk", ""},
            {"he", ""},
            {"tl", ""},
            {"cs", ""},
            {"zh-HK", ""}, // zh-HK borrows the zh-TW map, it has none of its own
        };
        // The code doubles as the row name, so a failure is reported under the language code.
        for (const auto& [code, letters] : rows)
            QTest::newRow(code) << u(code) << u(letters);
    }

    // The read-aloud failure names the service's address in every language.
    void unreachableTextNamesTheHost() {
        // This covers all 34 codes, including those without a map of their own, which receive the
        // English text.
        for (const QString& code : kAllCodes) {
            const QString text = I18nExtra::t(code, u("ttsUnreachable"));
            // QString::arg fills every occurrence of the lowest-numbered marker, so exactly one %1
            // keeps the host from appearing twice or not at all.
            QVERIFY2(text.count(u("%1")) == 1, qPrintable(code));
            QVERIFY2(text.arg(u("127.0.0.1:8787")).contains(u("127.0.0.1:8787")), qPrintable(code));
        }
        // Pins the exact English wording, with the host placed at the end.
        QCOMPARE(I18nExtra::t(u("en"), u("ttsUnreachable")).arg(u("host:1")),
                 u("Read-aloud service unreachable at host:1"));
    }

    // Which codes hold which key groups decides what falls back to English.
    void mainTableGroups() {
        QFETCH(QString, code);
        QFETCH(QString, groupLetters);
        // Maps each code to its own key-to-text map; codes missing from it fall back to English.
        const auto& table = i18n::mainTable();
        // An empty letter string means the code must have no entry at all, not even an empty map.
        if (groupLetters.isEmpty()) {
            QVERIFY(!table.contains(code));
            return;
        }
        QVERIFY(table.contains(code));
        QSet<QString> expected;
        const auto g = groups();
        // The union of the listed groups' keys; for example "AJ" gives the twelve A keys and the
        // three J keys.
        for (QChar letter : groupLetters)
            for (const QString& key : g.value(letter))
                expected.insert(key);
        const QStringList keys = table.value(code).keys();
        // Set equality fails on a missing key and on an extra key alike, so a half-translated
        // group cannot pass.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), expected);
        // Range-for over the inner map yields its texts, not its keys; a blank translation would
        // hide the English fallback.
        for (const QString& text : table.value(code))
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(code));
    }

    void lookupFallbacks_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        // std::optional<QString> as a column type: an empty optional means no default is passed to
        // t().
        QTest::addColumn<std::optional<QString>>("fallback");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        // sv has no map, so the key reads in English.
        QTest::newRow("sv has no map") << u("sv") << u("play") << none << u("Play");
        // pl has a map, but it lacks group B, so the key still falls back to English.
        QTest::newRow("pl lacks group B") << u("pl") << u("vertical") << none << u("Vertical");
        QTest::newRow("pl has group A") << u("pl") << u("pause") << none << u("Pauza");
        // zh-HK has no map of its own and reads the zh-TW one.
        QTest::newRow("zh-HK reads zh-TW") << u("zh-HK") << u("recite") << none << u("默寫");
        QTest::newRow("zh-HK skin") << u("zh-HK") << u("skin_celadonScroll") << none << u("青綠畫卷");
        QTest::newRow("de holds group C") << u("de") << u("skin_inkAsh") << none << u("Tuschegrau");
        QTest::newRow("fr lacks group C") << u("fr") << u("skin_inkAsh") << none << u("Ink Ash");
        QTest::newRow("ar holds group E") << u("ar") << u("clearFilters") << none << u("مسح التصفية");
        QTest::newRow("pt lacks group E") << u("pt") << u("clearFilters") << none << u("Clear");
        QTest::newRow("es lacks group H") << u("es") << u("form_清词") << none << u("Qing Ci");
        // An unknown locale behaves like a code without a map.
        QTest::newRow("unknown locale") << u("xx") << u("stop") << none << u("Stop");
        // A key missing even from English returns the caller's default if one is given, and
        // otherwise the key itself.
        QTest::newRow("unknown key, default")
            << u("ja") << u("nope") << std::optional<QString>(u("默认")) << u("默认");
        QTest::newRow("unknown key, no default") << u("ja") << u("nope") << none << u("nope");
        // The default matters only for unknown keys; a known key ignores it.
        QTest::newRow("known key ignores default")
            << u("en") << u("stop") << std::optional<QString>(u("x")) << u("Stop");
    }

    void lookupFallbacks() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, fallback);
        QFETCH(QString, expected);
        QCOMPARE(I18nExtra::t(locale, key, fallback), expected);
    }

    void settingsTable_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Settings have their own table with a separate set of codes: ko holds one, while th falls
        // back to English.
        QTest::newRow("ko own map") << u("ko") << u("close") << u("완료");
        QTest::newRow("th falls back") << u("th") << u("close") << u("Done");
        QTest::newRow("zh-HK reads zh-TW") << u("zh-HK") << u("settings") << u("設定");
        QTest::newRow("zh-CN") << u("zh-CN") << u("followSystem") << u("跟随系统语言（自动）");
        // As with t(), an unknown key comes back unchanged.
        QTest::newRow("unknown key") << u("de") << u("nope") << u("nope");
    }

    void settingsTable() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(I18nExtra::s(locale, key), expected);
    }

    void settingsMapsAreComplete() {
        // Each entry maps a code to its settings map.
        const auto& table = i18n::settingsTable();
        const QStringList own = {u("zh-CN"), u("zh-TW"), u("en"), u("de"), u("ja"),
                                 u("ko"),    u("vi"),    u("es"), u("fr")};
        // Exactly these nine codes have settings maps; zh-HK is not among them yet reads zh-TW, as
        // settingsTable shows.
        QCOMPARE(QSet<QString>(table.keyBegin(), table.keyEnd()), QSet<QString>(own.begin(), own.end()));
        const QStringList enKeys = table.value(u("en")).keys();
        // English defines the 11 settings keys, and every own map must hold exactly the same set.
        QCOMPARE(enKeys.size(), 11);
        for (const QString& code : own) {
            const QStringList keys = table.value(code).keys();
            QCOMPARE(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(enKeys.begin(), enKeys.end()));
        }
    }

    void labels_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("era de own map") << u("era") << u("de") << u("宋金") << u("Song und Jin");
        QTest::newRow("era pl falls back") << u("era") << u("pl") << u("宋金") << u("Song & Jin");
        // A value absent from every table is returned as given.
        QTest::newRow("era unknown value") << u("era") << u("en") << u("某朝") << u("某朝");
        // For zh-HK the era comes back in traditional characters.
        QTest::newRow("era zh-HK") << u("era") << u("zh-HK") << u("秦汉") << u("秦漢");
        QTest::newRow("form ko lacks group I") << u("form") << u("ko") << u("现代诗") << u("Modern Poetry");
        QTest::newRow("form ko group H") << u("form") << u("ko") << u("古诗") << u("고시");
        // For Chinese locales, emotion and theme labels stay as stored; fr and ja have no such
        // labels of their own and receive English.
        QTest::newRow("emotion zh-TW unchanged")
            << u("emotion") << u("zh-TW") << u("婉约柔情") << u("婉约柔情");
        QTest::newRow("emotion fr english")
            << u("emotion") << u("fr") << u("婉约柔情") << u("Graceful & Tender");
        QTest::newRow("emotion unknown") << u("emotion") << u("en") << u("悲") << u("悲");
        QTest::newRow("theme ja english") << u("theme") << u("ja") << u("山水田园") << u("Nature & Pastoral");
        QTest::newRow("theme zh-CN unchanged") << u("theme") << u("zh-CN") << u("边塞征战") << u("边塞征战");
        QTest::newRow("source fr") << u("source") << u("fr") << u("唐诗三百首") << u("300 Tang Poems");
        // The vi source table lacks the Book of Songs names, so that source alone reads in
        // English.
        QTest::newRow("source vi lacks shijing")
            << u("source") << u("vi") << u("诗经·小雅") << u("Book of Songs · Minor Odes");
        QTest::newRow("source vi own") << u("source") << u("vi") << u("全唐诗") << u("Toàn Đường thi");
        // A composite source is translated part by part, with the 、 and · separators kept; an
        // unknown part stays in Chinese.
        QTest::newRow("source de composite")
            << u("source") << u("de") << u("唐诗三百首、全宋词") << u("300 Tang-Gedichte、Sämtliche Song-Ci");
        QTest::newRow("source unknown part stays")
            << u("source") << u("en") << u("某集·全唐诗") << u("某集·Complete Tang Poems");
        // For ja some sources keep their Chinese spelling unchanged.
        QTest::newRow("source ja written like Chinese") << u("source") << u("ja") << u("楚辞") << u("楚辞");
        QTest::newRow("source ja complete yuan qu") << u("source") << u("ja") << u("全元曲") << u("全元曲");
        QTest::newRow("source zh unchanged") << u("source") << u("zh-TW") << u("全唐诗") << u("全唐诗");
    }

    void labels() {
        QFETCH(QString, kind);
        QFETCH(QString, locale);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QString got;
        // Any kind not named here goes to source().
        if (kind == QLatin1String("era"))
            got = I18nExtra::era(locale, value);
        else if (kind == QLatin1String("form"))
            got = I18nExtra::form(locale, value);
        else if (kind == QLatin1String("emotion"))
            got = I18nExtra::emotion(locale, value);
        else if (kind == QLatin1String("theme"))
            got = I18nExtra::theme(locale, value);
        else
            got = I18nExtra::source(locale, value);
        QCOMPARE(got, expected);
    }

    // The replacement order matters for names that contain each other.
    void sourceTablesFollowEnglishOrder() {
        // Lists each table's Chinese names in table order.
        auto names = [](const i18n::SourceTable& t) {
            QStringList n;
            for (const auto& e : t)
                n.append(e.chinese);
            return n;
        };
        const QStringList en = names(i18n::englishSources());
        // German and Japanese follow the same 17-name order; Vietnamese keeps the first ten and
        // the last and drops the six between. Keeping the English order keeps the precedence it
        // gives to names that contain one another.
        QCOMPARE(en.size(), 17);
        QCOMPARE(names(i18n::germanSources()), en);
        QCOMPARE(names(i18n::japaneseSources()), en);
        QCOMPARE(names(i18n::vietnameseSources()), en.mid(0, 10) + QStringList{en.last()});
    }

    void voiceDirectory() {
        // Each entry must carry a name, a sample and a voice id, and the codes must match
        // kAllCodes in order.
        const QList<VoiceInfo>& voices = I18nExtra::voiceDirectory();
        QStringList codes;
        for (const VoiceInfo& v : voices) {
            codes.append(v.code);
            QVERIFY2(!v.name.isEmpty() && !v.sample.isEmpty() && !v.voiceId.isEmpty(), qPrintable(v.code));
        }
        QCOMPARE(codes, kAllCodes);
        // The voice ids for no and tl use other language prefixes, nb-NO and fil-PH, than the app
        // codes.
        QCOMPARE(I18nExtra::voiceInfoFor(u("no")).voiceId, u("nb-NO-PernilleNeural"));
        QCOMPARE(I18nExtra::voiceInfoFor(u("tl")).voiceId, u("fil-PH-BlessicaNeural"));
        // zh-HK's sample is in traditional characters, and en's sample is in English rather than
        // Chinese.
        QCOMPARE(I18nExtra::voiceInfoFor(u("zh-HK")).sample, u("春眠不覺曉，處處聞啼鳥。"));
        QCOMPARE(I18nExtra::voiceInfoFor(u("en")).sample, u("In spring slumber, unaware of the dawn."));
        // An unknown code gets the zh-CN voice.
        QCOMPARE(I18nExtra::voiceInfoFor(u("xx")).voiceId, u("zh-CN-XiaoxiaoNeural"));
    }

    // Arguments run app name, author, era, form, locale, title; the result is title · era · author
    // · form — app name, with era and form translated for the locale.
    void pageTitle() {
        QCOMPARE(
            I18nExtra::buildPageTitle(u("Velmo"), u("李白"), u("唐五代"), u("唐诗"), u("en"), u("静夜思")),
            u("静夜思 · Tang · 李白 · Tang Poetry — Velmo"));
        // For zh-HK the unknown era stays as given, the form becomes 唐詩, and the app name is kept
        // unchanged.
        QCOMPARE(
            I18nExtra::buildPageTitle(u("青吟阁"), u("李白"), u("某朝"), u("唐诗"), u("zh-HK"), u("靜夜思")),
            u("靜夜思 · 某朝 · 李白 · 唐詩 — 青吟阁"));
    }
};

// Creates a QCoreApplication, which is enough because no slot opens a window.
QTEST_GUILESS_MAIN(TestI18nExtra)
#include "tst_i18n_extra.moc"
