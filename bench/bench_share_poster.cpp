// Exporting a share poster (paint at the export pixel ratio + PNG encode),
// each against its floor: a blank image of the same pixel size and format
// written with the export's own writer settings, the PNG encoder alone. Goals: a 3:4 card of 静夜思 within
// 250 ms, the longest poem as a scroll (about 10,000 px high) within 2 s, and
// each within 2× its floor; the "x_floor" counter of the poster rows is that ratio.
#include "app/core/state/share_card.h"
#include "app/core/theme/fonts.h"
#include "app/ui/share/share_poster.h"
#include "engine/asset_bundle.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace velmo;

namespace {

struct Poster {
    PosterContent content;
    QSizeF size;
};

Poster posterFor(const QString& slug) {
    static const QList<Poem> poems = [] {
        const auto data = engine::AssetBundle::loadSync(QStringLiteral("assets/data/poems_corpus.json"));
        return parseCorpus(data.bytes.value_or(QByteArray())).poems.value_or(QList<Poem>());
    }();
    static const CharLexicon lexicon = [] {
        const auto data = engine::AssetBundle::loadSync(QStringLiteral("assets/data/char_lexicon.json"));
        return parseLexicon(data.bytes.value_or(QByteArray())).lexicon.value_or(CharLexicon());
    }();
    ShareCardInputs in;
    const qsizetype i = findPoemByKey(poems, slug);
    in.poem = poems.value(i);
    in.lexicon = lexicon;
    in.showPhonetic = true;
    in.cachedNotes = [](const QString&, const QString&) { return std::optional<PoemNotesResult>(); };
    ShareCardDialogState state(in);
    Poster p;
    p.content = posterContentFor(state, false);
    p.size = standalonePosterSize(p.content, SharePlatformPreset::xiaohongshuWechat);
    return p;
}

// A blank image of the poster's pixel size, in the format the export hands the
// encoder, written with the export's own writer settings: what the poster
// costs over this is painting plus compressing real content.
QImage blankLike(const Poster& p) {
    const QImage painted = renderPoster(p.content, p.size, exportPixelRatio(p.size.height()));
    QImage blank(painted.size(), painted.format());
    blank.fill(Qt::transparent);
    return blank;
}

template <typename F>
double bestOf(int runs, F&& f) {
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = qMin(best,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void exportPoster(benchmark::State& st, const char* slug) {
    const Poster p = posterFor(QString::fromUtf8(slug));
    for (auto _ : st) {
        const PosterPng png = exportPosterPng(p.content, p.size);
        benchmark::DoNotOptimize(png.png.data());
    }
    const QImage blank = blankLike(p);
    // The ratio: export and floor timed in turns, seven of each, median against
    // median, so load that comes and goes on a shared machine hits both alike.
    QList<double> exports, floors;
    for (int i = 0; i < 7; ++i) {
        exports << bestOf(1, [&] { benchmark::DoNotOptimize(exportPosterPng(p.content, p.size).png.data()); });
        floors << bestOf(1, [&] { benchmark::DoNotOptimize(encodePng(blank).data()); });
    }
    std::sort(exports.begin(), exports.end());
    std::sort(floors.begin(), floors.end());
    const double exportMs = exports.at(3), floor = floors.at(3);
    // Where the export's time goes: painting, then encoding what was painted.
    const double ratio = exportPixelRatio(p.size.height());
    const QImage painted = renderPoster(p.content, p.size, ratio);
    st.counters["paint_ms"] = bestOf(3, [&] { benchmark::DoNotOptimize(renderPoster(p.content, p.size, ratio)); });
    st.counters["encode_ms"] = bestOf(3, [&] { benchmark::DoNotOptimize(encodePng(painted).data()); });
    st.counters["px_w"] = blank.width();
    st.counters["px_h"] = blank.height();
    st.counters["export_ms"] = exportMs;
    st.counters["floor_ms"] = floor;
    st.counters["x_floor"] = exportMs / floor;
}

void blankEncode(benchmark::State& st, const char* slug) {
    const QImage blank = blankLike(posterFor(QString::fromUtf8(slug)));
    for (auto _ : st)
        benchmark::DoNotOptimize(encodePng(blank).data());
}

} // namespace

BENCHMARK_CAPTURE(exportPoster, card34_jingyesi, "jingyesi")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(blankEncode, card34_jingyesi, "jingyesi")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(exportPoster, scroll_lisao, "lisao")->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK_CAPTURE(blankEncode, scroll_lisao, "lisao")->Unit(benchmark::kMillisecond)->MinTime(4.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMO_ASSETS_DIR", VELMO_BENCH_ASSETS);
    QApplication app(argc, argv);
    registerVelmoFontFamilies();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
