// One logic frame of a busy battle: a layer of 450 nodes, 400 of them flying
// a repeating move-and-turn, 360 of them looking through the layer's children
// each frame the way projectiles hunt for targets (snapshot, tag, box).
// Target: at most 0.3 ms per frame on one core.

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kChildren = 450;
constexpr int kMoving = 400;
constexpr int kHunting = 360;
constexpr int kTargetTag = 10000;

void BM_EngineLogicFrame(benchmark::State& state) {
    eng::HeadlessEngine engine;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    eng::Director::get().runWithScene(scene);

    // One buffer for every hunter's snapshot, so copying the list allocates nothing.
    std::vector<eng::Node*> snapshot;
    snapshot.reserve(kChildren);
    long hits = 0;

    for (int i = 0; i < kChildren; ++i) {
        eng::Sprite* node = eng::Sprite::create();
        node->setContentSize({24, 24});
        node->setPosition(static_cast<float>(i % 20) * 24, static_cast<float>(i / 20) * 32);
        node->setTag(kTargetTag + (i % 4) * 1000);
        layer->addChild(node, 31);
        if (i < kMoving) {
            float period = 1.0f + static_cast<float>(i % 5) * 0.25f;
            node->runAction(eng::RepeatForever::create(eng::Spawn::create(
                {eng::MoveBy::create(period, {0, -30}), eng::RotateBy::create(period, 90)})));
        }
        if (i < kHunting) {
            node->schedule("hunt", [node, layer, &snapshot, &hits](float) {
                const auto& children = layer->getChildren();
                snapshot.assign(children.begin(), children.end());
                eng::Rect own = node->getBoundingBox();
                for (eng::Node* other : snapshot) {
                    eng::Rect box = other->getBoundingBox();
                    if (other->getTag() == kTargetTag && other != node && box.intersects(own))
                        ++hits;
                }
            });
        }
    }
    engine.step(2); // past the frame that frees the factories' references

    for (auto _ : state)
        engine.step(1);
    benchmark::DoNotOptimize(hits);
    state.counters["hits/frame"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations() + 2));
}
BENCHMARK(BM_EngineLogicFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
