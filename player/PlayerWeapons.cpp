// The fighter's weapons: the main gun's burst cycle and its patterns by
// fighter kind and power level, the muzzle flash, and the volleys of the
// timed item weapons (fired from itemUpdate). Every projectile is the
// fighter's own (TAG_PLAYER_BULLET) and goes into the battle layer at z 40.
// In the pattern tables w and h are the projectile picture's own size, so the
// offsets follow the picture.

#include "player/CPlayerSprite.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "common/GameMath.h"
#include "state/GlobalData.h"

#include <cmath>

namespace {

constexpr float kBurstFire = 0.28f;  // seconds of the burst that fire
constexpr float kBurstCycle = 0.42f; // seconds of a whole burst with its pause
constexpr float kVolleyGap = 0.07f;  // seconds between volleys within a burst
constexpr float kFlashDelay = 0.015f;

enum class Aim {
    Up,     // straight up
    Fixed,  // the row's own direction
    Sweep,  // fighter kind 4's swinging direction d
    Mirror, // d mirrored
};

struct SHOT {
    float fx, fy; // offset in projectile widths and heights
    Aim aim;
    eng::Vec2 dir; // Fixed: made unit length when fired
};

struct PATTERN {
    const SHOT* shots;
    int count;
};

// Fighter kind 0: a widening straight fan of pairs.
constexpr SHOT kStraight[] = {
    {-0.25f, 0, Aim::Up, {}},     {0.25f, 0, Aim::Up, {}},       {-0.75f, -0.33f, Aim::Up, {}},
    {0.75f, -0.33f, Aim::Up, {}}, {-1.25f, -0.66f, Aim::Up, {}}, {1.25f, -0.66f, Aim::Up, {}},
};

// Fighter kind 2, lasers.
constexpr SHOT kLaser1[] = {
    {-0.5f, 0, Aim::Up, {}},
    {0.5f, 0, Aim::Up, {}},
    {-0.5f, -0.33f, Aim::Fixed, {-0.7f, 3.732f}},
    {0.5f, -0.33f, Aim::Fixed, {0.7f, 3.732f}},
};
constexpr SHOT kLaser2[] = {
    {-1.25f, -0.33f, Aim::Fixed, {-0.7f, 2.5f}},
    {-0.25f, -0.33f, Aim::Fixed, {-0.4f, 2.5f}},
    {-0.5f, 0, Aim::Up, {}},
    {0.5f, 0, Aim::Up, {}},
    {0.25f, -0.33f, Aim::Fixed, {0.4f, 2.5f}},
    {1.25f, -0.33f, Aim::Fixed, {0.7f, 2.5f}},
};

// Fighter kind 5 (and any unknown kind): like the lasers, spread wider.
constexpr SHOT kSpread1[] = {
    {-0.5f, 0, Aim::Up, {}},
    {0.5f, 0, Aim::Up, {}},
    {-0.5f, -0.33f, Aim::Fixed, {-0.8f, 3.732f}},
    {0.5f, -0.33f, Aim::Fixed, {0.8f, 3.732f}},
};
constexpr SHOT kSpread2[] = {
    {-1.25f, -0.33f, Aim::Fixed, {-0.8f, 2.5f}},
    {-0.25f, -0.33f, Aim::Fixed, {-0.5f, 2.5f}},
    {-0.5f, 0, Aim::Up, {}},
    {0.5f, 0, Aim::Up, {}},
    {0.25f, -0.33f, Aim::Fixed, {0.5f, 2.5f}},
    {1.25f, -0.33f, Aim::Fixed, {0.8f, 2.5f}},
};

// Fighter kind 4: the sweeping fan.
constexpr SHOT kFan0[] = {{0.5f, 0, Aim::Sweep, {}}, {-0.5f, 0, Aim::Mirror, {}}};
constexpr SHOT kFan1[] = {
    {-0.5f, 0, Aim::Sweep, {}},
    {1.5f, 0, Aim::Sweep, {}},
    {0.5f, 0, Aim::Mirror, {}},
    {-1.5f, 0, Aim::Mirror, {}},
};
constexpr SHOT kFan2[] = {
    {0.5f, 0, Aim::Sweep, {}},   {2.5f, 0, Aim::Sweep, {}},   {-1.5f, 0, Aim::Sweep, {}},
    {-0.5f, 0, Aim::Mirror, {}}, {-2.5f, 0, Aim::Mirror, {}}, {1.5f, 0, Aim::Mirror, {}},
};

// Fighter kinds 1 and 3 fire pairs; each level lists the pairs' parameter:
// the weave amplitude (points) or the crescent drift.
constexpr float kWeaveAmplitude[3][3] = {{45}, {90, 45}, {45, 90, 150}};
constexpr float kCrescentDrift[3][3] = {{1}, {1, 7}, {1, 7, 12}};
constexpr int kPairCount[3] = {1, 2, 3};

int itemDamage(int base, int bonus) {
    // Each bonus point adds 5 %; computed in floating point, then truncated.
    return static_cast<int>(base + base * bonus * 0.05f);
}

} // namespace

