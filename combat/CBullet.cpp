/*
 * Builds projectiles and runs each one's life from firing to removal. The picture kind picks the
 * builder and so the look, while the behaviour kind in m_data steers the motion. Once scheduled, a
 * projectile updates itself: it moves, tests for hits, spins and then ages. The state drives all
 * of this: a hit or leaving the screen only marks the projectile, and the following update takes
 * it out of the layer. A shot-down rocket first passes through an exploding state, in which it
 * neither moves nor hits.
 */
#include "combat/CBullet.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "state/GlobalData.h"

#include <cstdio>

namespace {

constexpr float kFrameDelay = 0.1f;     // seconds per frame of a projectile's loop
constexpr float kExplodeDelay = 0.066f; // seconds per frame of a rocket's explosion
constexpr float kGrowTime = 2.0f;       // enemy rockets and thunder balls grow to full size

// "Bullet_01.png" for picture kind 0: the plain pictures are numbered from 1.
std::string plainFrameName(int picture) {
    char name[32];
    std::snprintf(name, sizeof name, "Bullet_%02d.png", picture + 1);
    return name;
}

// The first frame of an animated kind's series, "Bullet05_01.png" for kind 4.
std::string seriesFrameName(int picture, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Bullet%02d_%02d.png", picture + 1, n);
    return name;
}

} // namespace

CBullet* CBullet::createBullet(int ownerTag, BULLET_DATA data, int picture) {
    auto* bullet = new CBullet();
    if (!bullet->init()) {
        delete bullet;
        return nullptr;
    }
    // Data and owner tag must be set before the builders run: they take the starting rotation from
    // the direction, and the rocket builder branches on the tag.
    bullet->m_data = data;
    bullet->setTag(ownerTag);
    bullet->m_nLevel = CGlobalData::getSingleton().getCurLevelData().nLevel;
    switch (picture) {
    case BULLET_FIRE_BALL:
        bullet->createFireBall(picture);
        break;
    case BULLET_TRACK_ROCKET:
        bullet->createTrackRocket(picture);
        break;
    case BULLET_SUPER_GUN:
        bullet->createSuperGun(picture);
        break;
    case BULLET_LASER:
        bullet->createLaser(picture);
        break;
    case BULLET_THUNDER_BALL:
        bullet->createThunderBall(picture);
        break;
    case BULLET_SIN_RIGHT:
    case BULLET_SIN_LEFT:
        bullet->createSinBall(picture);
        break;
    case BULLET_CRESCENT_RIGHT:
    case BULLET_CRESCENT_LEFT:
        bullet->createCrescentBullet(picture);
        break;
    default:
        bullet->createSprite(picture);
        break;
    }
    // Not yet autoreleased here, so a plain delete is right. Callers must expect null.
    if (!bullet->getSpriteFrame()) {
        eng::logOnce("CBullet: no picture for projectile kind %d", picture);
        delete bullet;
        return nullptr;
    }
    bullet->m_nState = BULLET_STATE_FLYING;
    bullet->schedule("bulletUpdate", [bullet](float dt) { bullet->bulletUpdate(dt); });
    bullet->autorelease();
    return bullet;
}

void CBullet::onEnter() {
    eng::Sprite::onEnter();
    // The caller has to place the projectile before adding it, since moveLogic swings weaving
    // kinds around this x.
    m_startPos = getPosition();
}

void CBullet::buildPlain(int picture, float rotation) {
    m_winSize = eng::Director::get().getVisibleSize();
    setSpriteFrame(plainFrameName(picture));
    setAnchorPoint({0.5f, 0.5f});
    setRotation(rotation);
    m_nState = BULLET_STATE_FLYING;
}

void CBullet::buildAnimated(int picture, float rotation) {
    m_winSize = eng::Director::get().getVisibleSize();
    setSpriteFrame(seriesFrameName(picture, 1));
    setAnchorPoint({0.5f, 0.5f});
    setRotation(rotation);
    char format[32];
    // The doubled percent sign survives this pass, so kind 4 yields "Bullet05_%02d.png" for the
    // animation to number.
    std::snprintf(format, sizeof format, "Bullet%02d_%%02d.png", picture + 1);
    eng::Animation* loop = eng::Animation::createFromFormat(format, 1, 32, kFrameDelay);
    if (!loop->frames().empty())
        runAction(eng::RepeatForever::create(eng::Animate::create(loop)));
    m_nState = BULLET_STATE_FLYING;
}

void CBullet::createSprite(int picture) {
    buildPlain(picture, headingOf(m_data.direction));
}

void CBullet::createFireBall(int picture) {
    buildAnimated(picture, 0);
}

