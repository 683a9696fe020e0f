/*
 * Carries a machine boss from its warning to its removal, with m_nState steering the steps; both
 * this code and the owning boss write it. createSprite comes first, as buildBody needs its
 * catalogue data and enter needs its audio pointer. Once the entry actions end, the boss calls
 * beginFight; hits then drain m_nHP until takeHit reports the pool spent, endStage chooses a
 * transition or death, and runEffect plays the blasts. effectDone reads the state to start the
 * next stage or the removal.
 */
#include "enemies/CBossCore.h"

#include "enemies/BossParts.h"
#include "state/GlobalData.h"

using namespace boss_parts;

namespace {

/// A sprite of catalogue part `part` added to `boss` (or to its `base`); an
/// empty sprite (one log line) when the picture is missing.
eng::Sprite* makePart(eng::Node* boss, eng::Sprite* base, const BOSS_PART& part) {
    eng::Sprite* sprite =
        part.szFrame ? eng::Sprite::createWithSpriteFrameName(part.szFrame) : eng::Sprite::create();
    if (!sprite) {
        eng::logOnce("boss: missing part frame %s", part.szFrame);
        sprite = eng::Sprite::create();
    }
    if (!part.szFrame)
        sprite->setContentSize(part.box);
    sprite->setAnchorPoint(part.anchor);
    eng::Node* parent = boss;
    if (part.bOnBase && base) {
        const eng::Size size = base->getContentSize();
        const eng::Vec2 byBase{size.width * part.place.x, size.height * part.place.y};
        if (part.bChildOfBase) {
            parent = base;
            sprite->setPosition(byBase);
        } else {
            // The part stays a child of the boss but is measured from the base's lower-left
            // corner, which this finds only for a centred, unscaled base. A 200 by 100 base at
            // (300, 150) has its corner at (200, 100), so place (0.5, 0.25) gives (300, 125).
            const eng::Vec2 corner =
                base->getPosition() - eng::Vec2{size.width / 2, size.height / 2};
            sprite->setPosition(corner + byBase);
        }
    } else {
        const eng::Size size = boss->getContentSize();
        sprite->setPosition(size.width * part.place.x, size.height * part.place.y);
    }
    if (part.bHidden)
        sprite->setVisible(false);
    parent->addChild(sprite, part.nZOrder);
    return sprite;
}

} // namespace

CBossCore::CBossCore() {
    // The boss brings its own music.
    eng::Director::get().audio().stopMusic(true);
}

bool CBossCore::createSprite(eng::Node* boss, BOSS_KINDS kind, std::function<void(float)> update) {
    m_data = CGlobalData::getSingleton().getDataByKind(kind);
    m_winSize = eng::Director::get().getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &eng::Director::get().audio();
    m_pAudio->playEffect(WARNING_SOUND);
    boss->schedule("bossUpdate", std::move(update));
    m_nPhase = PHASE_ANNOUNCED;
    return true;
}

bool CBossCore::buildBody(eng::Node* boss, std::span<eng::Sprite** const> parts) {
    // enter moves the state off 0 and leave does not put it back, so the parts are built once in a
    // boss's life.
    if (m_nState != 0)
        return false;
    boss->setContentSize(m_data.contentSize);
    boss->setAnchorPoint({0.5f, 0.5f});
    m_vParts.clear();
    for (const BOSS_PART& part : m_data.vParts) {
        eng::Sprite* sprite = makePart(boss, m_pBase, part);
        // The first part is placed while m_pBase is null, so it sits on the boss and becomes the
        // base for the rest. After it, catalogue index i goes to parts[i - 1]; a part past the
        // span is still built and kept in m_vParts.
        if (m_vParts.empty())
            m_pBase = sprite;
        else if (m_vParts.size() <= parts.size())
            *parts[m_vParts.size() - 1] = sprite;
        m_vParts.push_back(sprite);
    }
    m_pEffect = addEffect(boss);
    m_nHP = pool(0);
    return true;
}

void CBossCore::runEntry(eng::Node* boss, const BOSS_ENTRY& entry, std::function<void()> done) {
    boss->setPosition(entry.from);
    boss->setScale(entry.fScale);
    // The spawn lasts as long as its slower half, so with fSettle 1 and a slide, done runs after 3
    // + 3 + 2 + 0.5 = 8.5 s.
    std::vector<eng::Action*> steps{eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, entry.rise),
                                    eng::Spawn::create({eng::ScaleTo::create(entry.fSettle, 1.0f),
                                                        eng::MoveTo::create(2.0f, entry.station)})};
    if (entry.slide)
        steps.push_back(eng::MoveTo::create(0.5f, *entry.slide));
    steps.push_back(eng::CallFunc::create(std::move(done)));
    boss->runAction(eng::Sequence::create(steps));
}

void CBossCore::enter(eng::Color3 saved) {
    m_savedColor = saved;
    m_fFlashTime = 0;
    m_bBaseNormal = true;
    m_nState = STATE_ENTERING;
    m_pAudio->playMusic(BOSS_MUSIC, false);
}

