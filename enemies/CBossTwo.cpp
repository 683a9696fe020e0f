// The second boss: body, entry, the wing guns, the two stages, hits, the
// free wings and the death.

#include "enemies/CBossTwo.h"

#include "combat/Tags.h"
#include "combat/TargetLists.h"
#include "enemies/BossParts.h"

namespace {

using namespace boss_parts;

constexpr int kAttack = 10;
constexpr float kRingRest = 5.0f; // seconds between two salvoes of rings
constexpr float kRingGap = 0.5f;  // seconds between the rings of a salvo
constexpr int kRingsPerSalvo = 3;
constexpr int kRingShots = 30;
constexpr float kSpiralGap = 0.1f; // seconds between two spiral shots
constexpr int kSpiralSteps = 30;   // of 12 degrees: a full turn
constexpr float kSpiralStep = 12.0f;
/// The wing guns slide this far out from the centre line (points).
constexpr float kWingSpread = 43.0f;
/// A wing gun's muzzle, and its stub after it is shot off, from its centre.
constexpr eng::Vec2 kMuzzleL{-10, -28};
constexpr eng::Vec2 kMuzzleR{10, -28};
constexpr int kStubZ = -1;

} // namespace

CBossTwo* CBossTwo::createBoss() {
    return createBossNode(new CBossTwo(), TAG_BOSS);
}

bool CBossTwo::createSprite() {
    return m_core.createSprite(this, BOSS_02, [this](float dt) { bossUpdate(dt); });
}

void CBossTwo::onEnter() {
    eng::Node::onEnter();
    // The wing guns start folded on the centre line, held by the weak wing
    // fields like the free wings that replace them.
    eng::Sprite* wingL = nullptr;
    eng::Sprite* wingR = nullptr;
    // The wing fields are weak references, so the build fills plain local pointers first and the
    // fields take them over below.
    if (!m_core.buildBody(this, std::array{&m_pPropeller, &wingL, &wingR}))
        return;
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    m_pWingL = wingL;
    m_pWingR = wingR;
    if (m_pPropeller)
        m_pPropeller->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.5f, 360.0f)));
    // The shot timer starts at the ring gap, so only the rest timer holds back the first ring.
    // Both advance only once a stage is running, not during the entry.
    m_fShotTimer = 0.5f;
    m_fRestTimer = 0;

    setPosition(w / 2, h + m_core.m_pBase->getContentSize().height - HUD_BAND);
    // The boss comes down small to mid-screen, then grows to full size as it climbs to 0.7 of the
    // height. The wing guns need 1 s of the 3 s wait after flareWeapon to slide out. From start to
    // bossCallback the entry takes 3 + 3 + 3 + 3 + 0.5 = 12.5 s.
    setScale(0.2f);
    runAction(eng::Sequence::create(
        {eng::Delay::create(3.0f), eng::MoveTo::create(3.0f, {w / 2, h / 2 - HUD_BAND}),
         eng::Spawn::create({eng::ScaleTo::create(3.0f, 1.0f),
                             eng::MoveTo::create(3.0f, {w / 2, 0.7f * h - HUD_BAND})}),
         eng::CallFunc::create([this] { flareWeapon(); }), eng::Delay::create(3.0f),
         eng::MoveTo::create(0.5f, {0.3f * w, 0.7f * h - HUD_BAND}),
         eng::CallFunc::create([this] { bossCallback(); })}));
    m_core.enter(m_core.m_pBase->getColor());
}

void CBossTwo::onExit() {
    // Must come before the wing references are reset below, since it finds the free wings through
    // them.
    removeFreeWings();
    m_core.leave(this, std::array{&m_pPropeller, &m_pBlastL, &m_pBlastR});
    m_pWingL.reset();
    m_pWingR.reset();
    eng::Node::onExit();
}

void CBossTwo::bossUpdate(float dt) {
    if (m_core.m_nState == STATE_STAGE1)
        stage1Update(dt);
    else if (m_core.m_nState == STATE_STAGE2)
        stage2Update(dt);
    m_core.update(this, dt);
    // The debug line, written when the flag changes rather than every frame.
    if (!m_bLogged || m_bLoggedNormal != m_core.m_bBaseNormal) {
        eng::log("--------m_bBaseNormal=%d", m_core.m_bBaseNormal ? 1 : 0);
        // Makes the first update write the line whatever the flag's value; after that only a
        // change does.
        m_bLogged = true;
        m_bLoggedNormal = m_core.m_bBaseNormal;
    }
}

