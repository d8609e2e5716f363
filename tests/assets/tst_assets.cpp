// Validates the committed assets with the parsers the app itself uses at start-up,
// so a regenerated corpus, lexicon or catalogue that the app would reject (or show
// wrongly) fails here rather than on a user's screen.
#include "app/core/models/char_lexicon.h"
#include "app/core/models/locale_item.h"
#include "app/core/models/poem.h"
#include "velmo_build_config.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace velmo;

namespace {

// VELMO_ASSETS_DIR, when set and non-empty, replaces the build-time source assets directory, so
// the same checks can run on built or installed assets.
QString assetPath(const QString& rel) {
    const QByteArray dir = qgetenv("VELMO_ASSETS_DIR");
    return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray(VELMO_SOURCE_ASSETS_DIR) : dir) + u'/' + rel;
}

// qFatal aborts the whole run rather than failing one test, since no check can go on without the
// file.
QByteArray readAsset(const QString& rel) {
    QFile f(assetPath(rel));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read asset %s", qPrintable(rel));
    return f.readAll();
}

// Closed lists: every poem's era, form, theme, emotion and source must equal one entry exactly, so
// a new category in the corpus must also be added here.
const QStringList kEras = {"夏商周", "秦汉", "魏晋南北朝", "唐五代", "宋金", "元", "明", "清", "近现代"};
const QStringList kForms = {"唐诗", "宋词",     "诗经",   "楚辞", "元曲", "清词",
                            "古诗", "先秦歌谣", "汉乐府", "乐府", "辞赋", "现代诗"};
const QStringList kThemes = {"山水田园", "边塞征战", "思乡怀古", "思乡怀远", "送别怀人", "离别赠友",
                             "咏史抒怀", "咏物启蒙", "咏物抒怀", "爱情闺怨", "节令时序"};
const QStringList kEmotions = {"豪放旷达", "豪放壮阔", "婉约柔情", "思乡惆怅",
                               "闲适淡泊", "哲理励志", "明快喜悦"};
const QStringList kSources = {"公版典籍",  "唐诗三百首",        "全唐诗",    "宋词三百首", "全宋词",
                              "全元曲",    "南唐二主词",        "曹操诗集",  "楚辞",       "纳兰性德诗集",
                              "诗经·国风", "诗经·小雅",         "诗经·大雅", "诗经·周颂",  "诗经·鲁颂",
                              "诗经·商颂", "古诗文译注赏析典藏"};
// Every locale must give a non-empty UI string for each of these keys.
const QStringList kUiKeys = {"navLibrary",     "navDaily",      "navBookmarks", "searchHint",
                             "togglePhonetic", "toggleCangjie", "toggleQuick",  "translationTitle",
                             "shareCard",      "noLoginBadge"};

// Accepts U+3400–U+9FFF, the compatibility ideographs U+F900–U+FAFF and planes 2 and 3; U+3007
// lies below these ranges and is not counted.
bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Converting to UCS-4 keeps a supplementary-plane character, two UTF-16 units, as one entry; the
// set collapses repeats.
QSet<QString> hanCharacters(const QString& text) {
    QSet<QString> out;
    for (char32_t c : text.toUcs4())
        if (isHan(c))
            out.insert(QString::fromUcs4(&c, 1));
    return out;
}

} // namespace

// Parses the corpus, lexicon and locale catalogue once in initTestCase; every test then reads
// these members.
class TestAssets : public QObject {
    Q_OBJECT

    QList<Poem> m_poems;
    CharLexicon m_lexicon;
    QList<LocaleItem> m_locales;

private Q_SLOTS:
    // A failed QVERIFY2 here fails initTestCase, and QtTest then skips every other test; the
    // message is the parser's own error text.
    void initTestCase() {
        const auto corpus = parseCorpus(readAsset(QStringLiteral("data/poems_corpus.json")));
        QVERIFY2(corpus.poems.has_value(), qPrintable(corpus.error));
        m_poems = *corpus.poems;
        const auto lexicon = parseLexicon(readAsset(QStringLiteral("data/char_lexicon.json")));
        QVERIFY2(lexicon.lexicon.has_value(), qPrintable(lexicon.error));
        m_lexicon = *lexicon.lexicon;
        const auto catalogue = parseLocaleCatalogue(readAsset(QStringLiteral("i18n/locales_30.json")));
        QVERIFY2(catalogue.locales.has_value(), qPrintable(catalogue.error));
        m_locales = *catalogue.locales;
    }

