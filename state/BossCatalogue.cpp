// The numbers of the machine bosses: content size, the hit points of each
// stage (with their endless-mission bases) and the parts each is built of.
// Z-order 34 puts a base above its parts; the bosses that hide their base
// draw their body with the parts alone.

#include "state/GlobalData.h"

namespace {

constexpr int BASE_Z = 34;
/// The second boss's wing guns, behind its base.
constexpr int WING_Z = 33;

BOSS_PART base(const char* frame, int z, bool hidden) {
    BOSS_PART part;
    part.szFrame = frame;
    part.place = {0.5f, 0.5f};
    part.nZOrder = z;
    part.bHidden = hidden;
    return part;
}

BOSS_PART at(const char* frame, float x, float y, eng::Vec2 anchor = {0.5f, 0.5f}) {
    BOSS_PART part;
    part.szFrame = frame;
    part.place = {x, y};
    part.anchor = anchor;
    return part;
}

/// Placed by the base picture's size, from its lower-left corner.
BOSS_PART onBase(const char* frame, float x, float y, int z = 0) {
    BOSS_PART part = at(frame, x, y);
    part.nZOrder = z;
    part.bOnBase = true;
    return part;
}

} // namespace

void CGlobalData::buildBossCatalogue() {
    // A narrow rotor aircraft: its base shows (above the wing guns) and the
    // whole body is hit; its pools do not grow in the endless mission.
    BOSS_PART rotor = onBase("Boss02_Propeller.png", 0.5f, 0.387f);
    rotor.bChildOfBase = true;
    m_vBossData.push_back({BOSS_02,
                           {70, 253},
                           {{7500, 0}, {7500, 0}},
                           {base("Boss02_Base.png", BASE_Z, false), rotor,
                            onBase("Boss02_WL02_01.png", 0.5f, 0.271f, WING_Z),
                            onBase("Boss02_WR02_01.png", 0.5f, 0.271f, WING_Z)},
                           {},
                           {}});

    m_vBossData.push_back(
        {BOSS_03,
         {525, 429},
         {{8000, 8000}, {8000, 8000}, {9000, 9000}},
         {base("Boss03_Base.png", BASE_Z, true), at("Boss03_Body01_01.png", 0.5f, 0.627f),
          at("Boss03_Body02_01.png", 0.22f, 0.66f), at("Boss03_Body03_01.png", 0.78f, 0.66f),
          at("Boss03_Body04_01.png", 0.5f, 0.127f)},
         {},
         {}});

    // Body03 three times: the left, right and bottom towers.
    m_vBossData.push_back(
        {BOSS_04,
         {404, 290},
         {{15000, 10000}, {20000, 15000}},
         {base("Boss04_Base.png", BASE_Z, true), at("Boss04_Body01_01.png", 0.5f, 0.703f),
          at("Boss04_Body02_01.png", 0.5f, 0.203f), at("Boss04_Body03_01.png", 0.094f, 0.6f),
          at("Boss04_Body03_01.png", 0.906f, 0.6f), at("Boss04_Body03_01.png", 0.5f, 0.062f)},
         {},
         {}});

    // The turret turns about its pivot, 0.7 of its height up.
    m_vBossData.push_back(
        {BOSS_05,
         {400, 283},
         {{15000, 8000}, {15000, 8000}, {9000, 9000}},
         {base("Boss05_Base.png", BASE_Z, true), at("Boss05_Body01_01.png", 0.5f, 0.503f),
          at("Boss05_Body02_01.png", 0.235f, 0.623f), at("Boss05_Body03_01.png", 0.765f, 0.623f),
          at("Boss05_Body04_01.png", 0.5f, 0.095f),
          at("Boss05_Gun01_01.png", 0.5f, 0.49f, {0.5f, 0.7f})},
         {},
         {}});

    // Hit through an invisible 400 x 60 band across its middle; Body04 twice
    // (left, right), then the left and right turrets.
    BOSS_PART band;
    band.place = {0.5f, 0.385f};
    band.bHidden = true;
    band.box = {400, 60};
    m_vBossData.push_back(
        {BOSS_06,
         {400, 275},
         {{27500, 10000}, {27500, 15000}},
         {base("Boss06_Base.png", BASE_Z, true), band, at("Boss06_Body01_01.png", 0.5f, 0.5f),
          at("Boss06_Body02_01.png", 0.195f, 0.633f), at("Boss06_Body03_01.png", 0.805f, 0.633f),
          at("Boss06_Body04_01.png", 0.355f, 0.287f), at("Boss06_Body04_01.png", 0.645f, 0.287f),
          at("Boss06_Gun01_01.png", 0.355f, 0.487f, {0.5f, 0.755f}),
          at("Boss06_Gun01_01.png", 0.645f, 0.487f, {0.5f, 0.755f})},
         {},
         {}});

    // The carrier shows its base; only its central gun and its five drones
    // are hit.
    m_vBossData.push_back(
        {BOSS_07,
         {440, 352},
         {{10000, 4000}},
         {base("Boss07_Base.png", 0, false), onBase("Boss07_Gun02_01.png", 0.5f, 0.034f)},
         {{-0.35f, 0.15f}, {-0.15f, 0.15f}, {0.15f, 0.15f}, {0.35f, 0.15f}, {0, 0.165f}},
         {11000, 4000}});
}