void CBossTwo::stage1Update(float dt) {
    m_fRestTimer += dt;
    m_fShotTimer += dt;
    // Both waits must be over before a ring is fired. From a fresh start the rings come at about
    // 5, 5.5 and 6 s; the third clears the rest timer, so the next salvo begins near 11 s.
    if (m_fRestTimer <= kRingRest || m_fShotTimer <= kRingGap)
        return;
    m_fShotTimer = 0;
    fireRing(getParent(), kRingShots, 200, kAttack, getPosition(), 30);
    if (++m_nVolley >= kRingsPerSalvo) {
        m_fRestTimer = 0;
        m_nVolley = 0;
    }
}

void CBossTwo::stage2Update(float dt) {
    m_fShotTimer += dt;
    if (m_fShotTimer <= kSpiralGap)
        return;
    m_fShotTimer = 0;
    // m_nVolley counts rings in stage one and is the spiral's step here. Step 0 fires straight up
    // from both wings; at step 7, 84 degrees, the left wing fires almost due right and the right
    // wing almost due left. Thirty steps of 0.1 s make a turn in about 3 s.
    const float angle = m_nVolley * kSpiralStep;
    // Two spirals turning in opposite senses.
    if (eng::Sprite* wing = m_pWingL.get())
        fire(getParent(), shotData(BULLET_04, 140, turnCW({0, 1}, angle), kAttack), BULLET_04,
             wing->getPosition(), 30);
    if (eng::Sprite* wing = m_pWingR.get())
        fire(getParent(), shotData(BULLET_04, 140, turnCCW({0, 1}, angle), kAttack), BULLET_04,
             wing->getPosition(), 30);
    m_nVolley = (m_nVolley + 1) % kSpiralSteps;
}

void CBossTwo::stage1Fire() {
    eng::Node* layer = getParent();
    eng::Node* player = findPlayer(layer);
    // In stage one the wing guns are children of the boss, so their positions must be converted to
    // the layer's coordinates. The free wings of stage two are in the layer already, and
    // stage2Update uses their positions as they are.
    const eng::Affine& toLayer = getNodeToParentTransform();
    const std::pair<eng::Sprite*, eng::Vec2> guns[] = {{m_pWingL.get(), kMuzzleL},
                                                       {m_pWingR.get(), kMuzzleR}};
    for (const auto& [gun, offset] : guns) {
        if (!gun)
            continue;
        const eng::Vec2 muzzle = toLayer.apply(gun->getPosition()) + offset;
        eng::Vec2 dir{0, -1};
        // With no player, or one exactly on the muzzle, where the difference is zero and has no
        // direction, the shot goes straight down.
        if (player && player->getPosition() != muzzle)
            dir = (player->getPosition() - muzzle).normalized();
        fire(layer, shotData(BULLET_04, 150, dir, kAttack), BULLET_04, muzzle, 30);
    }
}

void CBossTwo::stage2Fire() {
    const eng::Node* body = m_core.m_pBase ? static_cast<eng::Node*>(m_core.m_pBase) : this;
    const float half = body->getContentSize().height / 2;
    fire(getParent(), shotData(BULLET_LASER, 200, {0, -1}, kAttack), BULLET_LASER,
         getPosition() - eng::Vec2{0, half}, 30);
}

