// The shared rules of the machine bosses: start-up, endless hit points,
// escorts, flashes, parts, shots, aiming, blasts and removal.

#include "enemies/BossParts.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "common/GameMath.h"
#include "common/Random.h"
#include "enemies/CEnemySprite.h"
#include "state/GlobalData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace boss_parts {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxBlastFrames = 32;
constexpr float kBlastMove = 0.1f; // seconds from one blast point to the next
constexpr float kRocketSpeed = 250.0f;
/// Escorts fly the fixed paths 0 to 14, kinds 0 to 3.
constexpr int kEscortPaths = 15;
constexpr int kEscortKinds = 4;
constexpr float kEscortSpawnTime = 4.0f;
constexpr int kFanShots = 8;
constexpr float kFanSpeed = 150.0f;
constexpr int kFanZ = 30;
constexpr float kRingInterval = 2.0f;
constexpr int kRingShots = 8;
constexpr float kRingSpeed = 300.0f;
constexpr int kRingZ = 35;
constexpr float kLaserSpeed = 150.0f;
/// A turret's laser leaves it this far from its pivot (points, turret pointing down).
constexpr float kTurretMuzzle = 56.0f;

// A draw of int(n x r) kept below n: r reaches 1.0 only through rounding,
// and path 15 would leave an escort hanging in the sky for ever.
int drawBelow(int n) {
    const int i = CommonUtil::getRandomIndex(n);
    // With n = 15 an r of 1.0 gives 15, which becomes 14. The caller must pass at least 1, since 0
    // would come back as -1.
    return i < n ? i : n - 1;
}

} // namespace

eng::Sprite* addEffect(eng::Node* node) {
    eng::Sprite* effect = eng::Sprite::create();
    const eng::Size size = node->getContentSize();
    effect->setPosition(size.width / 2, size.height / 2);
    node->addChild(effect, BOSS_Z);
    return effect;
}

bool isEndless() {
    return CGlobalData::getSingleton().getCurLevelData().nLevel == ENDLESS_LEVEL;
}

int poolHP(const BOSS_POOL& pool) {
    if (!isEndless() || pool.nEndlessBase == 0)
        return pool.nHP;
    // (n x 0.4 + 1) x base = base + 2 n base / 5, kept in whole numbers so
    // that 1.8 x 8000 is 14400 and not 14399; a very long run stops growing
    // at the largest pool an int holds.
    const long long base = pool.nEndlessBase;
    const long long beaten = std::max(0, CGlobalData::getSingleton().getEndlessNum());
    // Multiplying before dividing loses only the final fraction: 3 beaten with a base of 1001 give
    // 1001 + 6006 / 5 = 2202. In long long the cap below sees the true value, not an overflowed
    // int.
    const long long hp = base + 2 * beaten * base / 5;
    return static_cast<int>(std::min<long long>(hp, std::numeric_limits<int>::max()));
}

// Time past the interval is dropped, not carried over: at 1.99 s a dt of 0.03 passes an interval
// of 2 s and the timer restarts at 0, not 0.02.
bool tick(float& timer, float dt, float interval) {
    timer += dt;
    if (timer <= interval)
        return false;
    timer = 0;
    return true;
}

void escortUpdate(eng::Node* boss, float& timer, float dt) {
    if (!tick(timer, dt, ESCORT_INTERVAL))
        return;
    eng::Node* layer = boss->getParent();
    CGlobalData& global = CGlobalData::getSingleton();
    FLY_DATA fly;
    // Path first, kind second: both draws come from the game's single generator, so swapping them
    // or moving them below the layer test would change what a seed replays.
    fly.nAttitude = drawBelow(kEscortPaths);
    fly.startPos = global.getPosByFlyAttitude(fly.nAttitude);
    fly.fTime = kEscortSpawnTime;
    fly.nKind = drawBelow(kEscortKinds);
    if (!layer)
        return;
    if (CEnemySprite* escort = CEnemySprite::createEnemy(static_cast<ENEMY_KINDS>(fly.nKind), fly,
                                                         WEAPON_SINGLE_SHOT)) {
        layer->addChild(escort, ESCORT_Z);
        global.addAirScore(fly.nKind);
    }
}

// Paired with startFlash, which clears `baseNormal` but leaves `flashTime` alone; the zero set
// here gives the next flash its full length.
bool flashEnded(float dt, float& flashTime, bool& baseNormal) {
    if (baseNormal)
        return false;
    flashTime += dt;
    if (flashTime <= FLASH_TIME)
        return false;
    flashTime = 0;
    baseNormal = true;
    return true;
}

