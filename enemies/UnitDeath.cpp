/*
 * Leaves the traces of a destroyed unit through three independent helpers that keep no state of
 * their own. Badges and pickup add nothing without a layer, while the explosion needs a valid
 * effect sprite and reports its end through a call-back.
 */
#include "enemies/UnitDeath.h"

#include "battle/CAssess.h"
#include "combat/CItemSprite.h"
#include "combat/ItemKinds.h"
#include "common/Random.h"
#include "state/GlobalData.h"

namespace {

constexpr int kMaxFrames = 32;
constexpr float kDropChance = 0.6f;

} // namespace

namespace UnitDeath {

void showBadges(eng::Node* layer, eng::Vec2 pos, int highKind, float halfHeight, int z) {
    if (!layer)
        return;
    ASSESS_DATA low{CommonUtil::getRandom() < 0.5f ? 0 : 1, pos};
    ASSESS_DATA high{highKind, {pos.x, pos.y + halfHeight}};
    if (CAssess* badge = CAssess::createAssess(low))
        layer->addChild(badge, z);
    if (CAssess* badge = CAssess::createAssess(high))
        layer->addChild(badge, z);
}

void runExplosion(eng::Sprite* effect, const char* format, float frameDelay,
                  std::function<void()> done) {
    eng::Animation* boom = eng::Animation::createFromFormat(format, 1, kMaxFrames, frameDelay);
    // Built before the frames are checked because both ways out run it: alone when there are none,
    // otherwise after the last frame.
    auto* call = eng::CallFunc::create(std::move(done));
    if (!boom || boom->frames().empty()) {
        effect->runAction(call);
        return;
    }
    boom->setRestoreOriginalFrame(true);
    effect->runAction(eng::Sequence::create({eng::Animate::create(boom), call}));
}

void dropPickup(eng::Node* layer, eng::Vec2 pos, int z) {
    CGlobalData& global = CGlobalData::getSingleton();
    // At most one pickup per six seconds of battle time.
    if (!global.isDropItem() || CommonUtil::getRandom() >= kDropChance)
        return;
    // Recorded before the layer and the item are checked, so a won roll uses up the wait even if
    // nothing is added.
    global.recordDropTime();
    if (!layer)
        return;
    if (auto* item = CItemSprite::createItem(ITEM_NONE)) {
        item->setPosition(pos);
        layer->addChild(item, z);
    }
}

} // namespace UnitDeath
