// Choosing another poem in the desktop library, from the state change to a
// painted frame, on the bundled corpus. Goal: under 16 ms (one frame at 60 Hz).
#include "app/core/state/home_shell_state.h"
#include "app/ui/home_shell.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_env.h"

#include <QApplication>
#include <QSignalSpy>
#include <benchmark/benchmark.h>

using namespace velmo;

namespace {

struct Screen {
    test::TempEnv env;
    test::FakePlugins plugins;
    HomeShell shell{VelmoSkin::ricePaper, VelmoAppearanceMode::system, nullptr, nullptr};
    Screen() {
        env.set("VELMO_ASSETS_DIR", QStringLiteral(VELMO_BENCH_ASSETS));
        shell.resize(1440, 919);
        shell.show();
        QSignalSpy loaded(&shell, &HomeShell::loaded);
        shell.start();
        loaded.wait(30000);
        QCoreApplication::processEvents();
    }
    void frame() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        shell.repaint();
    }
};

void selectPoem(benchmark::State& st, bool filtered) {
    Screen sc;
    HomeShellState& s = sc.shell.state();
    if (filtered)
        s._setEraFilter(QStringLiteral("唐五代"));
    sc.frame();
    const int count = int(s._filteredPoems().size());
    int row = 0;
    for (auto _ : st) {
        row = (row + 37) % count; // a different poem every time, near and far in the list
        s.selectLibraryRow(row);
        sc.frame();
    }
    st.counters["poems"] = double(s._poems.size());
}

} // namespace

BENCHMARK_CAPTURE(selectPoem, wholeCorpus, false)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(selectPoem, tangFilter, true)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