    // The first corpus poem is fixed: its id and slug must be jingyesi and its first simplified
    // line must match exactly.
    void corpusSizeAndFirstPoem() {
        QVERIFY(m_poems.size() >= 5000);
        const Poem& first = m_poems.first();
        QCOMPARE(first.id, QStringLiteral("jingyesi"));
        QCOMPARE(first.slug, QStringLiteral("jingyesi"));
        QCOMPARE(first.linesSc.first(), QStringLiteral("床前明月光，疑是地上霜。"));
    }

    // `where` (id and title) labels each failure. Equal line counts across the three scripts let
    // one line index select the same line in each.
    void categoriesAreFromTheLists() {
        for (const Poem& p : m_poems) {
            const QString where = p.id + u' ' + p.titleSc;
            QVERIFY2(kEras.contains(p.dynastySc), qPrintable(where + u' ' + p.dynastySc));
            QVERIFY2(kForms.contains(p.form), qPrintable(where + u' ' + p.form));
            QVERIFY2(kThemes.contains(p.theme), qPrintable(where + u' ' + p.theme));
            QVERIFY2(kEmotions.contains(p.emotion), qPrintable(where + u' ' + p.emotion));
            QVERIFY2(kSources.contains(p.source), qPrintable(where + u' ' + p.source));
            QVERIFY2(!p.titleSc.isEmpty() && !p.authorSc.isEmpty() && !p.linesSc.isEmpty(),
                     qPrintable(where));
            QVERIFY2(p.linesSc.size() == p.linesTw.size() && p.linesSc.size() == p.linesHk.size(),
                     qPrintable(where));
        }
    }

    // `value()` returns 0 for an era with no poems at all, so a missing era fails as well as a
    // thin one.
    void everyEraHasTwentyPoems() {
        QHash<QString, int> perEra;
        for (const Poem& p : m_poems)
            ++perEra[p.dynastySc];
        for (const QString& era : kEras)
            QVERIFY2(perEra.value(era) >= 20, qPrintable(era + u' ' + QString::number(perEra.value(era))));
    }

    // Slugs are lowercase ASCII letters and digits in hyphen-joined groups, 48 characters at most:
    // shengshengman-xunxunmimi passes, a--b and -a fail. Ids are checked for uniqueness only.
    void idsAndSlugsAreUniqueAscii() {
        static const QRegularExpression slugRe(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        QSet<QString> ids, slugs;
        for (const Poem& p : m_poems) {
            QVERIFY2(slugRe.match(p.slug).hasMatch() && p.slug.size() <= 48, qPrintable(p.slug));
            QVERIFY2(!slugs.contains(p.slug), qPrintable(p.slug));
            QVERIFY2(!ids.contains(p.id), qPrintable(p.id));
            slugs.insert(p.slug);
            ids.insert(p.id);
        }
    }

    // Each row pairs a title with the start of its slug; the extra rows pin the reading chosen for
    // 长, 将 and 泊 in that title.
    void slugsFollowTheTitlesReading_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("slugPrefix");
        QTest::newRow("静夜思") << "静夜思"
                                << "jingyesi";
        QTest::newRow("长 as chang") << "长相思"
                                     << "changxiangsi";
        QTest::newRow("将 as qiang") << "将进酒"
                                     << "qiangjinjiu";
        QTest::newRow("泊 as bo") << "枫桥夜泊"
                                  << "fengqiaoyebo";
    }
    // Takes the first poem in corpus order with that simplified title; startsWith lets the slug
    // carry a suffix after the prefix.
    void slugsFollowTheTitlesReading() {
        QFETCH(QString, title);
        QFETCH(QString, slugPrefix);
        const auto it =
            std::find_if(m_poems.cbegin(), m_poems.cend(), [&](const Poem& p) { return p.titleSc == title; });
        QVERIFY2(it != m_poems.cend(), qPrintable(title));
        QVERIFY2(it->slug.startsWith(slugPrefix), qPrintable(it->slug));
    }

