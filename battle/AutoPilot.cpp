// The autoplay pilot: looks at the battle layer and steers the fighter with
// the touches a finger would send.

#include "battle/AutoPilot.h"

#include "battle/GameScene.h"
#include "combat/CBullet.h"
#include "combat/Tags.h"
#include "enemies/CArmySprite.h"
#include "enemies/CEnemySprite.h"
#include "enemies/CHelicopterSprite.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kLookStep = 0.1f;      // seconds between foreseen positions
constexpr float kSurveyRange = 320.0f; // shots farther than this are ignored
constexpr float kFramesPerSecond = 60.0f;
constexpr float kAimWeight = 0.35f;    // cost per point off the firing line
constexpr float kHeightWeight = 0.15f; // cost per point off the cruise height
constexpr float kMoveWeight = 0.02f;   // cost per point of travel (steadiness)
constexpr float kMargin = 20.0f;       // keeps the fighter off the screen edges
constexpr float kTopLimit = 520.0f;    // highest the pilot flies
constexpr float kFireLead = 140.0f;    // an enemy must be this far above to be aimed at
// Where the pilot may go this frame: a ring of steps around the fighter.
constexpr int kDirections = 16;
constexpr float kReach[] = {30.0f, 70.0f, 130.0f};

} // namespace

CAutoPilot::CAutoPilot(GameScene* scene) : m_pScene(scene) {
    m_vThreats.reserve(512);
    m_vSeen.reserve(64);
    m_vSeenNow.reserve(64);
}

eng::Vec2 CAutoPilot::velocityOf(const eng::Node* node, eng::Vec2 pos) {
    m_vSeenNow.push_back({node, pos});
    for (const SIGHTING& seen : m_vSeen)
        if (seen.pNode == node)
            return (pos - seen.pos) * kFramesPerSecond;
    return {};
}

void CAutoPilot::survey(eng::Node* layer, eng::Vec2 playerPos, eng::Size body) {
    m_vThreats.clear();
    m_vSeenNow.clear();
    m_bHasAim = false;
    float bestAim = 1.0e9f;
    const eng::Vec2 half{body.width * 0.5f + SAFE_MARGIN, body.height * 0.5f + SAFE_MARGIN};
    for (eng::Node* child : layer->getChildren()) {
        const int tag = child->getTag();
        if (tag == TAG_ENEMY_BULLET) {
            auto* shot = static_cast<CBullet*>(child);
            if (!shot->isCheck())
                continue;
            eng::Rect box = shot->getBoundingBox();
            if (box.center().distance(playerPos) > kSurveyRange)
                continue;
            const BULLET_DATA& data = shot->getData();
            m_vThreats.push_back({box.center(), data.direction * data.fSpeed,
                                  half + eng::Vec2{box.size.width, box.size.height} * 0.5f});
        } else if (tag == TAG_ENEMY_PLANE || tag == TAG_HELICOPTER || tag == TAG_ARMY ||
                   tag == TAG_BOSS) {
            eng::Rect box = child->getBoundingBox();
            eng::Vec2 centre = box.center();
            bool hittable = true;
            if (tag == TAG_ENEMY_PLANE) {
                auto* plane = static_cast<CEnemySprite*>(child);
                if (plane->getState() >= CEnemySprite::ENEMY_STATE_EXPLODING)
                    continue;
                hittable = plane->isInScene();
            }
            if (tag == TAG_HELICOPTER) {
                auto* heli = static_cast<CHelicopterSprite*>(child);
                if (heli->getState() >= CHelicopterSprite::HELI_STATE_EXPLODING)
                    continue;
                hittable = heli->isInScene();
            }
            // Wrecks scroll on for seconds; a hatch still opening takes no shots.
            if (tag == TAG_ARMY && !static_cast<CArmySprite*>(child)->isCheck())
                continue;
            if (tag == TAG_ENEMY_PLANE || tag == TAG_HELICOPTER) {
                // Aircraft ram; ground units and bosses are out of reach.
                m_vThreats.push_back({centre, velocityOf(child, centre),
                                      half + eng::Vec2{box.size.width, box.size.height} * 0.5f});
            }
            if (tag == TAG_BOSS && box.size.width <= 0)
                continue;
            if (!hittable || centre.y < playerPos.y + kFireLead || centre.x < 0 ||
                centre.x > 480.0f || centre.y > 800.0f - GameScene::HUD_BAND)
                continue;
            // The nearest enemy across, with a little weight for the closer in height.
            float score = std::fabs(centre.x - playerPos.x) + 0.3f * (centre.y - playerPos.y);
            if (score < bestAim) {
                bestAim = score;
                m_fAimX = centre.x;
                m_bHasAim = true;
            }
        }
    }
    std::swap(m_vSeen, m_vSeenNow);
}

