// Building a ground unit, its hatch, its per-frame update, its hits, its
// death and its removal. Aiming and the bursts are in ArmyWeapons.cpp.

#include "enemies/CArmySprite.h"

#include "combat/Tags.h"
#include "common/Random.h"
#include "enemies/HitFlash.h"
#include "enemies/UnitDeath.h"
#include "state/GlobalData.h"

#include <cstdio>

namespace {

constexpr float kExplodeDelay = 0.1f; // seconds per explosion frame
constexpr float kHatchDelay = 0.2f;   // seconds per hatch frame
constexpr int kMaxFrames = 32;
constexpr int kFrameBody = 1;
constexpr int kFrameAltBody = 2;
constexpr int kFrameTurret = 3;
constexpr int kFrameWreck = 4;
constexpr int kFrameAltWreck = 5;
// The animation asks for frames 10 to 41, a range that includes the open picture 16, which
// openCapCall sets at the end.
constexpr int kFrameHatchFirst = 10;
constexpr int kFrameHatchOpen = 16;
constexpr float kAltSkinChance = 0.5f;
constexpr float kTopBand = 75.0f;
constexpr int kHighBadge = 3; // a ground unit's badge above the wreck

/// Where the turret sits on the body (share of the body size) and the
/// point of the turret picture it turns about, by ARMY_KINDS.
struct TurretPlace {
    eng::Vec2 place;
    eng::Vec2 anchor;
};
constexpr TurretPlace kTurrets[] = {
    {{0.5f, 0.4f}, {0.5f, 0.75f}},  {{0.5f, 0.5f}, {0.5f, 0.714f}}, {{0.75f, 0.7f}, {0.5f, 0.78f}},
    {{0.75f, 0.5f}, {0.5f, 0.68f}}, {{0.55f, 0.5f}, {0.5f, 0.7f}},  {{0.5f, 0.5f}, {0.5f, 0.7f}},
    {{0.5f, 0.5f}, {0.5f, 0.5f}},   {{0.5f, 0.5f}, {0.5f, 0.5f}},
};
// Counted from the table, so the range check in createSprite also guards the index into it. A new
// kind needs its own row or it is refused.
constexpr int kKindCount = static_cast<int>(sizeof kTurrets / sizeof kTurrets[0]);

bool hasHatch(int kind) {
    return kind == ARMY_UNIT_03 || kind == ARMY_UNIT_04;
}

} // namespace

// A failed step deletes the unit directly, which is allowed only because autorelease comes last; a
// unit already in the pool would be released a second time.
CArmySprite* CArmySprite::createArmy(ARMY_KINDS kind, LAND_DATA land) {
    auto* army = new CArmySprite();
    if (!army->init()) {
        delete army;
        return nullptr;
    }
    // Must be stored before createSprite, which places the unit at its start point.
    army->m_landData = land;
    if (!army->createSprite(kind)) {
        delete army;
        return nullptr;
    }
    army->setTag(TAG_ARMY);
    army->autorelease();
    return army;
}

CArmySprite::~CArmySprite() = default;

