// One frame of the autoplay battle of mission 1 (seed 1), logic and drawing,
// from frame 1800 on: the scene the web build's measuring script times in
// the browser (bash tools/web.sh measure), here drawn by the desktop
// renderer into memory (SDL's software renderer, as on a machine without a
// GPU). Run by hand: `bench_autoplay_frame_sdl`.

#include "app/GameApp.h"
#include "common/Random.h"
#include "engine/desktop.h"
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
    eng::OffscreenFrame frame(480, 800);
    eng::Director& director = eng::Director::get();
    director.setRenderer(frame.renderer());
    director.stepFrame(1.0f / 60); // textures made on first sight, not in the timed frames
    size_t quads = 0;
    for (auto _ : state) {
        director.stepFrame(1.0f / 60);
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
