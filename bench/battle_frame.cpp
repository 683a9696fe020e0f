// The cost of the battle's logic: one frame of a boss fight, the hit tests
// of many projectiles, a super bomb clearing a crowded layer, and a whole
// mission flown headless by the autoplay pilot, against real time.

#include "battle/AutoPilot.h"
#include "battle/GameScene.h"
#include "bench/boss_fight.h"
#include "combat/CBullet.h"
#include "combat/CSuperBomb.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/CEnemySprite.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

void loadAtlases() {
    for (const char* atlas : {"bullet/Bullet.plist", "enemy/NPC_Plane.plist", "effect/Effect.plist",
                              "player/Player.plist", "UI/UI.plist", "UI/UI_2.plist",
                              "UI/UI_3.plist", "item/Item.plist", "cloud/Cloud.plist"})
        eng::SpriteFrameCache::get().addFramesFromFile(atlas);
}

void freshState(long seed) {
    eng::Director::get().setSettings(std::make_unique<eng::Settings>(""));
    CGlobalData& global = CGlobalData::getSingleton();
    global.reloadFromStore();
    CommonUtil::setRandomSeed(seed);
    global.setLevelID(0);
    global.setSelectedPlayerID(0);
    global.resetLevelScore();
    GameScene::fillTargetTable(); // the battle layer's set-up, for the plain layers below
}

BULLET_DATA still(int kind, eng::Vec2 dir) {
    BULLET_DATA d;
    d.nKind = kind;
    d.fSpeed = 0; // stays put, so every frame is as busy as the first
    d.direction = dir;
    d.nAttack = 10;
    return d;
}

// A running scene of one plain layer standing in for the battle layer, with
// mission 1 chosen and the game state fresh.
eng::Layer* plainBattleLayer(eng::HeadlessEngine& engine) {
    loadAtlases();
    freshState(1);
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    eng::Director::get().runWithScene(scene);
    engine.step(1);
    return layer;
}

// 40 aircraft that hold still in eight rows of five, y 420 to 700.
void addAircraftBlock(eng::Layer* layer) {
    for (int i = 0; i < 40; ++i) {
        FLY_DATA fly;
        fly.nAttitude = ATTITUDE_NONE;
        fly.startPos = {30.0f + 100.0f * (i % 5), 420.0f + 40.0f * (i / 5)};
        fly.nKind = i % 4;
        if (CEnemySprite* e =
                CEnemySprite::createEnemy(static_cast<ENEMY_KINDS>(i % 4), fly, WEAPON_NONE))
            layer->addChild(e, 31);
    }
}

// One frame of the real battle at a boss fight with its barrage (mission 2,
// 1000 frames after its boss came; mission 7, whose boss brings its drones):
// every projectile moves and hits, enemies fire, the map scrolls, the
// heads-up display counts, and the frame's quads are built.
void BM_BossFightFrame(benchmark::State& state) {
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    bench::BossFight fight(static_cast<int>(state.range(0)), 7, 1000);
    bench::timeFightFrames(state, fight);
}
BENCHMARK(BM_BossFightFrame)->ArgName("mission")->Arg(2)->Arg(7)->Unit(benchmark::kMicrosecond);