// Hits during a flash neither restart nor lengthen it. Without a part the flag stays true, so
// flashEnded does not start counting.
void startFlash(eng::Sprite* part, bool& baseNormal) {
    if (!baseNormal || !part)
        return;
    part->setColor(HIT_RED);
    baseNormal = false;
}

void showDamaged(eng::Sprite* part, const char* frame) {
    if (!part)
        return;
    std::string name = frame;
    const size_t at = name.rfind("_01.png");
    // The npos test must come first: npos + 7 wraps round to 6, so a six-character name without
    // the ending would pass the second test.
    if (at == std::string::npos || at + std::strlen("_01.png") != name.size())
        return;
    name.replace(at, std::strlen("_01.png"), "_02.png");
    if (!part->setSpriteFrame(name))
        eng::logOnce("boss: missing part frame %s", name.c_str());
}

// Takes the boss's position as its centre and a part's as measured from its lower-left corner. A
// 200 x 100 boss at (160, 400) has that corner at (60, 350), so a part at (30, 20) is at (90,
// 370).
eng::Vec2 partPos(const eng::Node* boss, const eng::Node* part) {
    const eng::Size size = boss->getContentSize();
    const eng::Vec2 shift = boss->getPosition() - eng::Vec2{size.width / 2, size.height / 2};
    return shift + part->getPosition();
}

eng::Rect partBox(const eng::Node* boss, const eng::Node* part) {
    if (!part)
        return {};
    const eng::Size size = boss->getContentSize();
    const eng::Vec2 shift = boss->getPosition() - eng::Vec2{size.width / 2, size.height / 2};
    eng::Rect box = part->getBoundingBox();
    box.origin += shift;
    return box;
}

float aimRotation(eng::Vec2 from, eng::Vec2 to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (dx == 0 && dy == 0)
        return 180.0f;
    // atan sees only the ratio and gives -90 to 90 degrees, so targets below are unfolded by the
    // sign of dx: dx = 10, dy = -10 gives -45, then 180 - 45 = 135, and 315 is returned. With dy =
    // 0 the quotient is infinite and atan gives 90 or -90. Results are not brought into one turn:
    // a target to the left gives about 90 just above the gun's height and about 450 just below it.
    float a = GameMath::atan(dx / dy) * 180.0f / kPi;
    if (dy < 0)
        a = dx >= 0 ? 180.0f - std::fabs(a) : std::fabs(a) + 180.0f;
    return a + 180.0f;
}

eng::Vec2 turnCCW(eng::Vec2 v, float degrees) {
    return v.rotatedAround({0, 0}, degrees * kPi / 180.0f);
}

eng::Vec2 turnCW(eng::Vec2 v, float degrees) {
    return turnCCW(v, -degrees);
}

BULLET_DATA shotData(int kind, float speed, eng::Vec2 direction, int attack) {
    BULLET_DATA data;
    data.nKind = kind;
    data.fSpeed = speed;
    data.direction = direction;
    data.nAttack = attack;
    data.fParam = 0;
    return data;
}

eng::Node* fire(eng::Node* layer, const BULLET_DATA& data, int picture, eng::Vec2 pos, int z) {
    if (!layer)
        return nullptr;
    CBullet* bullet = CBullet::createBullet(TAG_ENEMY_BULLET, data, picture);
    if (!bullet)
        return nullptr;
    bullet->setPosition(pos);
    layer->addChild(bullet, z);
    return bullet;
}

void fireRing(eng::Node* layer, int count, float speed, int attack, eng::Vec2 pos, int z) {
    for (int i = 0; i < count; ++i) {
        // Eight shots are 45 degrees apart; i = 2 turns (0, 1) to (1, 0). A count of 0 skips the
        // loop, so nothing is divided by it.
        const eng::Vec2 dir = turnCW({0, 1}, i * 360.0f / count);
        fire(layer, shotData(BULLET_03, speed, dir, attack), BULLET_03, pos, z);
    }
}

void fireRocket(eng::Node* layer, int attack, eng::Vec2 direction, eng::Vec2 pos, int z) {
    fire(layer, shotData(BULLET_TRACK_ROCKET, kRocketSpeed, direction, attack), BULLET_TRACK_ROCKET,
         pos, z);
}

