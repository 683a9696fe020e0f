// One frame of the real battle at a boss fight with its barrage, logic and
// drawing, drawn as the game window draws it without a GPU (see
// bench/window_frame.h). The headless counterpart, without the drawing, is
// BM_BossFightFrame in bench_battle_frame.

#include "bench/boss_fight.h"
#include "bench/window_frame.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BossFightFrameDrawn(benchmark::State& state) {
    bench::WindowFrame frame; // outlives the engine, whose reset hands textures back
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    if (!frame.renderer()) {
        state.SkipWithError("no software frame");
        return;
    }
    frame.renderer()->setOwnBlends(state.range(1) != 0);
    eng::Director& director = eng::Director::get();
    director.setRenderer(frame.renderer()); // the battle's atlases are decoded as it starts
    bench::BossFight fight(static_cast<int>(state.range(0)), 7, 1000);
    bench::timeFightFrames(state, fight);
    frame.finish();
    director.reset();
    director.setRenderer(nullptr);
}
BENCHMARK(BM_BossFightFrameDrawn)
    ->ArgNames({"mission", "own_blends"})
    ->ArgsProduct({{2, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::kFightWindow);

} // namespace

BENCHMARK_MAIN();
