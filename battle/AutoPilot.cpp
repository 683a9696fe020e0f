// The autoplay pilot: looks at the battle layer and steers the fighter with
// the touches a finger would send.

#include "battle/AutoPilot.h"

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "combat/TargetTable.h"
#include "common/GameMath.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr float kSurveyRange = 420.0f; // shots farther than this are ignored
constexpr float kGunReach = 64.0f;     // points round a ground gun kept clear
constexpr float kFramesPerSecond = 60.0f;
constexpr float kRadPerDeg = 0.017453292f;
constexpr float kAimWeight = 0.35f;    // cost per point off the firing line
constexpr float kHeightWeight = 0.15f; // cost per point off the cruise height
constexpr float kMoveWeight = 0.02f;   // cost per point of travel (steadiness)
constexpr float kMargin = 20.0f;       // keeps the fighter off the screen edges
constexpr float kTopLimit = 520.0f;    // highest the pilot flies
constexpr float kFireLead = 140.0f;    // an enemy must be this far above to be aimed at
// Where the pilot may go this frame: a ring of steps around the fighter.
constexpr int kDirections = 24;
constexpr float kReach[] = {20.0f, 50.0f, 100.0f, 180.0f};
const std::array<eng::Vec2, kDirections> kRing = [] {
    std::array<eng::Vec2, kDirections> ring;
    for (int i = 0; i < kDirections; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kDirections;
        ring[i] = {GameMath::cos(a), GameMath::sin(a)};
    }
    return ring;
}();

/// The behaviour kind of the main gun's shots of fighter `kind` (PLAYER_KINDS).
int mainGunKind(int kind) {
    switch (kind) {
    case PLAYER_PLANE_02:
        return BULLET_SIN_RIGHT;
    case PLAYER_PLANE_04:
        return BULLET_CRESCENT_RIGHT;
    case PLAYER_PLANE_05:
        return BULLET_10;
    default:
        return BULLET_01; // the lasers too fly as plain bullets
    }
}

} // namespace

CAutoPilot::CAutoPilot(GameScene* scene) : m_pScene(scene) {
    m_vThreats.reserve(512);
    m_vSeen.reserve(64);
    m_vSeenNow.reserve(64);
}

CAutoPilot::THREAT CAutoPilot::aircraftThreat(const eng::Node* node, eng::Vec2 half) {
    const eng::Vec2 pos = node->getPosition();
    const float rotation = node->getRotation();
    m_vSeenNow.push_back({node, pos, rotation});
    const eng::Rect box = node->getBoundingBox();
    THREAT threat{
        box.center(), {}, half + eng::Vec2{box.size.width, box.size.height} * 0.5f, pos, 0};
    for (const SIGHTING& seen : m_vSeen) {
        if (seen.pNode != node)
            continue;
        threat.velocity = (pos - seen.pos) * kFramesPerSecond;
        threat.fSpin = (rotation - seen.fRotation) * kFramesPerSecond * kRadPerDeg;
        break;
    }
    if (threat.fSpin != 0) {
        // A turning aircraft's box grows and shrinks with the turn: keep
        // clear of the largest it can be, its diagonal across.
        const eng::Size size = node->getContentSize();
        const float across =
            0.5f * GameMath::hypot(size.width, size.height) * std::fabs(node->getScale());
        threat.reach = half + eng::Vec2{across, across};
    }
    return threat;
}

void CAutoPilot::survey(eng::Node* layer, const CPlayerSprite& player, float speed) {
    const eng::Vec2 playerPos = player.getPosition();
    const eng::Size body = player.getBoundingBox().size;
    const PLAYER_DATA& plane = player.getCurData();
    const int gunKind = mainGunKind(plane.nKind);
    eng::Size picture{};
    m_vThreats.clear();
    m_vSeenNow.clear();
    m_bHasAim = false;
    float bestAim = 1.0e9f;
    const eng::Vec2 half{body.width * 0.5f + SAFE_MARGIN, body.height * 0.5f + SAFE_MARGIN};
    const TARGET_TABLE& table = TARGET_TABLE::get();
    const int level = CGlobalData::getSingleton().getCurLevelData().nLevel;
    for (eng::Node* child : layer->getChildren()) {
        const int tag = child->getTag();
        if (tag == TAG_PLAYER_BULLET) {
            // The size of its own shots sets how far apart a volley flies.
            const auto* shot = static_cast<const CBullet*>(child);
            // (A volley's pairs share one picture: one side's shots tell it.)
            if (shot->getData().nKind == gunKind) {
                const eng::Size size = shot->getContentSize();
                picture = {std::max(picture.width, size.width),
                           std::max(picture.height, size.height)};
            }
        } else if (tag == TAG_ENEMY_BULLET) {
            auto* shot = static_cast<CBullet*>(child);
            if (!shot->isCheck())
                continue;
            eng::Rect box = shot->getBoundingBox();
            const BULLET_DATA& data = shot->getData();
            const eng::Vec2 reach = half + eng::Vec2{box.size.width, box.size.height} * 0.5f;
            const float closing = (data.fSpeed + speed) * LOOKAHEAD + reach.x + reach.y;
            if (box.center().distance(playerPos) > std::min(closing, kSurveyRange))
                continue;
            m_vThreats.push_back({box.center(), data.direction * data.fSpeed, reach, {}, 0});
        } else if (const TARGET_CALLS* row = table.forChild(tag, level)) {
            // Explosions and wrecks (a ground wreck scrolls on for seconds)
            // are neither a threat nor a mark.
            if (row->inPlay && !row->inPlay(child))
                continue;
            if (row->groundVelocity) {
                // Its shells leave the barrel close by at 300 points per
                // second: too late to dodge, so keep off the gun itself.
                m_vThreats.push_back({child->getPosition(),
                                      row->groundVelocity(child),
                                      half + eng::Vec2{kGunReach, kGunReach},
                                      {},
                                      0});
            }
            // Aircraft ram; ground units and bosses are out of reach.
            if (row->bRams)
                m_vThreats.push_back(aircraftThreat(child, half));
            // What cannot be hit now is no mark: an aircraft not yet on the
            // screen, a hatch still opening, a boss between its parts.
            if (!row->isCheck(child))
                continue;
            const eng::Rect box = row->getCurBoundbox(child);
            if (box.size.width <= 0)
                continue;
            const eng::Vec2 centre = box.center();
            if (centre.y < playerPos.y + kFireLead || centre.x < 0 || centre.x > 480.0f ||
                centre.y > 800.0f - GameScene::HUD_BAND)
                continue;
            // The nearest enemy across, with a little weight for the closer in height.
            const float score = std::fabs(centre.x - playerPos.x) + 0.3f * (centre.y - playerPos.y);
            if (score < bestAim) {
                bestAim = score;
                m_aimBox = box;
                m_bAimAtPart = row->bPartTarget;
                m_bHasAim = true;
            }
        }
    }
    // Until a shot of this gun is seen, the last one seen stands.
    if (picture.width > 0)
        m_shotSize = picture;
    std::swap(m_vSeen, m_vSeenNow);
}