void fireFan(eng::Node* layer, int attack, eng::Vec2 muzzle) {
    for (int i = 0; i < kFanShots; ++i) {
        // x runs from -0.8 to 0.8 in seven equal steps, so the outer shots leave about 38.7
        // degrees off straight down and none goes exactly down. The 7 is kFanShots - 1 and must
        // change with it.
        const eng::Vec2 dir = eng::Vec2{i * 1.6f / 7 - 0.8f, -1}.normalized();
        fire(layer, shotData(BULLET_03, kFanSpeed, dir, attack), BULLET_03, muzzle, kFanZ);
    }
}

void ringUpdate(eng::Node* boss, float& timer, float dt, int attack) {
    if (!tick(timer, dt, kRingInterval))
        return;
    const eng::Vec2 pos = boss->getPosition();
    fireRing(boss->getParent(), kRingShots, kRingSpeed, attack,
             {pos.x, pos.y - 0.034f * boss->getContentSize().height}, kRingZ);
}

void aimTurret(eng::Node* gun, eng::Vec2 pivot, eng::Node* layer) {
    eng::Node* player = findPlayer(layer);
    if (!gun || !player)
        return;
    // The angle is worked out once, for where the fighter is now; the turn does not follow it
    // afterwards.
    gun->runAction(eng::RotateTo::create(AIM_TIME, aimRotation(pivot, player->getPosition())));
}

void fireTurretLaser(eng::Node* layer, const eng::Node* gun, eng::Vec2 pivot, int attack, int z) {
    if (!gun)
        return;
    // The laser follows the gun's present rotation, not the fighter. At rotation 90 the muzzle
    // lies (-56, 0) from the pivot and the direction is (-1, 0).
    const float rotation = gun->getRotation();
    const eng::Vec2 muzzle = pivot + turnCW({0, -kTurretMuzzle}, rotation);
    if (eng::Node* laser =
            fire(layer, shotData(BULLET_LASER, kLaserSpeed, turnCW({0, -1}, rotation), attack),
                 BULLET_LASER, muzzle, z))
        laser->setRotation(rotation);
}

eng::Rect lowerHalf(const eng::Node* part) {
    if (!part)
        return {};
    // The box rather than position minus half the size: the same for the
    // centred parts, and right for the drones' off-centre anchor.
    const eng::Rect box = part->getBoundingBox();
    return {box.origin, {box.size.width, box.size.height * 0.5f}};
}

void runBlasts(eng::Sprite* effect, eng::Rect area, int blasts, std::function<void()> done) {
    if (!effect)
        return;
    eng::Animation* boom = eng::Animation::createFromFormat("Explode03_%02d.png", 1,
                                                            kMaxBlastFrames, BLAST_FRAME_DELAY);
    const bool animated = boom && !boom->frames().empty();
    if (animated)
        boom->setRestoreOriginalFrame(true);
    std::vector<eng::Action*> steps;
    for (int i = 0; i < blasts; ++i) {
        if (i > 0) {
            // Braces fix the order of evaluation, x drawn before y. Eleven blasts make ten moves
            // and twenty draws, taken even without explosion pictures, so the random sequence
            // stays the same either way.
            const eng::Vec2 to{area.origin.x + CommonUtil::getRandom() * area.size.width,
                               area.origin.y + CommonUtil::getRandom() * area.size.height};
            steps.push_back(eng::MoveTo::create(kBlastMove, to));
        }
        if (animated)
            steps.push_back(eng::Animate::create(boom));
    }
    // Queued last, so `done` follows the final blast; it runs without an animation too, but not
    // when `effect` is null.
    if (done)
        steps.push_back(eng::CallFunc::create(std::move(done)));
    if (!steps.empty())
        effect->runAction(eng::Sequence::create(steps));
}

void hideThenRemove(eng::Node* boss, std::function<void()> removeSelf) {
    boss->setVisible(false);
    // The delay runs on the boss itself, so the hidden node must stay in its layer until
    // `removeSelf` is called.
    boss->runAction(eng::Sequence::create(
        {eng::Delay::create(REMOVE_DELAY), eng::CallFunc::create(std::move(removeSelf))}));
}

void removeBeaten(eng::Node* boss) {
    reportBeaten();
    boss->unschedule("bossUpdate");
    // This comes last because the layer may hold the only reference, and `boss` may be gone
    // afterwards.
    boss->removeFromParent(true);
}

void reportBeaten() {
    CGlobalData& global = CGlobalData::getSingleton();
    if (isEndless())
        global.resetEndlessData();
    else
        global.setLevelClear(true);
}

} // namespace boss_parts