void CBossCore::leave(eng::Node* boss, std::span<eng::Sprite** const> parts) {
    boss->removeAllChildren(true);
    m_pBase = m_pEffect = nullptr;
    for (eng::Sprite** part : parts)
        *part = nullptr;
    m_vParts.clear();
    m_flashing.fill(nullptr);
    boss->unschedule("bossUpdate");
}

void CBossCore::update(eng::Node* boss, float dt) {
    if (flashEnded(dt, m_fFlashTime, m_bBaseNormal))
        endFlash();
    escortUpdate(boss, m_fEscortTimer, dt);
}

// Damage counts even while a flash shows. With 10 points left, a hit of 9 returns false and a hit
// of 10 returns true; damage beyond the pool is lost, since endStage overwrites m_nHP.
bool CBossCore::takeHit(std::initializer_list<eng::Sprite*> flashing, int damage) {
    startFlash(flashing);
    m_nHP -= damage;
    return m_nHP < 1;
}

void CBossCore::startFlash(std::initializer_list<eng::Sprite*> parts) {
    if (!m_bBaseNormal)
        return;
    m_flashing.fill(nullptr);
    size_t n = 0;
    for (eng::Sprite* part : parts) {
        if (!part || n == MAX_FLASHING)
            continue;
        part->setColor(HIT_RED);
        m_flashing[n++] = part;
    }
    if (n > 0)
        m_bBaseNormal = false;
}

void CBossCore::endFlash() {
    for (eng::Sprite*& part : m_flashing) {
        if (part)
            part->setColor(m_savedColor);
        part = nullptr;
    }
}

bool CBossCore::isFighting() const {
    return m_nState == STATE_STAGE1 || m_nState == STATE_STAGE2 || m_nState == STATE_STAGE3;
}

int CBossCore::pool(size_t stage) const {
    return stage < m_data.vPools.size() ? poolHP(m_data.vPools[stage]) : 0;
}

void CBossCore::beginFight() {
    m_nPhase = PHASE_FIGHTING;
    m_nState = STATE_STAGE1;
}

int CBossCore::endStage() {
    // Stage n (states 2, 4, 6) is followed by transition n (3, 5).
    const size_t next = static_cast<size_t>(m_nState - STATE_STAGE1) / 2 + 1;
    // From state 2, next is 1: with two pools the state becomes 3 and the second pool is loaded
    // before its stage starts. From state 4, next is 2, no such pool exists, and the boss dies.
    // The formula holds only in a fighting state.
    if (next < m_data.vPools.size()) {
        m_nState += 1;
        m_nHP = pool(next);
    } else {
        die();
    }
    return m_nState;
}

void CBossCore::runSweep(eng::Node* boss, float seconds, eng::Vec2 a, eng::Vec2 b) {
    m_pMoveAction = boss->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveTo::create(seconds, a), eng::MoveTo::create(seconds, b)})));
}

void CBossCore::showDamaged(eng::Sprite* part) const {
    for (size_t i = 0; i < m_vParts.size() && part; ++i)
        if (m_vParts[i] == part && m_data.vParts[i].szFrame)
            boss_parts::showDamaged(part, m_data.vParts[i].szFrame);
}

void CBossCore::runEffect(eng::Node* boss, eng::Rect area, int blasts, std::function<void()> done) {
    // endFlash restores colours only, so the flag is set here too; left false, it would make
    // startFlash ignore hits.
    if (!m_bBaseNormal) {
        m_bBaseNormal = true;
        m_fFlashTime = 0;
        endFlash();
    }
    // Needs die to have set the phase already. The scaling is an action on the boss, so a caller
    // that stops all actions must do so before runEffect.
    if (m_nPhase == PHASE_DYING)
        boss->runAction(eng::ScaleTo::create(10.0f, 0.5f));
    runBlasts(m_pEffect, area, blasts, std::move(done));
}

void CBossCore::effectDone(eng::Node* boss, eng::Sprite*& curPart,
                           const std::function<void()>& next, std::function<void()> removeSelf) {
    // curPart is cleared before next runs, because next picks the new target and a later clear
    // would wipe it.
    if (m_nState == STATE_TRANSITION1 || m_nState == STATE_TRANSITION2) {
        curPart = nullptr;
        next();
    } else if (m_nState == STATE_DYING) {
        hideThenRemove(boss, std::move(removeSelf));
    }
}

void CBossCore::stopMoveAction(eng::Node* boss) {
    boss->stopAction(m_pMoveAction.get());
    m_pMoveAction.reset();
}

void CBossCore::die() {
    m_nState = STATE_DYING;
    m_nPhase = PHASE_DYING;
    m_nHP = 0;
}

void CBossCore::removeSelf(eng::Node* boss) {
    m_nPhase = PHASE_GONE;
    removeBeaten(boss);
}