// Called twice in the fight, with the state choosing the job: at the end of the entry it slides
// the wing guns apart, and in the transition it launches the free wings. In other states it does
// nothing.
void CBossTwo::flareWeapon() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    if (m_core.m_nState == STATE_ENTERING) {
        // The guns move to 43 points either side of the base's centre and keep their height: with
        // the centre at 100 they end at 57 and 143.
        const float centre =
            m_core.m_pBase ? m_core.m_pBase->getPosition().x : getContentSize().width / 2;
        if (eng::Sprite* wing = m_pWingL.get())
            wing->runAction(
                eng::MoveTo::create(1.0f, {centre - kWingSpread, wing->getPositionY()}));
        if (eng::Sprite* wing = m_pWingR.get())
            wing->runAction(
                eng::MoveTo::create(1.0f, {centre + kWingSpread, wing->getPositionY()}));
        return;
    }
    if (m_core.m_nState != STATE_TRANSITION1)
        return;
    eng::Node* layer = getParent();
    if (!layer)
        return;
    eng::Sprite* left = eng::Sprite::createWithSpriteFrameName("Boss02_WL01_01.png");
    eng::Sprite* right = eng::Sprite::createWithSpriteFrameName("Boss02_WR01_01.png");
    // An empty sprite takes the place of a missing frame, so there is still a node to move, to
    // fire from and, on the right, to carry the callback that opens stage two.
    if (!left)
        left = eng::Sprite::create();
    if (!right)
        right = eng::Sprite::create();
    for (eng::Sprite* wing : {left, right}) {
        wing->setPosition(getPosition());
        wing->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.0f)));
        layer->addChild(wing, FREE_WING_Z);
    }
    left->runAction(eng::MoveTo::create(2.0f, {0.2f * w, 0.8f * h - HUD_BAND}));
    // Both wings arrive after 2 s, but only the right one's sequence goes on to call bossCallback,
    // 2 s later. That call uses the boss from an action on another node, so onExit has to take the
    // wing out of the layer.
    right->runAction(eng::Sequence::create(
        {eng::MoveTo::create(2.0f, {0.8f * w, 0.8f * h - HUD_BAND}), eng::Delay::create(2.0f),
         eng::CallFunc::create([this] { bossCallback(); })}));
    // From here the two fields mean the free wings. The broken guns remain children of the boss,
    // but these fields no longer reach them.
    m_pWingL = left;
    m_pWingR = right;
}

// Takes a point in the boss's own coordinates, as the blast becomes its child. The side of the
// base's centre it falls on decides which blast field keeps the sprite, which onExit later hands
// to the core.
void CBossTwo::playStubBlast(eng::Vec2 at) {
    eng::Sprite* blast = eng::Sprite::create();
    blast->setPosition(at);
    addChild(blast, BOSS_Z);
    (at.x < (m_core.m_pBase ? m_core.m_pBase->getPositionX() : 0) ? m_pBlastL : m_pBlastR) = blast;
    eng::Animation* boom =
        eng::Animation::createFromFormat("Explode01_%02d.png", 1, 32, BLAST_FRAME_DELAY);
    if (!boom || boom->frames().empty())
        return;
    // The finished blast is hidden and not removed, so the blast field goes on pointing to a child
    // that exists.
    blast->runAction(
        eng::Sequence::create({eng::Animate::create(boom),
                               eng::CallFunc::create([blast] { blast->setVisible(false); })}));
}

void CBossTwo::breakWings() {
    eng::Sprite* left = m_pWingL.get();
    eng::Sprite* right = m_pWingR.get();
    for (eng::Sprite* wing : {left, right}) {
        if (!wing)
            continue;
        m_core.showDamaged(wing);
        reorderChild(wing, kStubZ);
    }
    // The points are taken now and copied into the actions, which run later. A missing gun counts
    // as being at the origin.
    const eng::Vec2 stubL = (left ? left->getPosition() : eng::Vec2{}) + kMuzzleL;
    const eng::Vec2 stubR = (right ? right->getPosition() : eng::Vec2{}) + kMuzzleR;
    // The left stub blows up at once, the right one after 1 s, and flareWeapon follows at 3 s.
    // With its own 4 s until bossCallback, the transition lasts about 7 s, and the state must stay
    // STATE_TRANSITION1 throughout because both methods test it.
    runAction(eng::Sequence::create(
        {eng::CallFunc::create([this, stubL] { playStubBlast(stubL); }), eng::Delay::create(1.0f),
         eng::CallFunc::create([this, stubR] { playStubBlast(stubR); }), eng::Delay::create(2.0f),
         eng::CallFunc::create([this] { flareWeapon(); })}));
}

bool CBossTwo::isCheck() const {
    return m_core.m_nState == STATE_STAGE1 || m_core.m_nState == STATE_STAGE2;
}