void CPlayerSprite::fireBullet(float dt) {
    m_fFireClock += dt;
    m_fBurstTime += dt;
    if (m_fBurstTime > kBurstFire) {
        // The pause of the burst; the volley timer keeps its remainder.
        if (m_fBurstTime > kBurstCycle)
            m_fBurstTime = 0;
        return;
    }
    m_fVolleyTime += dt;
    if (m_fVolleyTime > kVolleyGap) {
        m_fVolleyTime = 0;
        fireVolley();
        runMuzzleFlash();
    }
}

void CPlayerSprite::fireVolley() {
    eng::Node* layer = getParent();
    if (!layer)
        return;
    const int level = m_nPowerLevel < 0 ? 0 : (m_nPowerLevel > 2 ? 2 : m_nPowerLevel);
    const eng::Vec2 pos = getPosition();
    const int attack = m_curData.nAttack;

    // Fires one projectile whose offsets are in units of its own picture.
    auto shoot = [&](const BULLET_DATA& data, int picture, float fx, float fy) {
        CBullet* bullet = CBullet::createBullet(TAG_PLAYER_BULLET, data, picture);
        if (!bullet)
            return;
        eng::Size size = bullet->getContentSize();
        bullet->setPosition(pos.x + fx * size.width, pos.y + fy * size.height);
        layer->addChild(bullet, CBullet::PLAYER_BULLET_Z);
    };

    BULLET_DATA data;
    data.direction = {0, 1};
    data.nAttack = attack;

    switch (m_curData.nKind) {
    case PLAYER_PLANE_02:
        data.fSpeed = 450;
        for (int i = 0; i < kPairCount[level]; ++i) {
            data.fParam = kWeaveAmplitude[level][i];
            data.nKind = BULLET_SIN_RIGHT;
            shoot(data, BULLET_SIN_RIGHT, 0, 0);
            data.nKind = BULLET_SIN_LEFT;
            shoot(data, BULLET_SIN_LEFT, 0, 0);
        }
        return;
    case PLAYER_PLANE_04:
        data.fSpeed = 500;
        for (int i = 0; i < kPairCount[level]; ++i) {
            data.fParam = kCrescentDrift[level][i];
            data.nKind = BULLET_CRESCENT_RIGHT;
            shoot(data, BULLET_CRESCENT_RIGHT, 0.5f, 0);
            data.nKind = BULLET_CRESCENT_LEFT;
            shoot(data, BULLET_CRESCENT_LEFT, -0.5f, 0);
        }
        return;
    default:
        break;
    }

    PATTERN pattern{};
    int picture = BULLET_01;
    data.nKind = BULLET_01;
    data.fSpeed = 900;
    switch (m_curData.nKind) {
    case PLAYER_PLANE_01:
        picture = level == 2 ? BULLET_02 : BULLET_01;
        pattern = {kStraight, 2 + 2 * level};
        break;
    case PLAYER_PLANE_03:
        picture = BULLET_LASER;
        pattern = level == 0 ? PATTERN{kLaser1, 2}
                             : (level == 1 ? PATTERN{kLaser1, 4} : PATTERN{kLaser2, 6});
        break;
    case PLAYER_PLANE_05:
        picture = BULLET_10;
        data.nKind = BULLET_10;
        data.fSpeed = 500;
        pattern =
            level == 0 ? PATTERN{kFan0, 2} : (level == 1 ? PATTERN{kFan1, 4} : PATTERN{kFan2, 6});
        break;
    default:
        picture = level == 2 ? BULLET_02 : BULLET_01;
        pattern = level == 0 ? PATTERN{kSpread1, 2}
                             : (level == 1 ? PATTERN{kSpread1, 4} : PATTERN{kSpread2, 6});
        break;
    }

    // The fan swings up to 6.49 degrees either side, about every 2 s.
    const eng::Vec2 sweep =
        eng::Vec2{0.113f * GameMath::sin(3.14f * m_fFireClock), 0.993f}.normalized();
    for (int i = 0; i < pattern.count; ++i) {
        const SHOT& shot = pattern.shots[i];
        switch (shot.aim) {
        case Aim::Up:
            data.direction = {0, 1};
            break;
        case Aim::Fixed:
            data.direction = shot.dir.normalized();
            break;
        case Aim::Sweep:
            data.direction = sweep;
            break;
        case Aim::Mirror:
            data.direction = {-sweep.x, sweep.y};
            break;
        }
        shoot(data, picture, shot.fx, shot.fy);
    }
}