// N projectiles over 40 aircraft and the fighter: three quarters of them
// the fighter's, in rows below the aircraft, a quarter the enemies', in rows
// beside the fighter. Nothing moves and nothing overlaps, so every frame does
// the same hit tests and none of them hits.
void BM_ProjectileHits(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    eng::Layer* layer = plainBattleLayer(engine);
    // The fighter first: it fires while it flies in, and those shots must be
    // gone before the targets arrive.
    CPlayerSprite* player = CPlayerSprite::createPlayer(PLAYER_PLANE_01);
    layer->addChild(player, 42);
    engine.step(70); // flown in
    player->setPosition(60, 80);
    player->unscheduleAll(); // holds its place and adds no shots
    for (eng::Node* shot : std::vector<eng::Node*>(layer->getChildren()))
        if (shot->getTag() == TAG_PLAYER_BULLET)
            shot->removeFromParent(true);

    addAircraftBlock(layer);
    const int enemyShots = count / 4;
    for (int i = 0; i < count; ++i) {
        const bool mine = i >= enemyShots;
        const int n = mine ? i - enemyShots : i;
        // Player shots fill x 10..470, y 200..330; enemy shots x 306..470, y 20..150.
        const eng::Vec2 at = mine ? eng::Vec2{10.0f + 4.0f * static_cast<float>(n % 116),
                                              200.0f + 13.0f * static_cast<float>(n / 116)}
                                  : eng::Vec2{306.0f + 4.0f * static_cast<float>(n % 41),
                                              20.0f + 13.0f * static_cast<float>(n / 41)};
        CBullet* b =
            mine ? CBullet::createBullet(TAG_PLAYER_BULLET, still(BULLET_01, {0, 1}), BULLET_01)
                 : CBullet::createBullet(TAG_ENEMY_BULLET, still(BULLET_03, {0, -1}), BULLET_04);
        if (b) {
            b->setPosition(at);
            layer->addChild(b, mine ? 40 : 30);
        }
    }

    engine.step(1);
    const size_t before = layer->getChildren().size();
    for (auto _ : state)
        engine.step(1);
    if (layer->getChildren().size() != before)
        state.SkipWithError("a projectile hit or left: the frames differ");
    state.counters["children"] = static_cast<double>(before);
    state.SetLabel("target: 1600 at most 10x the 200 case and 0.5 ms");
}
BENCHMARK(BM_ProjectileHits)->Arg(200)->Arg(800)->Arg(1600)->Unit(benchmark::kMicrosecond);

// One super bomb on N aircraft: from its drop until the last of them has
// exploded and left the layer (with its badges, shadow and schedules) and
// the bomb itself is gone, about 80 frames. Every aircraft dies, so the
// frames grow with N; the time per aircraft stays flat when removing one
// costs the same however many nodes the layer and the scheduler hold.
void BM_SuperBomb(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
    eng::setLogSink([](const std::string&) {});
    double frames = 0, nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::Layer* layer = plainBattleLayer(engine);
        for (int i = 0; i < count; ++i) {
            FLY_DATA fly;
            fly.nAttitude = ATTITUDE_NONE;
            // A grid over the open screen, below the heads-up band.
            fly.startPos = {12.0f + 12.0f * static_cast<float>(i % 38),
                            100.0f + 600.0f * static_cast<float>(i / 38) /
                                         static_cast<float>(count / 38 + 1)};
            fly.nKind = i % 4;
            if (CEnemySprite* e =
                    CEnemySprite::createEnemy(static_cast<ENEMY_KINDS>(i % 4), fly, WEAPON_NONE))
                layer->addChild(e, 31);
        }
        engine.step(1);
        nodes += static_cast<double>(layer->getChildren().size());
        state.ResumeTiming();

        layer->addChild(CSuperBomb::createSuperBomb(), CSuperBomb::BOMB_Z);
        int n = 0;
        for (; n < 600 && !layer->getChildren().empty(); ++n)
            engine.step(1);
        frames += n;
        if (!layer->getChildren().empty()) {
            state.SkipWithError("the layer did not clear");
            break;
        }
    }
    eng::setLogSink({});
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["nodes"] = nodes / runs;
    // Seconds per aircraft: flat as N grows when the work is linear.
    state.counters["per_aircraft"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("target: per_aircraft flat from 250 to 2000");
}
BENCHMARK(BM_SuperBomb)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Mission 1 from start to end (or 200 s of battle time) with the pilot.
void BM_HeadlessMission(benchmark::State& state) {
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        loadAtlases();
        freshState(2024);
        eng::Scene* scene = GameScene::createScene();
        eng::Director::get().runWithScene(scene);
        auto* battle = static_cast<GameScene*>(scene->getChildren().front());
        CAutoPilot pilot(battle);
        auto start = std::chrono::steady_clock::now();
        int n = 0;
        for (; n < 60 * 200 && !pilot.isMissionOver(); ++n) {
            engine.step(1);
            pilot.update();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += n;
    }
    // Game seconds flown per wall-clock second: at least 1500 is the target.
    state.counters["times_real_time"] = frames / 60.0 / seconds;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessMission)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
