// One frame of the autoplay battle of mission 1 (seed 1), logic and drawing,
// from frame 1800 on: the scene the web build's measuring script times in
// the browser (bash tools/web.sh measure), here drawn as the game window
// draws it without a GPU (see bench/window_frame.h). Run by hand:
// `bench_autoplay_frame_sdl`.

#include "app/GameApp.h"
#include "bench/window_frame.h"
#include "common/Random.h"
#include "engine/headless.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr uint64_t kFirstFrame = 1800;

void BM_AutoplayBattleFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    CommonUtil::setRandomSeed(1);
    eng::HeadlessPlatform platform(kFirstFrame);
    GameApp app(GameApp::Launch{1, 0, true});
    platform.run(app);
    bench::WindowFrame frame;
    if (!frame.renderer()) {
        state.SkipWithError("no software frame");
        return;
    }
    eng::Director& director = eng::Director::get();
    director.setRenderer(frame.renderer());
    // Textures and copies made on first sight, not in the timed frames.
    director.stepFrame(1.0f / 60);
    director.stepFrame(1.0f / 60);
    size_t quads = 0;
    for (auto _ : state) {
        director.stepFrame(1.0f / 60);
        frame.finish();
        quads += director.lastFrame().quads().size();
    }
    state.counters["quads"] =
        static_cast<double>(quads) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    director.reset();
    director.setRenderer(nullptr);
}

} // namespace

BENCHMARK(BM_AutoplayBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

BENCHMARK_MAIN();