float CAutoPilot::aimAt(const CPlayerSprite& player) const {
    const eng::Vec2 me = player.getPosition();
    const PLAYER_DATA& plane = player.getCurData();
    // The volley crosses the part from its bottom to its top, and a shot
    // hits wherever it first meets it.
    AIM_SAMPLE samples[AIM_SAMPLES];
    const float heights[AIM_SAMPLES] = {m_aimBox.minY(), m_aimBox.midY(), m_aimBox.maxY()};
    for (int s = 0; s < AIM_SAMPLES; ++s) {
        samples[s].lines = shotLines(plane.nKind, player.getPowerLevel(), player.getFireClock(),
                                     m_shotSize, heights[s] - me.y);
        samples[s].fCentreX = m_aimBox.midX();
    }
    return aimFor(samples, AIM_SAMPLES, 0.5f * (m_aimBox.size.width + m_shotSize.width), me.x);
}

void CAutoPilot::sendTouch(eng::Vec2 p) {
    // The battle adds 5 points to every touch; touches in the top band are ignored.
    eng::Vec2 touch{p.x, std::min(p.y - 5.0f, TOUCH_BAND_Y - 1.0f)};
    eng::InputDispatcher& input = eng::InputDispatcher::get();
    if (!m_bTouching) {
        input.touchBegan(TOUCH_ID, touch);
        m_bTouching = true;
    } else {
        input.touchMoved(TOUCH_ID, touch);
    }
}

void CAutoPilot::update() {
    GameScene* scene = m_pScene.get();
    if (!scene)
        return;
    CPlayerSprite* player = scene->getPlayer();
    if (!player || player->getCurState() != CPlayerSprite::PLAYER_STATE_ACTIVE)
        return;

    const eng::Vec2 me = player->getPosition();
    const float speed = static_cast<float>(std::max(player->getCurData().nSpeed, 1));
    survey(scene, *player, speed);
    // A boss's part or a drone holds its station: the pilot puts the
    // volley's lines on it. Where an aircraft or a ground unit meets the
    // volley is less sure (it turns, it dives, it rolls on), so the pilot
    // lines up under its centre, where the fighter's fire is thickest.
    if (m_bHasAim)
        m_fAimX = m_bAimAtPart ? aimAt(*player) : m_aimBox.midX();
    foresee();
    const float aimX = m_bHasAim ? m_fAimX : 240.0f;

    auto clampGoal = [](eng::Vec2 p) {
        return eng::Vec2{std::clamp(p.x, kMargin, 480.0f - kMargin),
                         std::clamp(p.y, kMargin + 20.0f, kTopLimit)};
    };
    // Danger adds to the rest of a spot's cost and is never negative, so a
    // spot whose rest already costs as much as the best cannot win, and its
    // danger is weighed only until it does.
    auto costOf = [&](eng::Vec2 goal, float stopAt) {
        return danger(me, goal, speed, stopAt) + kAimWeight * std::fabs(goal.x - aimX) +
               kHeightWeight * std::fabs(goal.y - CRUISE_Y) + kMoveWeight * goal.distance(me);
    };

    // Candidates: stay, the ideal spot, and a ring of steps in every direction.
    eng::Vec2 best = clampGoal(me);
    float bestCost = costOf(best, std::numeric_limits<float>::infinity());
    auto consider = [&](eng::Vec2 p) {
        p = clampGoal(p);
        const float rest = kAimWeight * std::fabs(p.x - aimX) +
                           kHeightWeight * std::fabs(p.y - CRUISE_Y) + kMoveWeight * p.distance(me);
        if (rest >= bestCost)
            return;
        const float c = costOf(p, bestCost);
        if (c < bestCost) {
            bestCost = c;
            best = p;
        }
    };
    consider({aimX, CRUISE_Y});
    consider({aimX, me.y});
    for (float reach : kReach)
        for (const eng::Vec2& way : kRing)
            consider(me + way * reach);
    m_goal = best;
    sendTouch(m_goal);
}

bool CAutoPilot::isMissionOver() const {
    GameScene* scene = m_pScene.get();
    return !scene || scene->getState() >= GameScene::LEVEL_STATE_RESULT;
}
