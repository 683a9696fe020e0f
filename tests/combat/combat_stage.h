#pragma once
// A battle-like stage for combat tests: a fresh headless engine with the
// game's atlases, mission 1 selected, and a running scene holding one layer
// that plays the battle layer. Shared by the combat, enemy, weapon and pilot
// tests.

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "common/Random.h"
#include "common/scene_graph.h"
#include "enemies/CArmySprite.h"
#include "enemies/CEnemySprite.h"
#include "enemies/CHelicopterSprite.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace test {

/// The wingmen flying with `player`, left to right: its pictures that carry
/// a shadow of their own.
inline std::vector<eng::Sprite*> wingmenOf(CPlayerSprite* player) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* child : player->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && findByFrame(sprite, "Shadow.png"))
            out.push_back(sprite);
    }
    std::sort(out.begin(), out.end(), [](const eng::Sprite* a, const eng::Sprite* b) {
        return a->getPositionX() < b->getPositionX();
    });
    return out;
}

class CombatStage : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    CombatStage() : engine(KORVANTA_ASSET_DIR) {
        for (const char* atlas :
             {"bullet/Bullet.plist", "enemy/NPC_Plane.plist", "effect/Effect.plist",
              "player/Player.plist", "UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist",
              "item/Item.plist", "army/Army.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
        eng::Director::get().setSettings(std::make_unique<eng::Settings>(""));
        CGlobalData& global = CGlobalData::getSingleton();
        global.reloadFromStore();
        global.setLevelID(0);
        global.resetLevelScore();
        CommonUtil::setRandomSeed(1234);
        GameScene::fillTargetTable();
        scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Director::get().runWithScene(scene);
        engine.step(1);
    }

    static CGlobalData& global() { return CGlobalData::getSingleton(); }

    /// Selects mission `number` (1 to 8) for what is created from now on.
    static void setMission(int number) { global().setLevelID(static_cast<unsigned>(number - 1)); }

    CEnemySprite* addEnemy(ENEMY_KINDS kind, int path, eng::Vec2 start,
                           ENEMY_WEAPON weapon = WEAPON_NONE, int z = CEnemySprite::AIRCRAFT_Z) {
        FLY_DATA fly;
        fly.nAttitude = path;
        fly.startPos = start;
        fly.nKind = kind;
        CEnemySprite* enemy = CEnemySprite::createEnemy(kind, fly, weapon);
        if (enemy) {
            keep.emplace_back(enemy);
            layer->addChild(enemy, z);
        }
        return enemy;
    }

    /// A ground unit of `kind` at `start`, on the layer at z 11.
    CArmySprite* addArmy(ARMY_KINDS kind, eng::Vec2 start) {
        LAND_DATA land;
        land.startPos = start;
        land.nKind = kind;
        CArmySprite* army = CArmySprite::createArmy(kind, land);
        if (army) {
            keep.emplace_back(army);
            layer->addChild(army, CArmySprite::ARMY_Z);
        }
        return army;
    }

    /// A helicopter of `kind` starting at `start`, on the layer at z 31.
    CHelicopterSprite* addHeli(ENEMY_KINDS kind, eng::Vec2 start) {
        FLY_DATA fly;
        fly.nAttitude = ATTITUDE_HELICOPTER;
        fly.startPos = start;
        fly.nKind = kind;
        CHelicopterSprite* heli = CHelicopterSprite::createHeli(kind, fly);
        if (heli) {
            keep.emplace_back(heli);
            layer->addChild(heli, CHelicopterSprite::HELI_Z);
        }
        return heli;
    }

    CBullet* addBullet(int owner, BULLET_DATA data, int picture, eng::Vec2 pos) {
        CBullet* bullet = CBullet::createBullet(owner, data, picture);
        if (!bullet)
            return nullptr;
        keep.emplace_back(bullet);
        bullet->setPosition(pos);
        layer->addChild(bullet, owner == TAG_PLAYER_BULLET ? 40 : 30);
        return bullet;
    }

    static BULLET_DATA shot(int kind, float speed, eng::Vec2 dir, int attack, float param = 0) {
        BULLET_DATA d;
        d.nKind = kind;
        d.fSpeed = speed;
        d.direction = dir;
        d.nAttack = attack;
        d.fParam = param;
        return d;
    }

    /// A fighter of `kind`, flown in and under control at `pos`.
    CPlayerSprite* addActivePlayer(PLAYER_KINDS kind = PLAYER_PLANE_01,
                                   eng::Vec2 pos = {240, 160}) {
        CPlayerSprite* player = CPlayerSprite::createPlayer(kind);
        if (!player)
            return nullptr;
        keep.emplace_back(player);
        layer->addChild(player, 42);
        for (int i = 0; i < 120 && player->getCurState() != CPlayerSprite::PLAYER_STATE_ACTIVE; ++i)
            engine.step(1);
        player->setPosition(pos);
        player->setTargetPoint(pos);
        return player;
    }

    /// The layer's children with `tag`, as they are now.
    std::vector<eng::Node*> childrenTagged(int tag) const {
        std::vector<eng::Node*> out;
        for (eng::Node* child : layer->getChildren())
            if (child->getTag() == tag)
                out.push_back(child);
        return out;
    }

    /// Projectiles of `owner` made during the last step (they have not flown yet).
    std::vector<CBullet*> newBullets(int owner) const {
        std::vector<CBullet*> out;
        for (eng::Node* child : layer->getChildren())
            if (child->getTag() == owner && static_cast<CBullet*>(child)->getLifeTime() == 0)
                out.push_back(static_cast<CBullet*>(child));
        return out;
    }

    eng::HeadlessEngine engine;
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    /// Everything a test made stays valid until the test ends, so a test may
    /// look at a node after it removed itself.
    std::vector<eng::RefPtr<eng::Node>> keep;
};

} // namespace test