    // The three scripts must really differ, and where OpenCC is known to go wrong in
    // verse the reviewed form must be the one shipped.
    void scriptsDiffer_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("tw");
        QTest::addColumn<QString>("hk");
        QTest::newRow("plain conversion") << "jingyesi" << 1 << "舉頭望明月，低頭思故鄉。"
                                          << "舉頭望明月，低頭思故鄉。";
        QTest::newRow("TW 臺, HK 台") << "denggao" << 2 << "萬里悲秋常作客，百年多病獨登臺。"
                                      << "萬里悲秋常作客，百年多病獨登台。";
        QTest::newRow("欲 is not 慾") << "qingming" << 0 << "清明時節雨紛紛，路上行人欲斷魂。"
                                      << "清明時節雨紛紛，路上行人欲斷魂。";
        QTest::newRow("淒 in 声声慢")
            << "shengshengman-xunxunmimi" << 0 << "尋尋覓覓，冷冷清清，淒淒慘慘戚戚。"
            << "尋尋覓覓，冷冷清清，淒淒慘慘戚戚。";
        QTest::newRow("征 is not 徵") << "chusai" << 0 << "秦時明月漢時關，萬里長征人未還。"
                                      << "秦時明月漢時關，萬里長征人未還。";
    }
    // `line` is a zero-based index into each script's lines, and a negative index from
    // findPoemByKey means no poem has that key.
    void scriptsDiffer() {
        QFETCH(QString, slug);
        QFETCH(int, line);
        QFETCH(QString, tw);
        QFETCH(QString, hk);
        const qsizetype i = findPoemByKey(m_poems, slug);
        QVERIFY2(i >= 0, qPrintable(slug));
        const Poem& p = m_poems.at(i);
        QCOMPARE(p.linesTw.at(line), tw);
        QCOMPARE(p.linesHk.at(line), hk);
        // At least one of the TW and HK lines must differ from the simplified one; in the first
        // row both are equal, so the simplified line must differ from them.
        QVERIFY(p.linesSc.at(line) != tw || p.linesSc.at(line) != hk);
    }

    // Poems whose source text was cut short or misprinted keep the reviewed text in every script.
    void correctedTextsAreWhole_data() {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("sc");
        QTest::addColumn<QString>("tw");
        QTest::newRow("赠卫八处士, all 12 couplets")
            << "zengweibachushi" << 12 << 11 << "明日隔山岳，世事两茫茫。"
            << "明日隔山岳，世事兩茫茫。";
        QTest::newRow("石鼓歌, 日炙 not 日灸") << "shiguge" << 33 << 7 << "雨淋日炙野火燎，鬼物守护烦㧑呵。"
                                               << "雨淋日炙野火燎，鬼物守護煩撝呵。";
    }
    // Checks the line count, then one line in simplified and Taiwan script; the Hong Kong lines
    // are not compared here.
    void correctedTextsAreWhole() {
        QFETCH(QString, slug);
        QFETCH(int, lines);
        QFETCH(int, line);
        QFETCH(QString, sc);
        QFETCH(QString, tw);
        const qsizetype i = findPoemByKey(m_poems, slug);
        QVERIFY2(i >= 0, qPrintable(slug));
        const Poem& p = m_poems.at(i);
        QCOMPARE(p.linesSc.size(), lines);
        QCOMPARE(p.linesSc.at(line), sc);
        QCOMPARE(p.linesTw.at(line), tw);
    }

    // Counts poems whose whole Taiwan line list differs from the simplified one; the bound uses
    // integer division, e.g. 5000 poems need at least 4750.
    void mostTaiwanLinesDifferFromSimplified() {
        int differ = 0;
        for (const Poem& p : m_poems)
            differ += p.linesTw != p.linesSc;
        QVERIFY2(differ >= m_poems.size() * 95 / 100, qPrintable(QString::number(differ)));
    }

    // Gathers every Han character from titles, authors, dynasties and all three scripts of the
    // lines. A character counts as absent only when it has no Cangjie code and no annotation.
    void everyCorpusCharacterIsInTheLexicon() {
        QSet<QString> chars;
        for (const Poem& p : m_poems) {
            for (const QString& s :
                 {p.titleSc, p.titleTw, p.titleHk, p.authorSc, p.authorTc, p.dynastySc, p.dynastyTc})
                chars.unite(hanCharacters(s));
            for (const PoemLines* lines : {&p.linesSc, &p.linesTw, &p.linesHk})
                for (const QString& l : *lines)
                    chars.unite(hanCharacters(l));
        }
        int annotated = 0;
        QStringList absent;
        for (const QString& c : std::as_const(chars)) {
            const CharAnnotation a = m_lexicon.lookup(c);
            if (a.cangjie.isEmpty() && !a.isAnnotated())
                absent << c;
            annotated += a.isAnnotated();
        }
        // Integer bounds: with 6000 characters at most 30 may be absent, and at least 5970 must be
        // annotated (5970 × 1000 ≥ 6000 × 995); below 200 characters none may be absent. The
        // message lists up to 20 absent characters in set order.
        QVERIFY2(absent.size() <= chars.size() / 200, qPrintable(absent.mid(0, 20).join(u' ')));
        QVERIFY2(annotated * 1000 >= chars.size() * 995,
                 qPrintable(QStringLiteral("%1 of %2 with a reading").arg(annotated).arg(chars.size())));
    }

    // Expected values run pinyin, bopomofo, jyutping, Cangjie, quick, the order lexiconEntries
    // builds its list in; for 霜 the quick code MU is the first and last letter of MBDBU.
    void lexiconEntries_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("霜") << "霜" << QStringList{"shuāng", "ㄕㄨㄤ", "soeng1", "MBDBU", "MU"};
        QTest::newRow("neutral tone dot first") << "的" << QStringList{"de", "˙ㄉㄜ", "dik1", "HAPI", "HI"};
        QTest::newRow("j + u is ü") << "句" << QStringList{"jù", "ㄐㄩˋ", "geoi3", "PR", "PR"};
        QTest::newRow("Traditional form") << "鄉" << QStringList{"xiāng", "ㄒㄧㄤ", "hoeng1", "VHIIL", "VL"};
        QTest::newRow("one-letter Cangjie stays") << "日" << QStringList{"rì", "ㄖˋ", "jat6", "A", "A"};
    }
    // Comparing one list reports all five fields in one failure; the Unihan field only has to be
    // non-empty.
    void lexiconEntries() {
        QFETCH(QString, character);
        QFETCH(QStringList, expected);
        const CharAnnotation a = m_lexicon.lookup(character);
        QCOMPARE((QStringList{a.pinyin, a.bopomofo, a.jyutping, a.cangjie, a.quick}), expected);
        QVERIFY(!a.unihan.isEmpty());
    }

    // Exactly 30 locales with zh-CN first and unique codes; each slug is its code in lowercase,
    // `rtl` holds for ar, fa and he only, and `defaultCangjie` for zh-HK only.
    void catalogueHasThirtyCompleteLocales() {
        QCOMPARE(m_locales.size(), 30);
        QCOMPARE(m_locales.first().code, QStringLiteral("zh-CN"));
        QSet<QString> codes;
        for (const LocaleItem& l : m_locales) {
            QVERIFY2(!codes.contains(l.code), qPrintable(l.code));
            codes.insert(l.code);
            QCOMPARE(l.slug, l.code.toLower());
            QVERIFY(!l.nativeName.isEmpty() && !l.appName.isEmpty() && !l.flag.isEmpty());
            for (const QString& key : kUiKeys)
                QVERIFY2(!l.ui.value(key).isEmpty(), qPrintable(l.code + u' ' + key));
            QCOMPARE(l.rtl, l.code == u"ar" || l.code == u"fa" || l.code == u"he");
            QCOMPARE(l.defaultCangjie, l.code == u"zh-HK");
        }
    }

    void localeDefaults_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("phonetic");
        QTest::newRow("zh-CN") << "zh-CN"
                               << "青吟阁"
                               << "sc"
                               << "pinyin";
        QTest::newRow("zh-TW") << "zh-TW"
                               << "青吟閣"
                               << "tc"
                               << "bopomofo";
        QTest::newRow("zh-HK") << "zh-HK"
                               << "青吟閣"
                               << "tc"
                               << "jyutping";
        QTest::newRow("en") << "en"
                            << "Velmo"
                            << "sc"
                            << "pinyin";
    }
    // Looks the row's code up in the catalogue and compares its app name, script and default
    // phonetic.
    void localeDefaults() {
        QFETCH(QString, code);
        QFETCH(QString, appName);
        QFETCH(QString, script);
        QFETCH(QString, phonetic);
        const auto it = std::find_if(m_locales.cbegin(), m_locales.cend(),
                                     [&](const LocaleItem& l) { return l.code == code; });
        QVERIFY(it != m_locales.cend());
        QCOMPARE(it->appName, appName);
        QCOMPARE(it->script, script);
        QCOMPARE(it->defaultPhonetic, phonetic);
    }

    // Every manifest key must resolve to a corpus poem through findPoemByKey and map to a
    // non-empty value; an empty manifest fails.
    void audioManifestNamesCorpusPoems() {
        const AudioManifest manifest =
            readAudioManifest(readAsset(QStringLiteral("data/audio_manifest.json")));
        QVERIFY(!manifest.isEmpty());
        for (auto it = manifest.cbegin(); it != manifest.cend(); ++it) {
            QVERIFY2(findPoemByKey(m_poems, it.key()) >= 0, qPrintable(it.key()));
            QVERIFY(!it.value().isEmpty());
        }
    }

    // Invalid JSON yields a null document, so isArray fails. Each of the exactly 30 entries must
    // name a corpus poem by slug, repeat its simplified title and hold 1 to 4 lines.
    void widgetPoolHoldsThirtyCorpusPoems() {
        const QJsonDocument doc =
            QJsonDocument::fromJson(readAsset(QStringLiteral("widget/widget_poems.json")));
        QVERIFY(doc.isArray());
        const QJsonArray pool = doc.array();
        QCOMPARE(pool.size(), 30);
        for (const QJsonValue& v : pool) {
            const QJsonObject o = v.toObject();
            const qsizetype i = findPoemByKey(m_poems, o.value(u"slug").toString());
            QVERIFY2(i >= 0, qPrintable(o.value(u"slug").toString()));
            QCOMPARE(o.value(u"title").toString(), m_poems.at(i).titleSc);
            const QJsonArray lines = o.value(u"lines").toArray();
            QVERIFY(!lines.isEmpty() && lines.size() <= 4);
        }
    }

    void logosExistPerSkin_data() {
        QTest::addColumn<QString>("skin");
        for (const char* s : {"ricePaper", "minimalStudy", "celadonScroll", "inkAsh", "vintageBrown"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    // Reads 12 bytes: "RIFF" at 0–3 and "WEBP" at 8–11, then requires the file to be under 64 KiB.
    // The 256 × 256 size is compared only when a reader can decode the file.
    void logosExistPerSkin() {
        QFETCH(QString, skin);
        const QString path = assetPath(QStringLiteral("brand/velmo_logo_%1.webp").arg(skin));
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray head = f.read(12);
        QVERIFY(head.startsWith("RIFF") && head.mid(8, 4) == "WEBP");
        QVERIFY(f.size() < 64 * 1024);
        QImageReader reader(path);
        if (reader.canRead()) // the WebP plug-in is optional at test time
            QCOMPARE(reader.size(), QSize(256, 256));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
