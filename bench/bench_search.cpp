// The library list for a new query: _filteredSelection against the floor of a
// plain substring scan over the same keys, on the bundled corpus and on a
// synthetic corpus of 330,000 poems.

#include "app/core/state/home_shell_state.h"
#include "app/core/state/latin_search.h"
#include "engine/asset_bundle.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>

using namespace velmo;

namespace {

QList<Poem> bundledCorpus() {
    const engine::AssetData data =
        engine::AssetBundle::loadSync(QStringLiteral("assets/data/poems_corpus.json"));
    if (!data.bytes)
        return {};
    CorpusParseResult parsed = parseCorpus(*data.bytes);
    return parsed.poems.value_or(QList<Poem>{});
}

// Common characters whose Traditional form differs, so that Taiwan and Hong
// Kong keys differ from the Simplified ones about as often as in real poems.
QString traditional(const QString& simplified) {
    static const QHash<QChar, QChar> forms = [] {
        const QString pairs =
            QStringLiteral("书書门門风風云雲东東长長马馬鸟鳥见見来來时時头頭乡鄉处處闻聞觉覺"
                           "晓曉声聲归歸为為与與万萬发發后後还還无無边邊树樹叶葉阳陽远遠过過"
                           "开開间間关關楼樓红紅绿綠");
        QHash<QChar, QChar> h;
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            h.insert(pairs.at(i), pairs.at(i + 1));
        return h;
    }();
    QString out = simplified;
    for (QChar& c : out)
        c = forms.value(c, c);
    return out;
}

// Poems shaped like the real ones (titles of 2–6 characters, 4–8 lines of 5
// or 7 characters with their commas and stops), drawn from the characters of
// the bundled corpus so that common queries hit about as often.
QList<Poem> syntheticCorpus(qsizetype count, const QList<Poem>& seed) {
    QString pool;
    for (const Poem& p : seed)
        for (const QString& line : p.linesSc)
            for (QChar c : line)
                if (c.script() == QChar::Script_Han)
                    pool.append(c);
    if (pool.isEmpty())
        pool = QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑是地上霜举头望低思故乡");
    std::mt19937 rng(20240611);
    auto pick = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s.append(pool.at(qsizetype(rng() % pool.size())));
        return s;
    };
    QList<Poem> poems;
    poems.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Poem p;
        p.id = p.slug = QStringLiteral("p%1").arg(i);
        p.titleSc = pick(2 + int(rng() % 5));
        p.titleTw = p.titleHk = traditional(p.titleSc);
        p.authorSc = pick(2 + int(rng() % 2));
        p.authorTc = traditional(p.authorSc);
        p.dynastySc = p.dynastyTc = QStringLiteral("唐五代");
        const int width = rng() % 2 ? 7 : 5;
        const int lines = 4 + int(rng() % 5);
        QStringList sc;
        QStringList tw;
        for (int l = 0; l < lines; ++l)
            sc.append(pick(width) + QStringLiteral("，") + pick(width) + QStringLiteral("。"));
        for (const QString& line : sc)
            tw.append(traditional(line));
        p.linesSc = sc;
        p.linesTw = p.linesHk = tw;
        poems.append(std::move(p));
    }
    return poems;
}

CharLexicon bundledLexicon() {
    const engine::AssetData data =
        engine::AssetBundle::loadSync(QStringLiteral("assets/data/char_lexicon.json"));
    if (!data.bytes)
        return {};
    return parseLexicon(*data.bytes).lexicon.value_or(CharLexicon{});
}

struct Fixture {
    QList<Poem> poems;
    std::unique_ptr<HomeShellState> state;
};

Fixture& fixture(bool synthetic) {
    static Fixture bundled, large;
    Fixture& f = synthetic ? large : bundled;
    if (!f.state) {
        f.poems = synthetic ? syntheticCorpus(330000, bundledCorpus()) : bundledCorpus();
        f.state = std::make_unique<HomeShellState>();
        f.state->_poems = f.poems;
        f.state->_searchIndex = HomeShellState::_buildSearchIndex(f.poems);
        f.state->_lexicon = bundledLexicon();
        // Built ahead, as the app does on a worker for a large corpus.
        f.state->_latinKeys = std::make_shared<const latin::Index>(
            latin::buildIndex(f.state->_poems, f.state->_lexicon, [](const Poem& p) {
                return latin::EnglishTexts{{}, {}, p.translations.value(QStringLiteral("en"))};
            }));
        f.state->_latinKeysNotes = f.state->notesService().cachedCount();
    }
    return f;
}

const QStringList& queries() {
    // A common character, a two-character phrase, a rare name, a miss; then
    // Latin letters: a title and an author in pinyin, an English word.
    static const QStringList q = {QStringLiteral("月"),       QStringLiteral("明月"),
                                  QStringLiteral("李白"),     QStringLiteral("不存在的词"),
                                  QStringLiteral("jingyesi"), QStringLiteral("li bai"),
                                  QStringLiteral("moon")};
    return q;
}

// Mean wall time per iteration of each case, for the ratios printed at the end.
std::map<std::string, double> g_meanUs;

std::string caseKey(const char* what, int synthetic, int query) {
    char key[64];
    std::snprintf(key, sizeof key, "%s/%d/%d", what, synthetic, query);
    return key;
}