void CBullet::createTrackRocket(int picture) {
    if (getTag() != TAG_ENEMY_BULLET) {
        buildAnimated(picture, 0);
        return;
    }
    // The rotation is more than looks: steerRocket turns onward from it. A rocket fired straight
    // down, (0, -1), starts at 180.
    buildAnimated(picture, headingOf(m_data.direction));
    setScale(0.5f);
    runAction(eng::ScaleTo::create(kGrowTime, 1.0f));
    // The explosion of a shot-down rocket plays on this child.
    m_pEffectSprite = eng::Sprite::create();
    // The size is that of the picture set by buildAnimated, so the child can be centred only after
    // that call.
    eng::Size size = getContentSize();
    m_pEffectSprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(m_pEffectSprite);
}

void CBullet::createSuperGun(int picture) {
    buildAnimated(picture, 0);
}

void CBullet::createLaser(int picture) {
    buildAnimated(picture, headingOf(m_data.direction));
}

void CBullet::createThunderBall(int picture) {
    // Homing turns from this rotation and rewrites the direction from it, so with a target the
    // ball first heads nearly straight down, whatever direction it was fired in.
    buildAnimated(picture, 180);
    setScale(0.3f);
    runAction(eng::ScaleTo::create(kGrowTime, 1.0f));
}

void CBullet::createSinBall(int picture) {
    m_winSize = eng::Director::get().getVisibleSize();
    setSpriteFrame(seriesFrameName(BULLET_SIN_RIGHT, 1));
    setAnchorPoint({0.5f, 0.5f});
    setRotation(0);
    (void)picture; // both weaving kinds share one picture
    m_nState = BULLET_STATE_FLYING;
}

void CBullet::createCrescentBullet(int picture) {
    m_winSize = eng::Director::get().getVisibleSize();
    setSpriteFrame(seriesFrameName(BULLET_CRESCENT_RIGHT, 1));
    setAnchorPoint({0.5f, 0.5f});
    setRotation(CommonUtil::getRandom() * 360.0f);
    (void)picture; // both crescent kinds share one picture
    m_nState = BULLET_STATE_FLYING;
}

void CBullet::bulletUpdate(float dt) {
    switch (m_nState) {
    case BULLET_STATE_FLYING: {
        eng::Vec2 p = getPosition();
        eng::Size size = getContentSize();
        // With a height of 800 and a picture 20 high, the upper limit is 800 - 75 + 20 = 745.
        if (p.y < -size.height || p.y > (m_winSize.height - TOP_BAND) + size.height ||
            p.x < -size.width || p.x > m_winSize.width + size.width)
            m_nState = BULLET_STATE_REMOVE;
        moveLogic(dt);
        break;
    }
    case BULLET_STATE_REMOVE:
        unschedule("bulletUpdate");
        removeFromParent(true);
        // Nothing may touch the members after removal, which can free this object.
        return;
    default:
        break;
    }

    fighterLogic();

    switch (m_data.nKind) {
    case BULLET_03:
    case BULLET_04:
    case BULLET_SIN_RIGHT:
    case BULLET_SIN_LEFT:
        setRotation(getRotation() + 360.0f * dt);
        break;
    case BULLET_CRESCENT_RIGHT:
    case BULLET_CRESCENT_LEFT:
        setRotation(getRotation() + 1080.0f * dt);
        break;
    default:
        break;
    }
    // Age grows after the move, so a weaving shot's first step has a swing of zero.
    m_fLifeTime += dt;
}

void CBullet::underAttack(int damage) {
    if (m_nState >= BULLET_STATE_EXPLODING)
        return;
    m_nHP -= damage;
    // Zero still flies: from 30 points, three hits of 10 leave the rocket intact and a fourth
    // destroys it.
    if (m_nHP >= 0)
        return;
    m_nHP = 0;
    m_nState = BULLET_STATE_EXPLODING;
    // A running picture loop would overwrite the wreck picture set next.
    stopAllActions();
    setSpriteFrame(std::string("Bullet06_EX.png"));
    runEffect();
}

void CBullet::runEffect() {
    eng::Animation* boom =
        eng::Animation::createFromFormat("Explode01_%02d.png", 1, 32, kExplodeDelay);
    boom->setRestoreOriginalFrame(true);
    auto* done = eng::CallFunc::create([this] { removeSelf(); });
    // The child comes with the enemy rocket picture, but being shootable depends on the behaviour
    // kind. A tracker with another picture skips the explosion and is just marked for removal.
    if (!m_pEffectSprite) {
        runAction(done);
        return;
    }
    m_pEffectSprite->stopAllActions();
    m_pEffectSprite->runAction(eng::Sequence::create({eng::Animate::create(boom), done}));
}
