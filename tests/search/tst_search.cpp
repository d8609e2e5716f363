/*
 * Tests the home shell's poem search. A ten-poem corpus, a search index built from it and a small
 * character lexicon feed HomeShellState, whose _filteredPoems applies the era and category
 * filters, ranks by score and keeps corpus order among equal scores. Latin queries reach poems
 * through toneless pinyin of titles and authors and through English words from translations and
 * fetched notes, after the Chinese matches. The filtered list is cached under a signature of its
 * inputs. Typing commits through a debounce timer, and a large corpus is searched on a worker
 * whose stale results are dropped.
 */
#include "app/core/services/poem_notes_service.h"
#include "app/core/state/home_shell_state.h"
#include "app/core/state/latin_search.h"
#include "app/core/state/search_index.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace velmo;

// Registers PoemFilters so that whole filter sets can be QTest data columns.
Q_DECLARE_METATYPE(PoemFilters)

namespace {

// A short helper for UTF-8 literals, since the corpus and the queries are written in Chinese.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds a poem whose id and slug are the same, with one title for all three scripts and one
// author and dynasty for both scripts; traditional lines default to the simplified ones, and the
// Hong Kong lines copy the traditional lines.
Poem poem(const char* id, const char* title, const char* author, const char* dynasty, QStringList lines,
          QStringList linesTw = {}) {
    Poem p;
    p.id = p.slug = u(id);
    p.titleSc = p.titleTw = p.titleHk = u(title);
    p.authorSc = p.authorTc = u(author);
    p.dynastySc = p.dynastyTc = u(dynasty);
    p.linesSc = lines;
    p.linesTw = linesTw.isEmpty() ? lines : linesTw;
    p.linesHk = p.linesTw;
    return p;
}

// A small corpus where each poem exercises one ranking rule.
QList<Poem> corpus() {
    // Entry 0; its second traditional line differs from the simplified one, which the
    // traditional-lines and snippet rows rely on.
    Poem jys = poem("jingyesi", "静夜思", "李白", "唐五代",
                    {u("床前明月光，疑是地上霜。"), u("举头望明月，低头思故乡。")},
                    {u("床前明月光，疑是地上霜。"), u("舉頭望明月，低頭思故鄉。")});
    jys.titleTw = jys.titleHk = u("靜夜思");
    jys.theme = u("思乡怀远");
    jys.emotion = u("思乡惆怅");

    // Entry 1: only its Hong Kong title writes 牀, so the exact HK title row can match nowhere
    // else.
    Poem hk = poem("chuangqian", "床前吟", "无名氏", "唐五代", {u("夜深人静。")});
    hk.titleTw = u("床前吟");
    hk.titleHk = u("牀前吟");

    // Entry 2: Latin text, for case-folding of titles, authors and lines.
    Poem latin =
        poem("spring", "Spring Dawn", "Meng Haoran", "唐五代", {u("Sleeping In Spring, Unaware Of Dawn")});

    // Entry 3: 明月 sits in the author, so it scores as an author match.
    Poem hermit = poem("hermit", "山居", "明月居士", "明", {u("青山不老。")});
    hermit.theme = u("山水田园");
    hermit.emotion = u("闲适淡泊");

    // Entry 4: the lines begin with 明月, which is the line-start case.
    Poem opening = poem("mingyue", "水调歌头", "苏轼", "宋金", {u("明月几时有，把酒问青天。")});
    opening.theme = u("山水田园");
    opening.emotion = u("豪放旷达");

    // Entry 5: a title equal to entry 0's author, so that title-before-author ordering shows.
    Poem libaiTitle = poem("libai", "李白", "杜甫", "唐五代", {u("笔落惊风雨。")});

    // Entries 6 and 7 both carry 风 in the title and the lines, so they tie and must keep corpus
    // order.
    Poem windA = poem("windA", "风甲", "甲", "宋金", {u("春风又绿江南岸。")});
    Poem windB = poem("windB", "风乙", "乙", "宋金", {u("夜来风雨声。")});
    // Characters outside the Basic Multilingual Plane share their first code unit.
    Poem wide = poem("wide", "𠀀字", "丙", "元", {u("山𠀀水𠀁。")});
    // The title stands in the second line, read there as the lexicon does not.
    Poem asRead = poem("qiangjinjiu", "将进酒", "丙", "唐五代", {u("君不见，"), u("将进酒，杯莫停。")});
    // A reading carried by the poem itself; the Latin rows find the title through it as
    // qiangjinjiu, and through the lexicon as jiang jin.
    asRead.readings.pinyin = u("1.0qiāng");
    // This order fixes the entry numbers the score rows use and the order among ties.
    return {jys, hk, latin, hermit, opening, libaiTitle, windA, windB, wide, asRead};
}

// Reduces a result to ids, so lists compare by identity and order.
QStringList ids(const QList<Poem>& poems) {
    QStringList out;
    for (const Poem& p : poems)
        out.append(p.id);
    return out;
}

// Readings of the corpus's characters, enough for pinyin search.
CharLexicon lexicon() {
    // Each character maps to six strings, of which only the first, the toned reading, is filled.
    const QByteArray json = R"({
      "静": ["jìng", "", "", "", "", ""], "夜": ["yè", "", "", "", "", ""], "思": ["sī", "", "", "", "", ""], "李": ["lǐ", "", "", "", "", ""], "白": ["bái", "", "", "", "", ""], "床": ["chuáng", "", "", "", "", ""],
      "前": ["qián", "", "", "", "", ""], "吟": ["yín", "", "", "", "", ""], "山": ["shān", "", "", "", "", ""], "居": ["jū", "", "", "", "", ""], "明": ["míng", "", "", "", "", ""], "月": ["yuè", "", "", "", "", ""],
      "士": ["shì", "", "", "", "", ""], "水": ["shuǐ", "", "", "", "", ""], "调": ["diào", "", "", "", "", ""], "歌": ["gē", "", "", "", "", ""], "头": ["tóu", "", "", "", "", ""], "苏": ["sū", "", "", "", "", ""],
      "轼": ["shì", "", "", "", "", ""], "杜": ["dù", "", "", "", "", ""], "甫": ["fǔ", "", "", "", "", ""], "风": ["fēng", "", "", "", "", ""], "甲": ["jiǎ", "", "", "", "", ""], "乙": ["yǐ", "", "", "", "", ""], "绿": ["lǜ", "", "", "", "", ""],
      "将": ["jiāng", "", "", "", "", ""], "进": ["jìn", "", "", "", "", ""], "酒": ["jiǔ", "", "", "", "", ""]
    })";
    // A lexicon that cannot be parsed gives an empty one instead of failing.
    return parseLexicon(json).lexicon.value_or(CharLexicon{});
}