void recordMean(const char* what, const benchmark::State& bs, std::chrono::steady_clock::time_point started) {
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    if (bs.iterations() > 0)
        g_meanUs[caseKey(what, int(bs.range(0)), int(bs.range(1)))] = us / double(bs.iterations());
}

void BM_FilteredPoems(benchmark::State& bs) {
    Fixture& f = fixture(bs.range(0) != 0);
    const QString query = queries().at(bs.range(1));
    HomeShellState& s = *f.state;
    qsizetype hits = 0;
    // The pinyin and English keys are built once, on the first Latin query (BM_LatinKeysBuild).
    s._searchQuery = query;
    s._filteredCache.reset();
    s._filteredPoems();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : bs) {
        s._searchQuery = query;
        s._filteredCache.reset(); // a new query: what a committed keystroke costs
        hits = s._filteredSelection().size();
        benchmark::DoNotOptimize(hits);
    }
    recordMean("filtered", bs, started);
    bs.counters["hits"] = double(hits);
    bs.counters["poems"] = double(f.poems.size());
}

// The floor: the same keys, one substring test each, no filters, scores or order.
void BM_PlainScan(benchmark::State& bs) {
    Fixture& f = fixture(bs.range(0) != 0);
    const QString q = queries().at(bs.range(1)).toLower();
    std::vector<const Poem*> found;
    found.reserve(size_t(f.poems.size()));
    // Latin queries also scan the pinyin and English keys (built outside the timing).
    const latin::Query lq = latin::parseQuery(q);
    static std::map<bool, latin::Index> latinKeys;
    const bool synthetic = bs.range(0) != 0;
    if (lq.latin && !latinKeys.count(synthetic))
        latinKeys[synthetic] = latin::buildIndex(f.poems, f.state->_lexicon, [](const Poem& p) {
            return latin::EnglishTexts{{}, {}, p.translations.value(QStringLiteral("en"))};
        });
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : bs) {
        found.clear();
        for (qsizetype i = 0; i < f.state->_searchIndex.size(); ++i) {
            const SearchKeys e = f.state->_searchIndex.keys(i);
            bool hit = e.titleSc.contains(q) || e.titleTw.contains(q) || e.titleHk.contains(q) ||
                       e.authorSc.contains(q) || e.authorTc.contains(q) || e.linesSc.joined().contains(q) ||
                       e.linesTw.joined().contains(q);
            if (!hit && lq.latin) {
                const latin::Keys& k = latinKeys[synthetic].keys[i];
                hit = k.titlePinyin.contains(lq.compact) || k.authorPinyin.contains(lq.compact) ||
                      k.englishTitle.contains(lq.words) || k.englishAuthor.contains(lq.words) ||
                      k.englishText.contains(lq.words);
            }
            if (hit)
                found.push_back(&f.poems.at(i));
        }
        benchmark::DoNotOptimize(found.data());
    }
    bs.counters["hits"] = double(found.size());
    recordMean("plain", bs, started);
}

// The one-time cost of the pinyin and English keys, paid on the first Latin query.
void BM_LatinKeysBuild(benchmark::State& bs) {
    Fixture& f = fixture(bs.range(0) != 0);
    for (auto _ : bs) {
        const latin::Index keys = latin::buildIndex(f.poems, f.state->_lexicon, [](const Poem& p) {
            return latin::EnglishTexts{{}, {}, p.translations.value(QStringLiteral("en"))};
        });
        benchmark::DoNotOptimize(keys.keys.size());
    }
}

// Every render asks again: an unchanged signature answers from the cache.
void BM_FilteredPoemsCached(benchmark::State& bs) {
    HomeShellState& s = *fixture(bs.range(0) != 0).state;
    s._searchQuery = queries().first();
    s._filteredPoems();
    for (auto _ : bs)
        benchmark::DoNotOptimize(s._filteredSelection().size());
}

void corpusAndQuery(benchmark::internal::Benchmark* b) {
    b->ArgNames({"synthetic", "query"});
    for (int synthetic : {0, 1})
        for (int q = 0; q < int(queries().size()); ++q)
            b->Args({synthetic, q});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FilteredPoems)->Apply(corpusAndQuery);
BENCHMARK(BM_PlainScan)->Apply(corpusAndQuery);
BENCHMARK(BM_LatinKeysBuild)->ArgName("synthetic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredPoemsCached)->ArgName("synthetic")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The library list for a new query against the floor, per corpus and query.
    std::printf("\n");
    for (int synthetic : {0, 1})
        for (int q = 0; q < int(queries().size()); ++q) {
            const std::string filtered = caseKey("filtered", synthetic, q);
            const std::string plain = caseKey("plain", synthetic, q);
            if (!g_meanUs.count(filtered) || !g_meanUs.count(plain))
                continue;
            const double ratio = g_meanUs[filtered] / g_meanUs[plain];
            std::printf("%-9s %-12s list %9.0f us  plain scan %9.0f us  ratio %5.2fx%s\n",
                        synthetic ? "330k" : "bundled", qPrintable(queries().at(q)), g_meanUs[filtered],
                        g_meanUs[plain], ratio,
                        q == 0 && synthetic ? (ratio <= 3 ? "  (goal <= 3x: met)" : "  (goal <= 3x: NOT MET)")
                                            : "");
        }
    return 0;
}