void CPlayerSprite::runMuzzleFlash() {
    // At most one flash: the last one goes before the next starts.
    if (m_pFlash)
        removeChild(m_pFlash, true);
    m_pFlash = nullptr;
    eng::Sprite* flash = eng::Sprite::create();
    if (!flash)
        return;
    const eng::Size body = getContentSize();
    // Just ahead of the nose, drawn beneath the frames.
    flash->setPosition(body.width * 0.5f, body.height * 2.0f);
    addChild(flash, -1);
    m_pFlash = flash;
    eng::Animation* fire = eng::Animation::createFromFormat("Flash01_%02d.png", 1, 32, kFlashDelay);
    if (!fire)
        return;
    fire->setRestoreOriginalFrame(true);
    flash->stopAllActions();
    flash->runAction(eng::Animate::create(fire));
}

void CPlayerSprite::addPlayerBullet(const BULLET_DATA& data, int picture, eng::Vec2 pos) {
    eng::Node* layer = getParent();
    if (!layer)
        return;
    CBullet* bullet = CBullet::createBullet(TAG_PLAYER_BULLET, data, picture);
    if (!bullet)
        return;
    bullet->setPosition(pos);
    layer->addChild(bullet, CBullet::PLAYER_BULLET_Z);
}

void CPlayerSprite::fireFireBall() {
    BULLET_DATA data{BULLET_FIRE_BALL, 600, {0, 1}, itemDamage(20, m_curData.nBonus), 0};
    addPlayerBullet(data, BULLET_FIRE_BALL, getPosition());
}

bool CPlayerSprite::fireTrackRocket() {
    eng::Node* layer = getParent();
    if (!layer)
        return false;
    const CTargetLists& lists = CTargetLists::of(layer);
    bool anyTarget = false;
    for (int tag : {TAG_ENEMY_PLANE, TAG_HELICOPTER, TAG_ARMY, TAG_BOSS})
        anyTarget = anyTarget || !lists.tagged(tag).empty();
    if (!anyTarget)
        return false;
    // The rocket picks its own target and never a boss: with only a boss on
    // screen the stock is spent all the same and the rocket flies straight.
    CGlobalData::getSingleton().reduceRocket(1);
    BULLET_DATA data{BULLET_TRACK_ROCKET, 700, {0, 1}, itemDamage(200, m_curData.nBonus), 0};
    addPlayerBullet(data, BULLET_TRACK_ROCKET, getPosition());
    return true;
}

void CPlayerSprite::fireSuperGun() {
    // Ten shots sweep across the fighter's width and back.
    m_fSuperGunPhase += 0.628f;
    eng::Vec2 pos = getPosition();
    pos.x += GameMath::sin(m_fSuperGunPhase) * 0.5f * getContentSize().width;
    BULLET_DATA data{BULLET_SUPER_GUN, 1000, {0, 1}, itemDamage(10, m_curData.nBonus), 0};
    addPlayerBullet(data, BULLET_SUPER_GUN, pos);
}

void CPlayerSprite::fireSideBullets() {
    const int damage = itemDamage(100, m_curData.nBonus);
    addPlayerBullet({BULLET_01, 700, {1, 0}, damage, 0}, BULLET_01, getPosition());
    addPlayerBullet({BULLET_01, 700, {-1, 0}, damage, 0}, BULLET_01, getPosition());
}

void CPlayerSprite::fireWingManBullets() {
    if (!m_pLeftWingMan || !m_pRightWingMan)
        return;
    const BULLET_DATA data{BULLET_01, 700, {0, 1}, itemDamage(30, m_curData.nBonus), 0};
    const eng::Vec2 pos = getPosition();
    const float half = 0.5f * getContentSize().width;
    for (eng::Sprite* wingman : {m_pLeftWingMan, m_pRightWingMan}) {
        eng::Vec2 at = wingman->getPosition();
        addPlayerBullet(data, BULLET_01, {pos.x + at.x - half, pos.y + at.y});
    }
}