eng::Rect CBossTwo::getCurBoundbox() const {
    // The whole boss is the target, whatever its stage, so there is no current part to keep up to
    // date.
    return getBoundingBox();
}

void CBossTwo::underAttack(int damage) {
    if (!isCheck() || !m_core.takeHit({m_core.m_pBase}, damage))
        return;
    if (m_core.endStage() == STATE_TRANSITION1) {
        // The stage-one volleys are steps of the movement loop, so stopping it also silences the
        // wing guns before they are broken. This transition does not go through runEffect;
        // breakWings leads to stage two.
        m_core.stopMoveAction(this);
        breakWings();
        return;
    }
    // Ends the laser loop on the boss. The free wings have their own actions and keep spinning
    // until removeSelf, but fire no more, as stage2Update runs only in stage two.
    stopAllActions();
    runEffect();
}

void CBossTwo::runEffect() {
    // Six blasts over the lower half of the whole body, then straight to removal.
    const eng::Size size = getContentSize();
    m_core.runEffect(this, {0, 0, size.width, size.height / 2}, 6, [this] { effectCallback(); });
}

void CBossTwo::effectCallback() {
    if (m_core.m_nState == STATE_DYING)
        removeSelf();
}

void CBossTwo::bossCallback() {
    const float w = m_core.m_winSize.width, h = m_core.m_winSize.height;
    auto burst = [this](std::vector<eng::Action*>& steps, int shots, float gap, bool laser) {
        for (int i = 0; i < shots; ++i) {
            if (laser)
                steps.push_back(eng::CallFunc::create([this] { stage2Fire(); }));
            else
                steps.push_back(eng::CallFunc::create([this] { stage1Fire(); }));
            steps.push_back(eng::Delay::create(gap));
        }
    };
    std::vector<eng::Action*> steps;
    if (m_core.m_nState == STATE_ENTERING) {
        // The entry ends at 0.3 of the width, where the loop begins: eight volleys in 0.8 s, a 2 s
        // glide to the right, eight more and a glide back, 5.6 s in all. It is kept in
        // m_pMoveAction so that the end of the stage can stop it.
        burst(steps, 8, 0.1f, false);
        steps.push_back(eng::MoveTo::create(2.0f, {0.7f * w, 0.7f * h - HUD_BAND}));
        burst(steps, 8, 0.1f, false);
        steps.push_back(eng::MoveTo::create(2.0f, {0.3f * w, 0.7f * h - HUD_BAND}));
        m_core.m_pMoveAction = runAction(eng::RepeatForever::create(eng::Sequence::create(steps)));
        m_core.m_nPhase = 6;
        m_core.m_nState = STATE_STAGE1;
    } else if (m_core.m_nState == STATE_TRANSITION1) {
        // The path is a triangle. Each leg is a 1 s move and three lasers 0.32 s apart, 1.96 s
        // together, so a round takes 5.88 s and fires nine lasers.
        for (eng::Vec2 to :
             {eng::Vec2{w / 2, 0.9f * h - HUD_BAND}, eng::Vec2{0.3f * w, 0.7f * h - HUD_BAND},
              eng::Vec2{0.7f * w, 0.7f * h - HUD_BAND}}) {
            steps.push_back(eng::MoveTo::create(1.0f, to));
            burst(steps, 3, 0.32f, true);
        }
        runAction(eng::RepeatForever::create(eng::Sequence::create(steps)));
        // A salvo cut short can leave a ring count of 1 or 2; clearing it starts both spirals at
        // step 0.
        m_nVolley = 0;
        m_fShotTimer = 0;
        m_core.m_nState = STATE_STAGE2;
    }
}

void CBossTwo::removeFreeWings() {
    // Only the free wings live in the battle layer; the wing guns are children.
    for (eng::WeakRef<eng::Sprite>* ref : {&m_pWingL, &m_pWingR}) {
        eng::Sprite* wing = ref->get();
        if (wing && wing->getParent() && wing->getParent() != this)
            wing->removeFromParent(true);
    }
}

void CBossTwo::removeSelf() {
    // The free wings belong to the layer, not to the boss, so removing the boss alone would not
    // take them along. When onExit calls this again, a wing already out of the layer has no parent
    // and is passed over.
    removeFreeWings();
    m_core.removeSelf(this);
}
