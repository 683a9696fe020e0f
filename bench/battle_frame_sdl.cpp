// One frame of the real battle at a boss fight with its barrage, logic and
// drawing, drawn by the desktop renderer into memory (SDL's software
// renderer, as on a machine without a GPU) at the design size. The
// headless counterpart, without the rasterising, is BM_BossFightFrame in
// bench_battle_frame.

#include "bench/boss_fight.h"
#include "engine/desktop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_BossFightFrameDrawn(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::OffscreenFrame frame(480, 800); // outlives the engine, whose reset hands textures back
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    eng::Director& director = eng::Director::get();
    director.setRenderer(frame.renderer()); // the battle's atlases are decoded as it starts
    bench::BossFight fight(static_cast<int>(state.range(0)), 7, 1000);
    bench::timeFightFrames(state, fight);
    director.reset();
    director.setRenderer(nullptr);
}
BENCHMARK(BM_BossFightFrameDrawn)
    ->ArgName("mission")
    ->Arg(2)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::kFightWindow);

} // namespace

BENCHMARK_MAIN();
