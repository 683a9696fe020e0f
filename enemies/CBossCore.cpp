/*
 * Runs the common steps of a machine boss on a node passed in by the caller, since the core is not
 * a node itself. createSprite has to come before enter, which plays music through the audio
 * pointer stored there. From then on m_bBaseNormal and m_fFlashTime track the flash, and the
 * boss's own callback restores the colour.
 */
#include "enemies/CBossCore.h"

#include "enemies/BossParts.h"

using namespace boss_parts;

CBossCore::CBossCore() {
    // The boss brings its own music.
    eng::Director::get().audio().stopMusic(true);
}

bool CBossCore::createSprite(eng::Node* boss, std::function<void(float)> update,
                             std::function<void()> endFlash) {
    m_winSize = eng::Director::get().getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &eng::Director::get().audio();
    m_pAudio->playEffect(WARNING_SOUND);
    boss->schedule("bossUpdate", std::move(update));
    m_endFlash = std::move(endFlash);
    m_nPhase = 2;
    return true;
}

void CBossCore::enter(eng::Color3 saved) {
    m_savedColor = saved;
    m_fFlashTime = 0;
    m_bBaseNormal = true;
    m_nState = STATE_ENTERING;
    m_pAudio->playMusic(BOSS_MUSIC, false);
}

void CBossCore::flashUpdate(float dt) {
    if (flashEnded(dt, m_fFlashTime, m_bBaseNormal))
        endFlash();
}

void CBossCore::startFlash(eng::Sprite* part) {
    boss_parts::startFlash(part, m_bBaseNormal);
}

void CBossCore::endFlash() const {
    if (m_endFlash)
        m_endFlash();
}

void CBossCore::runEffect(eng::Node* boss, eng::Rect area, int blasts, std::function<void()> done) {
    // The colour goes back now, while the boss still points at the beaten part; its `done`
    // callback may drop that pointer.
    if (!m_bBaseNormal) {
        m_bBaseNormal = true;
        m_fFlashTime = 0;
        endFlash();
    }
    // Phase 7 marks the final defeat, so it must be set before this call for the boss to shrink.
    if (m_nPhase == 7)
        boss->runAction(eng::ScaleTo::create(10.0f, 0.5f));
    runBlasts(m_pEffect, area, blasts, std::move(done));
}

void CBossCore::stopMoveAction(eng::Node* boss) {
    boss->stopAction(m_pMoveAction.get());
    m_pMoveAction.reset();
}

void CBossCore::die() {
    m_nState = STATE_DYING;
    m_nPhase = 7;
    m_nHP = 0;
}

void CBossCore::removeSelf(eng::Node* boss) {
    m_nPhase = 9;
    removeBeaten(boss);
}
