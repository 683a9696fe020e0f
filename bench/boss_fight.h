#pragma once
// The real battle at a busy moment: a mission flown by the autoplay pilot
// from its start, headless at the fixed step with a fixed seed (as
// `korvanta --headless --autoplay` flies it), into the boss fight with its
// barrage. What a frame costs there is what a player's frame costs.

#include "app/GameApp.h"
#include "battle/GameScene.h"
#include "common/Random.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "replay/StateHash.h"
#include "state/GlobalData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace bench {

class BossFight {
public:
    /// Mission 1 to 8, the first fighter, the pilot flying; the fight is
    /// joined `intoFight` frames after the boss came.
    BossFight(int mission, long seed, uint64_t intoFight)
        : m_mission(mission), m_seed(seed), m_intoFight(intoFight) {}

    /// Flies the battle again from its start to the moment. False when the
    /// battle never got there (the fighter lost, or no boss came).
    bool start() {
        eng::Director& director = eng::Director::get();
        director.reset();
        director.setSettings(std::make_unique<eng::Settings>(""));
        CGlobalData::getSingleton().reloadFromStore();
        CommonUtil::setRandomSeed(m_seed);
        m_app = std::make_unique<GameApp>(GameApp::Launch{m_mission, 0, true});
        eng::HeadlessPlatform platform(kLongestFlight);
        uint64_t bossFrames = 0;
        platform.setFrameHook([&](uint64_t) {
            director.stopAnimation(); // the flight there is not drawn
            GameScene* battle = findBattle(director.getRunningScene());
            if (battle && battle->getState() == GameScene::LEVEL_STATE_BOSS)
                ++bossFrames;
            return bossFrames < m_intoFight && !(battle && over(*battle));
        });
        platform.run(*m_app);
        director.startAnimation();
        m_battle = findBattle(director.getRunningScene());
        return inFight();
    }

    /// One frame: the logic step and the drawing by the director's renderer
    /// (none headless: the frame's quads are then built all the same).
    void step() {
        eng::Director& director = eng::Director::get();
        director.stepFrame(static_cast<float>(director.getAnimationInterval()));
        if (!director.renderer())
            director.buildFrame();
    }

    /// Still the boss fight on the battle screen: neither side has won yet.
    bool inFight() const {
        return m_battle && findBattle(eng::Director::get().getRunningScene()) == m_battle &&
               m_battle->getState() == GameScene::LEVEL_STATE_BOSS && !over(*m_battle);
    }

    /// Nodes of the battle layer, all the way down.
    size_t nodes() const { return m_battle ? count(m_battle) : 0; }

private:
    /// Five minutes of battle reach every boss.
    static constexpr uint64_t kLongestFlight = 5 * 60 * 60;

    /// The failure panel pauses the battle for good.
    static bool over(const GameScene& battle) {
        return battle.getState() > GameScene::LEVEL_STATE_BOSS || eng::Director::get().isPaused();
    }

    static size_t count(const eng::Node* node) {
        size_t n = 1;
        for (const eng::Node* child : node->getChildren())
            n += count(child);
        return n;
    }

    int m_mission;
    long m_seed;
    uint64_t m_intoFight;
    std::unique_ptr<GameApp> m_app;
    GameScene* m_battle = nullptr;
};

/// Frames timed before the fight is flown again: the fight stays near the
/// moment it was joined at, and a fight that ends sooner is flown again too.
constexpr uint64_t kFightWindow = 600;

/// One frame of `fight` per iteration (set up with the renderer the
/// director draws with). Reports the battle layer's nodes and the frame's
/// quads, averaged over every 60th frame, and how often the fight was flown.
inline void timeFightFrames(benchmark::State& state, BossFight& fight) {
    // The bosses' debug lines would bury the figures; they are still made.
    eng::setLogSink([](const std::string&) {});
    struct RestoreLog {
        ~RestoreLog() { eng::setLogSink({}); }
    } restoreLog;
    if (!fight.start()) {
        state.SkipWithError("the battle never reached the boss fight");
        return;
    }
    uint64_t inWindow = 0, frames = 0, samples = 0, flights = 1;
    double nodes = 0, quads = 0;
    for (auto _ : state) {
        if (inWindow == kFightWindow || !fight.inFight()) {
            state.PauseTiming();
            const bool again = fight.start();
            state.ResumeTiming();
            if (!again) {
                state.SkipWithError("the battle did not reach the boss fight again");
                break;
            }
            inWindow = 0;
            ++flights;
        }
        fight.step();
        ++inWindow;
        if (++frames % 60 == 0) {
            nodes += static_cast<double>(fight.nodes());
            quads += static_cast<double>(eng::Director::get().lastFrame().quads().size());
            ++samples;
        }
    }
    if (samples) {
        state.counters["nodes"] = nodes / static_cast<double>(samples);
        state.counters["quads"] = quads / static_cast<double>(samples);
    }
    state.counters["flights"] = static_cast<double>(flights);
}

} // namespace bench
