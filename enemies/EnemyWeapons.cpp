// The weapons of enemy aircraft, the mine layer's mines, and ramming.

#include "enemies/CEnemySprite.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "combat/TargetTable.h"
#include "common/Random.h"
#include "state/GlobalData.h"

namespace {

constexpr float kShotSpeed = 250.0f; // points per second of an aimed shot
constexpr float kFanSpeed = 400.0f;
constexpr int kFanShots = 10;
constexpr float kSingleShotChance = 0.6f;

} // namespace

void CEnemySprite::fireShot(const BULLET_DATA& data, int picture) {
    eng::Node* layer = getParent();
    if (!layer)
        return;
    CBullet* bullet = CBullet::createBullet(TAG_ENEMY_BULLET, data, picture);
    if (!bullet)
        return;
    eng::Vec2 corner = getBoundingBox().origin;
    bullet->setPosition(corner.x + CONTENT_WIDTH * 0.5f, corner.y + CONTENT_HEIGHT * 0.5f);
    layer->addChild(bullet, BULLET_Z);
}

void CEnemySprite::dropMine() {
    eng::Node* layer = getParent();
    FLY_DATA fly;
    fly.nAttitude = ATTITUDE_MINE_FALL;
    fly.startPos = getPosition();
    fly.nKind = ENEMY_MINE;
    ++m_nShotCount;
    if (!layer)
        return;
    // Mines are never counted as having appeared; their kills count like any.
    if (CEnemySprite* mine = createEnemy(ENEMY_MINE, fly, WEAPON_NONE))
        layer->addChild(mine, MINE_Z);
}

void CEnemySprite::fireBullet(float dt) {
    if (m_eWeapon == WEAPON_MINE_LAYER) {
        // Drop lines at x = 432, 384, ..., 48 on the 480-point screen; one
        // mine per frame at most, so a late start catches up frame by frame.
        if (m_nShotCount < MAX_MINES &&
            getPositionX() < (MAX_MINES - m_nShotCount) * m_winSize.width * 0.1f)
            dropMine();
        return;
    }

    m_fFireTimer += dt;
    if (m_fFireTimer <= m_fFireInterval)
        return;
    m_fFireTimer = 0;

    const int level = CGlobalData::getSingleton().getCurLevelData().nLevel;
    BULLET_DATA data;
    data.nKind = BULLET_03;
    data.fSpeed = kShotSpeed;
    data.direction = {0, -1};
    if (eng::Node* player = findPlayer(getParent())) {
        eng::Vec2 aim = player->getPosition() - getBoundingBox().origin;
        if (aim.x != 0 || aim.y != 0)
            data.direction = aim.normalized();
    }
    // The stored damage already carries the level bonus once; shots add it again.
    data.nAttack = m_enemyData.nDamage + 2 * (level - 1);
    data.fParam = 0;
    ++m_nShotCount;

    switch (m_eWeapon) {
    case WEAPON_FAN_VOLLEY:
        if (m_nShotCount != 1)
            break;
        data.fSpeed = kFanSpeed;
        // From (-0.8, -1) to (0.64, -1): the fan leans to the left.
        for (int i = 0; i < kFanShots; ++i) {
            data.direction = eng::Vec2{i * 0.16f - 0.8f, -1.0f}.normalized();
            fireShot(data, BULLET_04);
        }
        break;
    case WEAPON_NONE:
        break;
    case WEAPON_AIMED_REPEAT:
        fireShot(data, BULLET_10);
        break;
    default:
        if (m_nShotCount == 1 && CommonUtil::getRandom() <= kSingleShotChance)
            fireShot(data, BULLET_04);
        break;
    }
}

void CEnemySprite::boundPlayer() {
    eng::Node* player = findPlayer(getParent());
    const FIGHTER_CALLS& fighter = TARGET_TABLE::get().fighter;
    if (!player || !fighter.known() || fighter.isDead(player) ||
        !getBoundingBox().intersects(player->getBoundingBox()))
        return;
    fighter.underAttack(player, m_enemyData.nDamage);
    // Destroyed at once, with full credit; the badges go at its position.
    explode(getPosition());
}
