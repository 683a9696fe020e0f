// The start-up check of the asset pack the build makes: every picture decoded
// a row at a time, every atlas read. It runs before the first screen, so its
// time is added to every start.

#include "app/AssetPack.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AssetPackCheck(benchmark::State& state) {
    for (auto _ : state) {
        std::string problem = findAssetPackProblem(KORVANTA_ASSET_DIR);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
}
BENCHMARK(BM_AssetPackCheck)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