bool CArmySprite::createSprite(ARMY_KINDS kind) {
    m_winSize = eng::Director::get().getVisibleSize();
    m_armyData = CGlobalData::getSingleton().getDataByKind(kind);
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &eng::Director::get().audio();
    setContentSize({CONTENT_WIDTH, CONTENT_HEIGHT});
    if (kind < 0 || kind >= kKindCount) {
        eng::log("CArmySprite: unknown ground unit kind %d", static_cast<int>(kind));
        return false;
    }
    const eng::Vec2 centre{CONTENT_WIDTH * 0.5f, CONTENT_HEIGHT * 0.5f};

    // The random draw is made for ARMY_UNIT_01 alone, because the other kinds are decided before
    // it is reached. Drawing for them too would shift the sequence replays depend on. The result
    // picks both the body and the matching wreck.
    m_bAltSkin =
        kind == ARMY_UNIT_02 || (kind == ARMY_UNIT_01 && CommonUtil::getRandom() > kAltSkinChance);

    char name[48];
    // Image 3 and frame 1 give "NPC_Tank03_01.png". Each call overwrites `name`, so a log line
    // must come before the next lookup to show the picture that failed.
    auto frameName = [&](int frame) {
        std::snprintf(name, sizeof name, "%s%02d_%02d.png", "NPC_Tank", m_armyData.nImage, frame);
        return m_pFrameCache->getFrame(name);
    };

    eng::SpriteFrame* body = frameName(m_bAltSkin ? kFrameAltBody : kFrameBody);
    if (!body) {
        eng::logOnce("CArmySprite: no body picture %s", name);
        return false;
    }
    m_pBody = eng::Sprite::createWithSpriteFrame(body);
    m_pBody->setPosition(centre);
    addChild(m_pBody);

    eng::SpriteFrame* turret = frameName(kFrameTurret);
    if (!turret) {
        eng::log("CArmySprite: no turret picture %s", name);
        return false;
    }
    const TurretPlace& place = kTurrets[kind];
    const eng::Size bodySize = m_pBody->getContentSize();
    m_pTurret = eng::Sprite::createWithSpriteFrame(turret);
    m_pTurret->setAnchorPoint(place.anchor);
    // The turret is a child of the body, so its pivot is measured in the body picture: place (0.5,
    // 0.4) on a 100 x 200 body is (50, 80).
    m_pTurret->setPosition(bodySize.width * place.place.x, bodySize.height * place.place.y);
    m_pBody->addChild(m_pTurret);

    // A missing wreck leaves an empty sprite: the unit just vanishes under
    // its explosion.
    eng::SpriteFrame* wreck = frameName(m_bAltSkin ? kFrameAltWreck : kFrameWreck);
    m_pWreck = wreck ? eng::Sprite::createWithSpriteFrame(wreck) : eng::Sprite::create();
    m_pWreck->setPosition(centre);
    m_pWreck->setVisible(false);
    addChild(m_pWreck);

    m_pEffect = eng::Sprite::create();
    m_pEffect->setPosition(centre);
    addChild(m_pEffect);

    setPosition(m_landData.startPos);
    setAnchorPoint({0.5f, 0.5f});

    m_nState = ARMY_STATE_ACTIVE;
    if (hasHatch(kind)) {
        addCap();
        // Set after addCap, so this relies on runAction not calling openCapCall at once: that call
        // ignores any state but HATCH, and the unit would then stay in HATCH.
        m_nState = ARMY_STATE_HATCH;
    }
    // enemyUpdate stops itself by this same name, so the two strings must match.
    schedule("enemyUpdate", [this](float dt) { enemyUpdate(dt); });
    return true;
}

void CArmySprite::addCap() {
    m_pCap = eng::Sprite::create();
    m_pCap->setPosition(CONTENT_WIDTH * 0.5f, CONTENT_HEIGHT * 0.5f);
    addChild(m_pCap);

    char format[48];
    // The doubled percent sign survives this pass: image 4 gives "NPC_Tank04_%02d.png", whose
    // frame number createFromFormat fills in.
    std::snprintf(format, sizeof format, "%s%02d_%%02d.png", "NPC_Tank", m_armyData.nImage);
    eng::Animation* opening = eng::Animation::createFromFormat(
        format, kFrameHatchFirst, kFrameHatchFirst + kMaxFrames - 1, kHatchDelay);
    auto* open = eng::CallFunc::create([this] { openCapCall(); });
    // Without hatch pictures the callback runs alone, since it is the only way out of the HATCH
    // state.
    if (!opening || opening->frames().empty()) {
        m_pCap->runAction(open);
        return;
    }
    opening->setRestoreOriginalFrame(true);
    m_pCap->runAction(eng::Sequence::create({eng::Animate::create(opening), open}));
}

void CArmySprite::openCapCall() {
    // A unit bombed or scrolled away while the hatch opened stays as it is.
    if (m_nState != ARMY_STATE_HATCH)
        return;
    m_nState = ARMY_STATE_ACTIVE;
    char name[48];
    std::snprintf(name, sizeof name, "%s%02d_%02d.png", "NPC_Tank", m_armyData.nImage,
                  kFrameHatchOpen);
    if (m_pCap)
        m_pCap->setSpriteFrame(std::string(name));
}

