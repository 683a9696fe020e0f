#pragma once
// A headless battle at the fixed 60 frames per second, with a fresh game
// state. Enemies and their fire can be swept off the layer each frame so a
// test of the loop is not decided by who shoots whom.

#include "battle/GameScene.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "common/scene_graph.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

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
        return m_layer;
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

    GameScene* m_layer = nullptr;

private:
    std::unique_ptr<eng::HeadlessEngine> m_engine;
    eng::Texture m_texture{"test-pictures", 128, 128};
};
