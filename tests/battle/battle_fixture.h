#pragma once
// A headless battle at the fixed 60 frames per second, with a fresh game
// state. Enemies and their fire can be swept off the layer each frame so a
// test of the loop is not decided by who shoots whom.

#include "battle/GameScene.h"
#include "battle/battle_nodes.h"
#include "combat/CSuperBomb.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "common/scene_graph.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class BattleTest : public ::testing::Test {
protected:
    /// Frames of the fighter's fly-in, with a frame to spare.
    static constexpr int ENTRY_FRAMES = 68;

    void SetUp() override {
        m_engine = std::make_unique<eng::HeadlessEngine>(KORVANTA_ASSET_DIR);
        CGlobalData& global = CGlobalData::getSingleton();
        global.reloadFromStore();
        CommonUtil::setRandomSeed(1234);
        // The battle's panels use the atlases the menus load before it.
        for (const char* atlas : {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
        // Pictures the tests look at, in case the asset pack lacks them; the
        // pack's own replace them when the battle loads its atlases.
        for (const char* name : {"Cloud_01.png", "Cloud_02.png", "Cloud_03.png", "Cloud_04.png",
                                 "Item_ShieldTaken_01.png", "Item_FireBall_01.png"})
            eng::SpriteFrameCache::get().addFrame(
                name, eng::SpriteFrame::create(&m_texture, {0, 0, 64, 48}, false, {}, {64, 48}));
    }

    void TearDown() override {
        m_layer = nullptr;
        m_battle.reset();
        m_seenBombs.clear();
        m_engine.reset();
    }

    CGlobalData& global() { return CGlobalData::getSingleton(); }
    eng::HeadlessEngine& engine() { return *m_engine; }

    /// Starts the battle of mission `level` (1 to 8) with fighter kind 0.
    GameScene* startBattle(int level = 1) {
        global().setSelectedPlayerID(0);
        global().setLevelID(static_cast<unsigned>(level - 1));
        eng::Scene* scene = GameScene::createScene();
        eng::Director::get().runWithScene(scene);
        for (eng::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child))
                m_layer = layer;
        m_battle = m_layer;
        m_seenBombs.clear();
        m_nBombsLaunched = 0;
        return m_layer;
    }

    /// Starts the battle of mission 1, 2, 3, 5, 6 or 7 and answers in `fly`
    /// and `land` the scripts it drew at its set-up: drawn again here from the
    /// same state of the random generator, their draws being the set-up's first.
    GameScene* startBattleWithScripts(int level, std::vector<FLY_DATA>& fly,
                                      std::vector<LAND_DATA>& land) {
        const uint64_t before = CommonUtil::getRandomState();
        fly = global().getLevelPlaneData(level);
        land = global().getLevelLandData(level);
        CommonUtil::setRandomState(before);
        return startBattle(level);
    }

    /// Removes every enemy and enemy projectile from the layer.
    void sweepEnemies() {
        const std::vector<eng::Node*> children = m_layer->getChildren();
        for (eng::Node* child : children) {
            const int tag = child->getTag();
            if (tag == TAG_ENEMY_PLANE || tag == TAG_ENEMY_BULLET || tag == TAG_HELICOPTER ||
                tag == TAG_ARMY || tag == TAG_BOSS || tag == TAG_DRONE)
                child->removeFromParent(true);
        }
    }

    /// The battle layer's children with `tag`, as they are now.
    std::vector<eng::Node*> childrenTagged(int tag) const {
        std::vector<eng::Node*> out;
        for (eng::Node* child : m_layer->getChildren())
            if (child->getTag() == tag)
                out.push_back(child);
        return out;
    }

    /// Steps one frame at a time; `sweep` keeps the sky empty; `each` runs after every frame.
    void step(int frames, bool sweep = false, const std::function<void()>& each = {}) {
        for (int i = 0; i < frames; ++i) {
            m_engine->step(1);
            noteBombs();
            if (sweep)
                sweepEnemies();
            if (each)
                each();
        }
    }

    /// Steps until the current fighter is under the player's control.
    void waitForActiveFighter() {
        for (int i = 0; i < ENTRY_FRAMES * 2; ++i) {
            CPlayerSprite* p = m_layer->getPlayer();
            if (p && p->getCurState() == CPlayerSprite::PLAYER_STATE_ACTIVE)
                return;
            step(1, true);
        }
        FAIL() << "the fighter never became active";
    }

    static bool showsFrame(const eng::Node* node, const char* name) {
        return test::showsFrame(node, name);
    }
    static eng::Node* findNode(eng::Node* root, const std::function<bool(eng::Node*)>& match) {
        return test::findNode(root, match);
    }

    /// The battle layer's node (a button: `item`) showing `frame`, whose %s
    /// stands for the language prefix; null when none does.
    eng::Node* node(const char* frame) const {
        return test::findByFrame(m_layer, test::langFrame(frame));
    }
    eng::MenuItem* item(const char* frame) const {
        return test::findByFrame<eng::MenuItem>(m_layer, test::langFrame(frame));
    }

    /// The heads-up bar drawn on the picture `frame`: the health bar lies on
    /// "GameBG.png", the charge bar on the bomb button "SupperBomb.png".
    eng::ProgressBar* barOn(const char* frame) const {
        return static_cast<eng::ProgressBar*>(findNode(m_layer, [frame](eng::Node* n) {
            return dynamic_cast<eng::ProgressBar*>(n) && n->getParent() &&
                   showsFrame(n->getParent(), frame);
        }));
    }

    /// The fighter now in the layer, found by its tag.
    CPlayerSprite* fighter() const {
        return static_cast<CPlayerSprite*>(m_layer->getChildByTag(TAG_PLAYER));
    }

    std::vector<eng::Sprite*> mapTiles() const { return test::mapTiles(m_layer); }
    std::vector<eng::Sprite*> lowClouds() const { return test::clouds(m_layer, false); }
    std::vector<eng::Sprite*> highClouds() const { return test::clouds(m_layer, true); }

    /// The counters on the heads-up strip, from left to right: score, rockets, lives.
    eng::NumberLabel* scoreLabel() const { return hudCounter(0); }
    eng::NumberLabel* rocketLabel() const { return hudCounter(1); }
    eng::NumberLabel* lifeLabel() const { return hudCounter(2); }
    /// The held-item slot of the heads-up strip when it shows `frame`, else null.
    eng::Sprite* holdItemIcon(const char* frame) const {
        return test::findByFrame<eng::Sprite>(node("GameBG.png"), frame);
    }

    /// Super bombs that have appeared in the layer since the battle began,
    /// noted after every step.
    int bombsLaunched() const { return m_nBombsLaunched; }

    GameScene* m_layer = nullptr;

private:
    eng::NumberLabel* hudCounter(size_t i) const {
        const std::vector<eng::NumberLabel*> labels = test::countersLeftToRight(node("GameBG.png"));
        return i < labels.size() ? labels[i] : nullptr;
    }
    void noteBombs() {
        GameScene* battle = m_battle.get(); // gone once a test leaves the battle
        if (!battle)
            return;
        for (eng::Node* child : battle->getChildren()) {
            auto* bomb = dynamic_cast<CSuperBomb*>(child);
            if (!bomb)
                continue;
            // A bomb that has gone reads empty, so a new one at its address counts.
            const bool seen = std::any_of(m_seenBombs.begin(), m_seenBombs.end(),
                                          [bomb](const auto& ref) { return ref.get() == bomb; });
            if (!seen) {
                m_seenBombs.emplace_back(bomb);
                ++m_nBombsLaunched;
            }
        }
    }

    eng::WeakRef<GameScene> m_battle;
    std::vector<eng::WeakRef<CSuperBomb>> m_seenBombs;
    int m_nBombsLaunched = 0;

    std::unique_ptr<eng::HeadlessEngine> m_engine;
    eng::Texture m_texture{"test-pictures", 128, 128};
};