// Only the code is set; the snippet tests need nothing else from a locale.
LocaleItem locale(const char* code) {
    LocaleItem l;
    l.code = u(code);
    return l;
}

} // namespace

// Each test sets HomeShellState's underscore members directly instead of going through the UI.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeShellState> state;

private Q_SLOTS:
    // QtTest runs init before every test function, so each test starts from this state with an
    // empty cache.
    void init() {
        state = std::make_unique<HomeShellState>();
        state->_poems = corpus();
        // Built with the same static builder the state uses, so the entry numbers match _poems.
        state->_searchIndex = HomeShellState::_buildSearchIndex(state->_poems);
        // With readings known, so every Chinese case below also shows that pinyin
        // search leaves Chinese results and their order alone.
        state->_lexicon = lexicon();
        // The English translation that the moon and Moonlight rows find.
        state->_poems[0].translations.insert(u("en"), u("Moonlight before my bed."));
    }
    void cleanup() { state.reset(); }

    // Latin letters also find poems by toneless pinyin and English words, after
    // every poem the Chinese keys find, title before author before text.
    void latinQueries_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("title pinyin") << u("jingyesi") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("with spaces") << u("jing ye si") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("tone marks, as the page prints them")
            << u("jìng yè sī") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("tone marks, decomposed")
            << u("ji\u0300ngye\u0300si\u0304") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("start of a title") << u("jingye") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("title before author")
            << u("libai") << u("all") << QStringList{u("libai"), u("jingyesi")};
        QTest::newRow("li bai") << u("li bai") << u("all") << QStringList{u("libai"), u("jingyesi")};
        QTest::newRow("capitals and apostrophe")
            << u("Li'Bai") << u("all") << QStringList{u("libai"), u("jingyesi")};
        QTest::newRow("title scope") << u("libai") << u("title") << QStringList{u("libai")};
        QTest::newRow("author scope") << u("libai") << u("author") << QStringList{u("jingyesi")};
        // yue finds only the author 明月居士; 明月 in the lines of two other poems is not found, so
        // pinyin covers titles and authors, not lines.
        QTest::newRow("syllable inside an author") << u("yue") << u("all") << QStringList{u("hermit")};
        // A match must start at a syllable: ingye cuts into jing.
        QTest::newRow("not mid-syllable") << u("ingye") << u("all") << QStringList{};
        QTest::newRow("two syllables") << u("feng jia") << u("all") << QStringList{u("windA")};
        QTest::newRow("english translation word") << u("moon") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("english phrase") << u("Moonlight before") << u("all") << QStringList{u("jingyesi")};
        // English words likewise match only from the start of a word.
        QTest::newRow("not mid-word") << u("oonlight") << u("all") << QStringList{};
        // Translation words are text, so the title scope drops them.
        QTest::newRow("english text is not a title") << u("moon") << u("title") << QStringList{};
        // The Chinese keys' own matches of Latin text come first, as before.
        QTest::newRow("latin title stays first") << u("spring") << u("all") << QStringList{u("spring")};
        // libai's line also holds 风, yet pinyin feng does not reach lines.
        QTest::newRow("feng: titles, then lines untouched")
            << u("feng") << u("all") << QStringList{u("windA"), u("windB")};
        QTest::newRow("a title as the poem reads it")
            << u("qiangjinjiu") << u("all") << QStringList{u("qiangjinjiu")};
        QTest::newRow("and as the lexicon reads it")
            << u("jiang jin") << u("title") << QStringList{u("qiangjinjiu")};
        // A Han character makes the query non-Latin, and as Chinese it matches nothing.
        QTest::newRow("han characters never go pinyin") << u("李bai") << u("all") << QStringList{};
    }
    // Query and scope are set directly, skipping the debounce, so the list is computed at once.
    void latinQueries() {
        QFETCH(QString, query);
        QFETCH(QString, scope);
        QFETCH(QStringList, expected);
        state->_searchQuery = query;
        state->_searchScope = scope;
        QCOMPARE(ids(state->_filteredPoems()), expected);
    }

    // English titles and authors come from notes the app has fetched; notes
    // arriving later are found by the next query.
    void englishFromCachedNotes() {
        test::TempEnv env;
        test::FakePlugins plugins;
        test::TestHttpServer server;
        env.set("VELMO_SERVICE_BASE_URL", server.baseUrl());
        server.route(QStringLiteral("/api/poem-notes"),
                     test::TestResponse::json(R"({"title": "Quiet Night Thoughts", "author": "Li Bai",
                         "translation": "Frost upon the ground"})"));
        PoemNotesService notes;
        // The state reads English titles and authors from this service's cache.
        state->setNotesService(&notes);
        state->_searchQuery = u("quiet night");
        // Before any fetch, nothing English is known about the poem.
        QCOMPARE(ids(state->_filteredPoems()), QStringList{});
        QVERIFY(QCoro::waitFor(notes.fetchNotes(u("jingyesi"), u("en"))));
        state->_searchQuery = u("Quiet Night");
        // Dropped by hand: filterSignature has no part for notes, so a fetch alone would not
        // replace the cached list.
        state->_filteredCache.reset();
        // The capitalised query still matches the title.
        QCOMPARE(ids(state->_filteredPoems()), QStringList{u("jingyesi")});
        state->_searchQuery = u("frost");
        state->_filteredCache.reset();
        QCOMPARE(ids(state->_filteredPoems()), QStringList{u("jingyesi")});
        state->_searchScope = u("title");
        state->_filteredCache.reset();
        QCOMPARE(ids(state->_filteredPoems()), QStringList{}); // translation words are text, not title
        // Detached before the local service is destroyed, since the state lives on until cleanup.
        state->setNotesService(nullptr);
    }

    void latinQueryParts() {
        // Tone marks go and letters fold to lower case; ü becomes u, so lǜ gives lu.
        QCOMPARE(latin::tonelessPinyin(u("lǜ")), u("lu"));
        QCOMPARE(latin::tonelessPinyin(u("Zhǎng")), u("zhang"));
        // compact drops the spaces, and words keeps them.
        const latin::Query q = latin::parseQuery(u("li bai"));
        QVERIFY(q.latin);
        QCOMPARE(q.compact, u("libai"));
        QCOMPARE(q.words, u("li bai"));
        // Han characters, digits or punctuation such as ! make a query non-Latin, while an
        // apostrophe is allowed, as the Li'Bai row shows.
        QVERIFY(!latin::parseQuery(u("明月")).latin);
        QVERIFY(!latin::parseQuery(u("2024")).latin);
        QVERIFY(!latin::parseQuery(u("moon!")).latin);
    }

    void indexKeys() {
        const SearchIndex index = buildSearchIndex(corpus());
        QCOMPARE(index.size(), corpus().size());
        // Lines are joined with a full-width comma between them, the separator the across-lines
        // score rows depend on.
        QCOMPARE(index.keys(0).linesSc.joined().toString(),
                 u("床前明月光，疑是地上霜。，举头望明月，低头思故乡。"));
        QCOMPARE(index.keys(0).linesTw.joined().toString(),
                 u("床前明月光，疑是地上霜。，舉頭望明月，低頭思故鄉。"));
        QCOMPARE(index.keys(1).titleHk, u("牀前吟"));
        // Latin keys are stored in lower case.
        QCOMPARE(index.keys(2).titleSc, u("spring dawn"));
        QCOMPARE(index.keys(2).authorTc, u("meng haoran"));
        QCOMPARE(index.keys(2).linesSc.joined().toString(), u("sleeping in spring, unaware of dawn"));
        QCOMPARE(corpus()[2].id, u("spring")); // entries follow the corpus order
    }

    // The lines' stored form keeps their lengths next to their text; those
    // must never take part in a match (a line of 97 characters has the
    // length "a", one of 12 the length "\f").
    void onlyTheLinesAreSearched() {
        const Poem p = poem("long", "长", "甲", "唐五代", {u("一").repeated(97), u("二").repeated(12)});
        const SearchIndex index = buildSearchIndex({p});
        for (const QString& q : {u("a"), u("二a"), u("a\f")})
            QCOMPARE(searchScore(index, 0, q, u("all")), 0);
        // 一，二 spans the join of the two lines, so the real text still matches at the lines score.
        QCOMPARE(searchScore(index, 0, u("一，二"), u("all")), score::lines);
    }

    // Entry numbers index corpus(): 0 jingyesi, 1 chuangqian, 2 spring, 3 hermit, 4 mingyue, 5
    // libai, 8 wide.
    void scores_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("expected");
        QTest::newRow("exact title") << 0 << u("静夜思") << u("all") << 100;
        QTest::newRow("exact traditional title") << 0 << u("靜夜思") << u("all") << 100;
        QTest::newRow("exact HK title, all") << 1 << u("牀前吟") << u("all") << 100;
        QTest::newRow("exact HK title, title") << 1 << u("牀前吟") << u("title") << 100;
        QTest::newRow("title contains") << 0 << u("夜思") << u("all") << 85;
        QTest::newRow("traditional title contains") << 0 << u("靜夜") << u("all") << 85;
        QTest::newRow("title contains, title scope") << 0 << u("夜思") << u("title") << 85;
        QTest::newRow("author, all") << 3 << u("明月") << u("all") << 65;
        // The scope changes the score: the same author match gives 65 in all and 80 in the author
        // scope.
        QTest::newRow("author, author scope") << 3 << u("明月") << u("author") << 80;
        QTest::newRow("author, title scope") << 3 << u("明月") << u("title") << 0;
        QTest::newRow("lines start") << 4 << u("明月") << u("all") << 55;
        QTest::newRow("lines inside") << 0 << u("明月") << u("all") << 35;
        QTest::newRow("traditional lines") << 0 << u("舉頭") << u("all") << 35;
        QTest::newRow("lines, title scope") << 0 << u("明月") << u("title") << 0;
        QTest::newRow("across two lines with ，") << 0 << u("霜。，举头") << u("all") << 35;
        // Without the separator the two line ends are not adjacent in the joined key, so there is
        // no match.
        QTest::newRow("across two lines without ，") << 0 << u("霜。举头") << u("all") << 0;
        QTest::newRow("title only, author scope") << 5 << u("李白") << u("author") << 0;
        QTest::newRow("lower-case query, title") << 2 << u("spring") << u("all") << 85;
        QTest::newRow("lower-case query, author") << 2 << u("meng") << u("all") << 65;
        QTest::newRow("lower-case query, lines") << 2 << u("unaware") << u("all") << 35;
        QTest::newRow("no match") << 0 << u("江南") << u("all") << 0;
        QTest::newRow("wide characters") << 8 << u("𠀀水") << u("all") << 35;
        QTest::newRow("wide title") << 8 << u("𠀀") << u("all") << 85;
        QTest::newRow("same high surrogate, other character") << 8 << u("𠀁山") << u("all") << 0;
        // A needle one character longer than the lines scores 0.
        QTest::newRow("needle longer than a key") << 8 << u("山𠀀水𠀁。多") << u("all") << 0;
    }

    void scores() {
        QFETCH(int, entry);
        QFETCH(QString, query);
        QFETCH(QString, scope);
        QFETCH(int, expected);
        const SearchIndex index = buildSearchIndex(corpus());
        // searchScore expects a normalized query, so every row goes through normalizedQuery first.
        QCOMPARE(searchScore(index, entry, normalizedQuery(query), scope), expected);
    }

    void ranking_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QStringList>("expected");
        // An empty or blank query filters nothing and keeps corpus order.
        QTest::newRow("empty: corpus order") << QString() << u("all") << ids(corpus());
        QTest::newRow("white space only") << u("   ") << u("all") << ids(corpus());
        QTest::newRow("trimmed") << u("  静夜思 ") << u("all") << QStringList{u("jingyesi")};
        QTest::newRow("HK title") << u("牀前吟") << u("all") << QStringList{u("chuangqian")};
        QTest::newRow("exact title above author")
            << u("李白") << u("all") << QStringList{u("libai"), u("jingyesi")};
        QTest::newRow("author scope excludes title-only")
            << u("李白") << u("author") << QStringList{u("jingyesi")};
        QTest::newRow("title scope") << u("李白") << u("title") << QStringList{u("libai")};
        // The scores rows give these numbers: hermit 65 as an author match, mingyue 55 at the
        // start of the lines, and jingyesi 35 inside a line.
        QTest::newRow("author, start, inside")
            << u("明月") << u("all") << QStringList{u("hermit"), u("mingyue"), u("jingyesi")};
        QTest::newRow("upper-case query") << u("SPRING") << u("all") << QStringList{u("spring")};
        QTest::newRow("mixed-case author") << u("mEnG") << u("author") << QStringList{u("spring")};
        // Both score 85 (title) and then 35 (lines): corpus order among equals.
        QTest::newRow("ties keep corpus order")
            << u("风") << u("all") << QStringList{u("windA"), u("windB"), u("libai")};
        QTest::newRow("nothing") << u("江南岸边") << u("all") << QStringList{};
    }

    void ranking() {
        QFETCH(QString, query);
        QFETCH(QString, scope);
        QFETCH(QStringList, expected);
        state->_searchQuery = query;
        state->_searchScope = scope;
        QCOMPARE(ids(state->_filteredPoems()), expected);
    }

    void filters_data() {
        QTest::addColumn<QString>("era");
        QTest::addColumn<std::optional<QString>>("dynasty");
        QTest::addColumn<std::optional<QString>>("theme");
        QTest::addColumn<std::optional<QString>>("emotion");
        QTest::addColumn<std::optional<QString>>("author");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const std::optional<QString> none;
        // 全部 is the era value that lets every era through.
        const QString all = u("全部");
        QTest::newRow("era") << u("宋金") << none << none << none << none << QString()
                             << QStringList{u("mingyue"), u("windA"), u("windB")};
        // Era and dynasty must both hold, so if they disagree the list is empty.
        QTest::newRow("era and dynasty disagree")
            << u("唐五代") << std::optional(u("宋金")) << none << none << none << QString() << QStringList{};
        QTest::newRow("era and dynasty agree") << u("明") << std::optional(u("明")) << none << none << none
                                               << QString() << QStringList{u("hermit")};
        QTest::newRow("theme") << all << none << std::optional(u("山水田园")) << none << none << QString()
                               << QStringList{u("hermit"), u("mingyue")};
        QTest::newRow("theme and emotion")
            << all << none << std::optional(u("山水田园")) << std::optional(u("豪放旷达")) << none
            << QString() << QStringList{u("mingyue")};
        QTest::newRow("author") << all << none << none << none << std::optional(u("李白")) << QString()
                                << QStringList{u("jingyesi")};
        // The era leaves only 唐五代 poems, and among them 明月 matches only jingyesi; hermit and
        // mingyue, which would rank above it, are filtered out first.
        QTest::newRow("filter before ranking")
            << u("唐五代") << none << none << none << none << u("明月") << QStringList{u("jingyesi")};
        // 唐 is not equal to 唐五代, and a prefix does not count.
        QTest::newRow("equality, not containment")
            << u("唐") << none << none << none << none << QString() << QStringList{};
    }

    void filters() {
        QFETCH(QString, era);
        QFETCH(std::optional<QString>, dynasty);
        QFETCH(std::optional<QString>, theme);
        QFETCH(std::optional<QString>, emotion);
        QFETCH(std::optional<QString>, author);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        state->_eraFilter = era;
        state->_dynastyFilter = dynasty;
        state->_themeFilter = theme;
        state->_emotionFilter = emotion;
        state->_authorFilter = author;
        state->_searchQuery = query;
        QCOMPARE(ids(state->_filteredPoems()), expected);
    }

    void cacheFollowsSignature() {
        // The first call fills the cache with the whole corpus.
        QCOMPARE(state->_filteredPoems().size(), corpus().size());
        QVERIFY(state->_filteredCache.has_value());
        const QString firstKey = state->_filteredCacheKey;
        // A filter change needs no explicit drop: the signature differs.
        state->_themeFilter = u("山水田园");
        QCOMPARE(ids(state->_filteredPoems()), (QStringList{u("hermit"), u("mingyue")}));
        QVERIFY(state->_filteredCacheKey != firstKey);
        // An unchanged signature answers from the cache.
        state->_filteredCache = QList<Poem>{};
        QVERIFY(state->_filteredPoems().isEmpty());
    }

    void signatureDistinguishesInputs_data() {
        QTest::addColumn<PoemFilters>("a");
        QTest::addColumn<PoemFilters>("b");
        PoemFilters base;
        PoemFilters dashTheme = base, dashDynasty = base;
        dashTheme.theme = u("-"); // a real value that looks like an unset marker
        QTest::newRow("unset vs marker-like value") << base << dashTheme;
        PoemFilters split1 = base, split2 = base;
        split1.dynasty = u("a|b");
        split2.dynasty = u("a");
        split2.theme = u("b");
        // A value that contains the separator must not read the same as two values split at it.
        QTest::newRow("separator inside a value") << split1 << split2;
        dashDynasty.dynasty = u("-");
        QTest::newRow("same marker-like value, other filter") << dashTheme << dashDynasty;
        PoemFilters empty = base;
        empty.author = QString();
        // An unset author and an empty one are different inputs.
        QTest::newRow("unset vs empty") << base << empty;
    }

    void signatureDistinguishesInputs() {
        QFETCH(PoemFilters, a);
        QFETCH(PoemFilters, b);
        // Each pair's signatures differ, equal inputs give equal ones, and the first argument
        // takes part as well.
        QVERIFY(filterSignature(3, a, QString()) != filterSignature(3, b, QString()));
        QCOMPARE(filterSignature(3, a, u("q")), filterSignature(3, a, u("q")));
        QVERIFY(filterSignature(3, a, u("q")) != filterSignature(4, a, u("q")));
    }

    void snippet_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("localeCode");
        QTest::addColumn<int>("entry");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        // zh-TW looks in the traditional lines first.
        QTest::newRow("locale lines")
            << u("低頭") << u("zh-TW") << 0 << std::optional(u("舉頭望明月，低頭思故鄉。"));
        // A simplified query on zh-TW finds nothing there and falls back to the simplified lines.
        QTest::newRow("falls back to simplified")
            << u("低头") << u("zh-TW") << 0 << std::optional(u("举头望明月，低头思故乡。"));
        // Only the first line that contains the query is returned, here the first of entry 0's two
        // lines.
        QTest::newRow("first matching line")
            << u("明月") << u("en") << 0 << std::optional(u("床前明月光，疑是地上霜。"));
        // The query is trimmed and case-folded for matching, but the line comes back as written.
        QTest::newRow("own case kept")
            << u(" UNAWARE ") << u("en") << 2 << std::optional(u("Sleeping In Spring, Unaware Of Dawn"));
        // A match in the title alone gives no snippet.
        QTest::newRow("title-only match") << u("静夜思") << u("zh-CN") << 0 << none;
        QTest::newRow("empty query") << QString() << u("zh-CN") << 0 << none;
    }

    void snippet() {
        QFETCH(QString, query);
        QFETCH(QString, localeCode);
        QFETCH(int, entry);
        QFETCH(std::optional<QString>, expected);
        state->_searchQuery = query;
        // The helper takes a char pointer, hence the round trip through UTF-8.
        QCOMPARE(state->_matchedSnippet(corpus()[entry], locale(localeCode.toUtf8().constData())), expected);
    }

    void debounceCommitsAfterPause() {
        // A nonzero selection shows that committing the query resets it.
        state->_selectedIndex = 3;
        QSignalSpy changed(state.get(), &HomeShellState::changed);
        // Two keystrokes within the debounce pause.
        state->_onSearchChanged(u("明"));
        state->_onSearchChanged(u("明月"));
        QCOMPARE(state->_searchText, u("明月"));
        QCOMPARE(state->_searchQuery, QString()); // the box runs ahead of the query
        QVERIFY(state->_searchDebounce != nullptr);
        QTRY_COMPARE(state->_searchQuery, u("明月"));
        QCOMPARE(changed.count(), 1); // two keystrokes, one search
        QCOMPARE(state->_selectedIndex, 0);
        // The timer is released once it fires, so no search is left pending.
        QVERIFY(state->_searchDebounce == nullptr);
        // The committed 明月 ranks the author match hermit first.
        QCOMPARE(ids(state->_filteredPoems()).first(), u("hermit"));
    }

    void typeAndDeleteLeavesNoTimer() {
        // A cached list for an old query, which clearing the box must drop.
        state->_searchQuery = u("旧");
        state->_filteredPoems();
        state->_selectedIndex = 2;
        state->_onSearchChanged(u("明"));
        // Clearing the box skips the debounce: the empty query commits at once, and the pending
        // timer goes.
        state->_onSearchChanged(QString());
        QCOMPARE(state->_searchQuery, QString()); // cleared at once
        QCOMPARE(state->_selectedIndex, 0);
        QVERIFY(!state->_filteredCache.has_value());
        QVERIFY(state->_searchDebounce == nullptr);
        QTest::qWait(300); // give a stray timer every chance to fire
        QCOMPARE(state->_searchQuery, QString());
        // No QTimer child remains, so none can fire later.
        QCOMPARE(state->findChildren<QTimer*>().size(), 0);
    }

    void disposeCancelsPendingSearch() {
        state->_onSearchChanged(u("明"));
        // dispose stops the pending search and empties the box; the query stays empty after the
        // pause has passed.
        state->dispose();
        QVERIFY(state->_searchDebounce == nullptr);
        QVERIFY(state->_searchText.isEmpty());
        QTest::qWait(300);
        QCOMPARE(state->_searchQuery, QString());
    }

    void clearCategoryFiltersKeepsEraScopeAndQuery() {
        state->_eraFilter = u("宋金");
        state->_searchScope = u("title");
        state->_searchQuery = u("风");
        state->_dynastyFilter = u("宋金");
        state->_themeFilter = u("山水田园");
        state->_emotionFilter = u("豪放旷达");
        state->_authorFilter = u("苏轼");
        state->_selectedIndex = 4;
        // Clears dynasty, theme, emotion and author only; era, scope and query stay.
        state->_clearCategoryFilters();
        QCOMPARE(state->_eraFilter, u("宋金"));
        QCOMPARE(state->_searchScope, u("title"));
        QCOMPARE(state->_searchQuery, u("风"));
        QVERIFY(!state->_dynastyFilter && !state->_themeFilter && !state->_emotionFilter &&
                !state->_authorFilter);
        QCOMPARE(state->_selectedIndex, 0);
        // Era 宋金 with 风 in the title scope leaves windA and windB, since mingyue, also 宋金, has no
        // 风 in its title.
        QCOMPARE(ids(state->_filteredPoems()), (QStringList{u("windA"), u("windB")}));
    }

    void filterActions() {
        const Poem song = corpus()[4];
        state->_selectedIndex = 2;
        // Sets the author filter from the poem's own author; in a wide layout the mobile tab stays
        // 0.
        state->_filterByPoemTag(CategoryFilter::author, song, /*narrowLayout=*/false);
        QCOMPARE(state->_authorFilter, std::optional(u("苏轼")));
        QCOMPARE(state->_selectedIndex, 0);
        QCOMPARE(state->_mobileTab, 0);

        // In a narrow layout the mobile tab switches to 1.
        state->_filterByPoemTag(CategoryFilter::emotion, song, /*narrowLayout=*/true);
        QCOMPARE(state->_emotionFilter, std::optional(u("豪放旷达")));
        QCOMPARE(state->_mobileTab, 1);
        state->_filterByPoemTag(CategoryFilter::dynasty, song, true);
        state->_filterByPoemTag(CategoryFilter::theme, song, true);
        QCOMPARE(state->_dynastyFilter, std::optional(u("宋金")));
        QCOMPARE(state->_themeFilter, std::optional(u("山水田园")));

        state->_selectedIndex = 5;
        // With resetSelection false the selection is kept; with true it goes to 0.
        state->_removeCategoryFilter(CategoryFilter::author, /*resetSelection=*/false);
        QVERIFY(!state->_authorFilter);
        QCOMPARE(state->_selectedIndex, 5);
        state->_removeCategoryFilter(CategoryFilter::theme, /*resetSelection=*/true);
        QVERIFY(!state->_themeFilter);
        QCOMPARE(state->_selectedIndex, 0);

        state->_selectedIndex = 3;
        // Changing the era or the scope resets the selection too.
        state->_setEraFilter(u("明"));
        QCOMPARE(state->_eraFilter, u("明"));
        QCOMPARE(state->_selectedIndex, 0);
        state->_selectedIndex = 3;
        state->_setSearchScope(u("author"));
        QCOMPARE(state->_searchScope, u("author"));
        QCOMPARE(state->_selectedIndex, 0);
    }

    void currentPoemClampsIntoFilteredList() {
        state->_themeFilter = u("山水田园");
        // Past the end of the two filtered poems, the index clamps to the last one, mingyue.
        state->_selectedIndex = 9;
        QCOMPARE(state->currentPoem()->id, u("mingyue"));
        // A theme no poem has empties the list.
        state->_themeFilter = u("无此题材");
        QCOMPARE(state->currentPoem()->id, u("jingyesi")); // empty list: the first poem
    }

    // A large corpus is searched on a worker: the list it leaves is the one
    // the search on the spot gives, for Chinese and Latin queries, with every
    // filter and scope, the pinyin keys included (built on the worker).
    void workerSearchListsTheSame_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("era");
        QTest::addColumn<QString>("theme");
        QTest::newRow("one character") << u("明") << u("all") << u("全部") << QString();
        QTest::newRow("two characters, ranked") << u("明月") << u("all") << u("全部") << QString();
        QTest::newRow("traditional lines") << u("舉頭") << u("all") << u("全部") << QString();
        QTest::newRow("title scope") << u("风") << u("title") << u("全部") << QString();
        QTest::newRow("author scope") << u("明月") << u("author") << u("全部") << QString();
        QTest::newRow("era filter") << u("风") << u("all") << u("宋金") << QString();
        QTest::newRow("theme filter") << u("明") << u("all") << u("全部") << u("山水田园");
        QTest::newRow("pinyin") << u("li bai") << u("all") << u("全部") << QString();
        QTest::newRow("pinyin in a title scope") << u("libai") << u("title") << u("全部") << QString();
        QTest::newRow("english") << u("moon") << u("all") << u("全部") << QString();
        QTest::newRow("no match") << u("不存在") << u("all") << u("全部") << QString();
    }
    void workerSearchListsTheSame() {
        QFETCH(QString, query);
        QFETCH(QString, scope);
        QFETCH(QString, era);
        QFETCH(QString, theme);
        state->_searchScope = scope;
        state->_eraFilter = era;
        if (!theme.isEmpty())
            state->_themeFilter = theme;
        state->_searchQuery = query;
        const QStringList onTheSpot = ids(state->_filteredPoems());

        // Query, cache and Latin keys are cleared, so the result can only come from the worker,
        // which must build the keys itself.
        state->_searchQuery.clear();
        state->_filteredCache.reset();
        state->_latinKeys.reset();
        state->_selectedIndex = 2;
        // From 0, even this ten-poem corpus goes to the worker.
        state->_searchOnWorkerFrom = 0;
        QSignalSpy changed(state.get(), &HomeShellState::changed);
        state->_searchNow(query);
        QVERIFY(state->_searchRunning());
        QCOMPARE(state->_searchQuery, QString()); // the list on screen stays until the result is in
        QTRY_VERIFY(!state->_searchRunning());
        // One change signal, when the worker's list lands.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state->_searchQuery, query);
        QCOMPARE(state->_selectedIndex, 0);
        QVERIFY(state->_filteredCache.has_value()); // answered from the worker's list, not searched again
        QCOMPARE(ids(state->_filteredPoems()), onTheSpot);
    }

    // Typing outruns the worker: only the latest query's list is ever shown,
    // and a result for a corpus replaced meanwhile, or for a query cleared
    // meanwhile, is dropped.
    void staleSearchResultsAreDropped() {
        state->_searchOnWorkerFrom = 0;
        QStringList shown;
        // Records the query at every change signal, to show which results reached the screen.
        connect(state.get(), &HomeShellState::changed, this, [&] { shown.append(state->_searchQuery); });
        state->_searchNow(u("明"));
        state->_searchNow(u("明月"));
        state->_searchNow(u("li bai"));
        QTRY_VERIFY(!state->_searchRunning());
        // Only the last of three overlapping searches is shown.
        QCOMPARE(shown, QStringList{u("li bai")});
        QCOMPARE(ids(state->_filteredPoems()), (QStringList{u("libai"), u("jingyesi")}));

        shown.clear();
        state->_searchNow(u("风"));
        // Clearing the box while a search runs commits the empty query, and the worker's result
        // for 风 is dropped.
        state->_onSearchChanged(QString());
        QTRY_VERIFY(!state->_searchRunning());
        QCOMPARE(state->_searchQuery, QString());
        QCOMPARE(shown, QStringList{QString()});

        shown.clear();
        state->_searchNow(u("风"));
        QList<Poem> replacement = corpus().mid(0, 3);
        // Replacing the corpus and the index while the search runs makes its result stale.
        state->_poems = replacement;
        state->_searchIndex = HomeShellState::_buildSearchIndex(state->_poems);
        QTRY_VERIFY(!state->_searchRunning());
        QCOMPARE(state->_searchQuery, QString());
        // The stale result is dropped without a change signal, and the query stays empty.
        QVERIFY(shown.isEmpty());

        state->_searchNow(u("明"));
        // Calling dispose during a search also drops its result.
        state->dispose();
        QTRY_VERIFY(!state->_searchRunning());
        QCOMPARE(state->_searchQuery, QString());
    }

    // A search that is told to stop leaves nothing rather than a part.
    void cancelledSelectionIsEmpty() {
        const QList<Poem> poems = corpus();
        const SearchIndex index = buildSearchIndex(poems);
        const PoemFilters all;
        // The last argument is asked whether to stop: false lets the selection finish, and true
        // gives an empty list.
        QVERIFY(!selectPoems(poems, index, all, u("明"), nullptr, [] { return false; }).isEmpty());
        QVERIFY(selectPoems(poems, index, all, u("明"), nullptr, [] { return true; }).isEmpty());
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