void CArmySprite::enemyUpdate(float dt) {
    // The unit is 176 high and anchored at its centre, so at y = -88 its top edge has just reached
    // the bottom of the screen.
    const float halfHeight = getContentSize().height * 0.5f;
    switch (m_nState) {
    case ARMY_STATE_ACTIVE:
        // The wait stays above its limit through a whole burst, until fireBullet zeroes it at the
        // last shot. The first shots fall about 2.5, 3.0 and 3.5 s after going into action, the
        // next pair at 6.0 and 6.5 s.
        m_fBurstWait += dt;
        if (m_fBurstWait > BURST_WAIT)
            fireBullet(dt);
        break;
    case ARMY_STATE_WRECK:
        // At or below the line: a unit that stopped exactly on it would
        // otherwise neither move nor leave.
        if (getPositionY() <= -halfHeight) {
            unschedule("enemyUpdate");
            removeFromParent(true);
            // Removal can free this unit, so the code below, which uses its members, must not run.
            return;
        }
        break;
    default:
        break;
    }

    // The turret already follows the fighter while the hatch opens. The last two kinds keep theirs
    // still, and as getMuzzlePosition reads that rotation, their shells leave from a fixed point.
    if (m_nState < ARMY_STATE_EXPLODING && m_armyData.nKind < ARMY_UNIT_07)
        aimTurret();

    // The map carries the unit, wreck and all; leaving alive earns nothing.
    if (getPositionY() > -halfHeight)
        setPositionY(getPositionY() - m_armyData.fSpeed * dt);
    else
        m_nState = ARMY_STATE_WRECK;

    // The turret alone flashes, passed as a list of one. The flag and saved colour are the ones
    // underAttack hands to HitFlash::start.
    HitFlash::recover(dt, {&m_pTurret, 1}, m_bNormalColor, m_savedColor, m_fFlashTime);
}

bool CArmySprite::isInScene() const {
    eng::Vec2 c = getBoundingBox().center();
    // All four edges are excluded: on a screen 800 high a centre at y = 724 counts and one at 725
    // does not.
    return c.x > 0 && c.x < m_winSize.width && c.y > 0 && c.y < m_winSize.height - kTopBand;
}

bool CArmySprite::isCheck() const {
    // Stricter than underAttack, which also takes damage in the HATCH state.
    return m_nState == ARMY_STATE_ACTIVE && isInScene();
}

void CArmySprite::underAttack(int damage) {
    // The super bomb reaches a unit whose hatch is still opening.
    if (m_nState > ARMY_STATE_ACTIVE || m_nState == ARMY_STATE_NEW)
        return;
    // With 10 hit points, two hits of 5 leave 0 and the unit stands; one more point of damage
    // destroys it.
    m_armyData.nHP -= damage;
    HitFlash::start({&m_pTurret, 1}, m_bNormalColor, m_savedColor);
    // Exactly 0 hit points still stands.
    if (m_armyData.nHP < 0)
        explode();
}

void CArmySprite::explode() {
    m_armyData.nHP = 0;
    // From here underAttack returns early, so the score and the explosion come once however many
    // hits follow.
    m_nState = ARMY_STATE_EXPLODING;
    m_pTurret->setVisible(false);
    m_pBody->setVisible(false);
    if (m_pCap) {
        // Stops the opening animation together with the callback queued behind it.
        m_pCap->stopAllActions();
        m_pCap->setVisible(false);
    }
    m_pWreck->setVisible(true);

    CGlobalData& global = CGlobalData::getSingleton();
    global.addScore(m_armyData.nScore);
    m_pAudio->playEffect("sounds/Explode02.ogg");
    // Counted by the kind in the land data, while the score above comes from the unit's own data.
    global.addDesArmyScore(m_landData.nKind);
    UnitDeath::showBadges(getParent(), getPosition(), kHighBadge, getContentSize().height * 0.5f,
                          BADGE_Z);
    runEffect();
}

// The end of the explosion calls removeSelf, so the pickup appears only after the blast has
// played.
void CArmySprite::runEffect() {
    UnitDeath::runExplosion(m_pEffect, "Explode02_%02d.png", kExplodeDelay,
                            [this] { removeSelf(); });
}

// The node itself stays: the WRECK state lets it ride on with the map until enemyUpdate finds it
// below the screen and removes it.
void CArmySprite::removeSelf() {
    UnitDeath::dropPickup(getParent(), getPosition(), PICKUP_Z);
    m_nState = ARMY_STATE_WRECK;
}
