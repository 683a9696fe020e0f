#include "combat/CSuperBomb.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetTable.h"
#include "common/Random.h"
#include "state/GlobalData.h"

#include <vector>

namespace {

constexpr int MAX_FRAMES = 32;
constexpr int ENDLESS_LEVEL = 8;
constexpr float FRAME_TIME = 0.1f; // seconds per explosion frame
constexpr float SIDE_BLAST_OFFSET = 50.0f;
constexpr float SIDE_BLAST_SCALE = 2.0f;
constexpr float HALO_START_SCALE = 0.2f;
constexpr float HALO_END_SCALE = 5.0f;

/// A sprite of `frame`, or an empty one (after a log line) when the atlas lacks it.
eng::Sprite* pictureOrEmpty(const char* frame) {
    if (eng::SpriteFrame* f = eng::SpriteFrameCache::get().getFrame(frame))
        return eng::Sprite::createWithSpriteFrame(f);
    eng::logOnce("bomb: no frame \"%s\"", frame);
    return eng::Sprite::create();
}

eng::Action* blast(const char* format) {
    eng::Animation* frames = eng::Animation::createFromFormat(format, 1, MAX_FRAMES, FRAME_TIME);
    frames->setRestoreOriginalFrame(true);
    return eng::Animate::create(frames);
}

} // namespace

CSuperBomb* CSuperBomb::createSuperBomb() {
    auto* bomb = new CSuperBomb();
    if (!bomb->init() || !bomb->createSprite()) {
        delete bomb;
        return nullptr;
    }
    bomb->autorelease();
    return bomb;
}

bool CSuperBomb::createSprite() {
    m_winSize = eng::Director::get().getVisibleSize();
    m_pBomb = pictureOrEmpty("Bomb01.png");
    addChild(m_pBomb);
    m_pExplodeCenter = eng::Sprite::create();
    addChild(m_pExplodeCenter);
    m_pExplodeRight = eng::Sprite::create();
    m_pExplodeRight->setPosition(SIDE_BLAST_OFFSET, SIDE_BLAST_OFFSET);
    m_pExplodeRight->setScale(SIDE_BLAST_SCALE);
    addChild(m_pExplodeRight);
    m_pExplodeLeft = eng::Sprite::create();
    m_pExplodeLeft->setPosition(-SIDE_BLAST_OFFSET, SIDE_BLAST_OFFSET);
    m_pExplodeLeft->setScale(SIDE_BLAST_SCALE);
    addChild(m_pExplodeLeft);
    m_pHalo = pictureOrEmpty("Halo01_01.png");
    m_pHalo->setScale(HALO_START_SCALE);
    addChild(m_pHalo);
    return true;
}

void CSuperBomb::onEnter() {
    eng::Node::onEnter();
    // The explosion point lies in the middle three quarters of the screen on
    // both axes; the bomb climbs to it from half a screen below the bottom.
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    const float x = CommonUtil::getRandom() * w * 0.75f + w * 0.125f;
    setPosition(x, -0.5f * h);
    const float targetY = CommonUtil::getRandom() * h * 0.75f + h * 0.125f;
    runAction(eng::Sequence::create({eng::MoveTo::create(RISE_TIME, {x, targetY}),
                                     eng::CallFunc::create([this] { runExplode(); })}));
}

void CSuperBomb::onExit() {
    eng::Node::onExit();
}

void CSuperBomb::runExplode() {
    m_pBomb->setVisible(false);
    m_pExplodeCenter->runAction(blast("Explode03_%02d.png"));
    m_pExplodeRight->runAction(blast("Explode01_%02d.png"));
    m_pExplodeLeft->runAction(blast("Explode01_%02d.png"));
    // The bomb goes when the halo has grown, cutting short longer explosions.
    m_pHalo->runAction(eng::Sequence::create({eng::ScaleTo::create(HALO_TIME, HALO_END_SCALE),
                                              eng::CallFunc::create([this] { removeSelf(); })}));
    if (eng::Node* layer = getParent())
        damageLayer(layer);
}

void CSuperBomb::damageLayer(eng::Node* layer) {
    const int level = CGlobalData::getSingleton().getCurLevelData().nLevel;
    const TARGET_TABLE& table = TARGET_TABLE::get();
    // Mission 1's boss (a wave of commandos) and the endless mission's
    // bosses are out of the bomb's reach.
    const TARGET_CALLS* boss = level != ENDLESS_LEVEL ? table.forChild(TAG_BOSS, level) : nullptr;
    const eng::Rect at = getBoundingBox(); // no content: the explosion point
    // A copy: dying enemies add explosions, badges and pickups to the layer.
    // Every target is damaged in the layer's child order, as the drops and
    // scores of dying enemies draw on the random generator in that order.
    const std::vector<eng::Node*> children = layer->getChildren();
    for (eng::Node* child : children) {
        const int tag = child->getTag();
        switch (tag) {
        case TAG_ENEMY_PLANE:
        case TAG_ARMY:
        case TAG_HELICOPTER:
            // No isCheck: their underAttack ignores damage they cannot take.
            if (const TARGET_CALLS* calls = table.forTag(tag))
                calls->underAttack(child, BOMB_DAMAGE);
            break;
        case TAG_ENEMY_BULLET:
            // Gone on its next update, without an explosion.
            static_cast<CBullet*>(child)->removeSelf();
            break;
        case TAG_BOSS:
            // The explosion point must lie on the boss's hit rectangle.
            if (boss && boss->isCheck(child) && at.intersects(boss->getCurBoundbox(child)))
                boss->underAttack(child, BOMB_DAMAGE);
            break;
        case TAG_DRONE:
            // The last mission's drones take the blast wherever they are.
            if (level == 7 && table.drone.known() && table.drone.isCheck(child))
                table.drone.underAttack(child, BOMB_DAMAGE);
            break;
        default:
            break;
        }
    }
}

void CSuperBomb::removeSelf() {
    removeFromParent(true);
}
