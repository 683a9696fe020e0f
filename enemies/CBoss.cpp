// The first boss: the warning, then 23 commandos one second apart in three
// columns, and the mission clear 5 s after the last.

#include "enemies/CBoss.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/BossParts.h"
#include "enemies/CEnemySprite.h"
#include "state/GlobalData.h"

namespace {

// Commando columns: x = (commandos left mod 3) x 140 + 100.
constexpr float kColumnStep = 140.0f;
constexpr float kColumnLeft = 100.0f;

} // namespace

// The new node comes out of createBossNode with its tag and `kind` handed over.
CBoss* CBoss::createBoss(BOSS_KINDS kind) {
    return boss_parts::createBossNode(new CBoss(), TAG_BOSS, kind);
}

bool CBoss::createSprite(BOSS_KINDS kind) {
    m_eKind = kind;
    m_pAudio = &eng::Director::get().audio();
    // The level music goes on under the warning.
    m_pAudio->playEffect(boss_parts::WARNING_SOUND);
    m_nState = BOSS_STATE_WARNING;
    m_fTimer = 0;
    schedule("bossUpdate", [this](float dt) { bossUpdate(dt); });
    return true;
}

void CBoss::onEnter() {
    eng::Node::onEnter();
    // Refills the wave on entry; the state and timer stay as createSprite set them.
    initCommandos();
}

void CBoss::initCommandos() {
    m_nCommandos = COMMANDO_COUNT;
    m_fCommandoInterval = 1.0f;
}

void CBoss::bossUpdate(float dt) {
    switch (m_nState) {
    case BOSS_STATE_WARNING:
        m_fTimer += dt;
        if (m_fTimer > WARNING_TIME) {
            m_nState = BOSS_STATE_COMMANDOS;
            m_fTimer = 0;
        }
        break;
    case BOSS_STATE_COMMANDOS:
        commandosUpdate(dt);
        break;
    default:
        break;
    }
}

void CBoss::commandosUpdate(float dt) {
    m_fTimer += dt;
    // The timer restarts from 0 instead of carrying the excess over, so one call launches at most
    // one commando, even after a long frame.
    if (m_nCommandos > 0 && m_fTimer > m_fCommandoInterval) {
        --m_nCommandos;
        m_fTimer = 0;
        launchCommando();
    }
    // The last launch zeroes the timer, so the wait counts from that launch. Leaving
    // BOSS_STATE_COMMANDOS then keeps the clear from being set again on the next frame.
    if (m_nCommandos == 0 && m_fTimer > CLEAR_WAIT) {
        m_nState = BOSS_STATE_DONE;
        CGlobalData::getSingleton().setLevelClear(true);
    }
}

void CBoss::launchCommando() {
    const float r = CommonUtil::getRandom();
    // A draw of 0.6 fails the first test and passes the second, giving ENEMY_PLANE_02; exactly 0.5
    // falls through to ENEMY_PLANE_03.
    const ENEMY_KINDS kind =
        r > 0.75f ? ENEMY_PLANE_01
                  : (r > 0.5f ? ENEMY_PLANE_02 : (r > 0.25f ? ENEMY_PLANE_03 : ENEMY_PLANE_04));
    FLY_DATA fly;
    fly.nAttitude = ATTITUDE_DIVE;
    // commandosUpdate has already lowered the count, so the first commando sees 22: 22 % 3 = 1
    // gives x = 240. The next two get 100 and 380, and the pattern repeats.
    fly.startPos = {static_cast<float>(m_nCommandos % 3) * kColumnStep + kColumnLeft, COMMANDO_Y};
    fly.fTime = 0;
    fly.nKind = kind;
    eng::Node* layer = getParent();
    if (!layer)
        return;
    if (CEnemySprite* commando = CEnemySprite::createEnemy(kind, fly, WEAPON_FAN_VOLLEY)) {
        layer->addChild(commando, COMMANDO_Z);
        CGlobalData::getSingleton().addAirScore(kind);
    }
}