float CAutoPilot::danger(eng::Vec2 from, eng::Vec2 to, float speed) const {
    eng::Vec2 way = to - from;
    float length = way.length();
    eng::Vec2 unit = length > 0 ? way / length : eng::Vec2{};
    float cost = 0;
    for (float t = 0; t <= LOOKAHEAD + 1e-4f; t += kLookStep) {
        eng::Vec2 me = from + unit * std::min(length, speed * t);
        // A near miss soon counts more than one later.
        float urgency = 1.5f - t;
        for (const THREAT& threat : m_vThreats) {
            eng::Vec2 there = threat.pos + threat.velocity * t;
            float inX = threat.reach.x - std::fabs(there.x - me.x);
            float inY = threat.reach.y - std::fabs(there.y - me.y);
            if (inX > 0 && inY > 0)
                cost += (10.0f + std::min(inX, inY)) * 4.0f * urgency;
        }
    }
    return cost;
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
    ++m_nFrames;
    GameScene* scene = m_pScene.get();
    if (!scene)
        return;
    CPlayerSprite* player = scene->getPlayer();
    if (!player || player->getCurState() != CPlayerSprite::PLAYER_STATE_ACTIVE)
        return;

    const eng::Vec2 me = player->getPosition();
    survey(scene, me, player->getContentSize());
    const float speed = static_cast<float>(std::max(player->getCurData().nSpeed, 1));
    const float aimX = m_bHasAim ? m_fAimX : 240.0f;

    auto clampGoal = [](eng::Vec2 p) {
        return eng::Vec2{std::clamp(p.x, kMargin, 480.0f - kMargin),
                         std::clamp(p.y, kMargin + 20.0f, kTopLimit)};
    };
    auto costOf = [&](eng::Vec2 goal) {
        return danger(me, goal, speed) + kAimWeight * std::fabs(goal.x - aimX) +
               kHeightWeight * std::fabs(goal.y - CRUISE_Y) + kMoveWeight * goal.distance(me);
    };

    // Candidates: stay, the ideal spot, and a ring of steps in every direction.
    eng::Vec2 best = clampGoal(me);
    float bestCost = costOf(best);
    auto consider = [&](eng::Vec2 p) {
        p = clampGoal(p);
        float c = costOf(p);
        if (c < bestCost) {
            bestCost = c;
            best = p;
        }
    };
    consider({aimX, CRUISE_Y});
    consider({aimX, me.y});
    for (float reach : kReach) {
        for (int i = 0; i < kDirections; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / kDirections;
            consider(me + eng::Vec2{std::cos(a), std::sin(a)} * reach);
        }
    }
    m_goal = best;
    sendTouch(m_goal);
}

bool CAutoPilot::isMissionOver() const {
    GameScene* scene = m_pScene.get();
    return !scene || scene->getState() >= GameScene::LEVEL_STATE_RESULT;
}

AUTOPLAY_SUMMARY CAutoPilot::summary() const {
    CGlobalData& global = CGlobalData::getSingleton();
    AUTOPLAY_SUMMARY s;
    s.nScore = global.getCurScore();
    for (int k = 0; k < static_cast<int>(s.vDesAir.size()); ++k)
        s.vDesAir[k] = global.getDesAirScoreByIndex(k);
    for (int e = 0; e < static_cast<int>(s.vDesArmy.size()); ++e)
        s.vDesArmy[e] = global.getDesArmyScoreByIndex(e * 2);
    s.nLives = global.getLife();
    s.nFrames = m_nFrames;
    s.bCleared = global.isLevelClear();
    return s;
}

std::string CAutoPilot::formatSummary(const AUTOPLAY_SUMMARY& s) {
    static constexpr const char* kAirNames[] = {"plane 1",    "plane 2",    "plane 3",
                                                "plane 4",    "gunship",    "rocket helicopter",
                                                "mine layer", "heavy plane"};
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "score: %d\n", s.nScore);
    text += line;
    text += "kills:";
    for (size_t k = 0; k < s.vDesAir.size(); ++k) {
        std::snprintf(line, sizeof line, "%s %s %d", k ? "," : "", kAirNames[k], s.vDesAir[k]);
        text += line;
    }
    for (size_t e = 0; e < s.vDesArmy.size(); ++e) {
        std::snprintf(line, sizeof line, ", ground units %zu-%zu %d", e * 2 + 1, e * 2 + 2,
                      s.vDesArmy[e]);
        text += line;
    }
    std::snprintf(line, sizeof line, "\nlives left: %d\nframes: %llu\ncleared: %s\n", s.nLives,
                  static_cast<unsigned long long>(s.nFrames), s.bCleared ? "yes" : "no");
    text += line;
    return text;
}
