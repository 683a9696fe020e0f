// The eight missions and the two timetables that fill a mission with enemies.
// Every mission shares one timetable; each call draws fresh flight paths,
// start points and ground-unit kinds, so no two battles play alike.

#include "state/GlobalData.h"

#include "common/Random.h"

#include <array>

namespace {

/// Scroll speed of every mission's map, points per second.
constexpr float MAP_SPEED = 110.0f;
/// Battle-clock seconds after which every mission's boss enters.
constexpr float BOSS_TIME = 120.0f;

/// Formation members leave one after another, this many seconds apart.
constexpr float FORMATION_GAP = 0.5f;
/// Formations fly one of the paths 0 to 14, drawn at random.
constexpr int RANDOM_PATHS = 15;
constexpr int RANDOM_PATH = -1;

// Fixed paths of the special aircraft (FLYING_ATTITUDE).
constexpr int HELICOPTER = 16;
constexpr int SWEEP_LEFT = 17;
constexpr int HEAVY_DIVE = 19;

/// One row of the aircraft timetable: a formation of `count` aircraft on a
/// random path, or a single aircraft on a fixed path from a fixed point.
struct FLY_ENTRY {
    float fTime;
    int nCount;
    int nKind; // ENEMY_KINDS
    int nAttitude;
    eng::Vec2 startPos; // fixed paths only
};

// A fixed entry at the same time as the last member of the formation before
// it follows that member, so the script stays in spawn-time order.
constexpr std::array<FLY_ENTRY, 58> FLY_TABLE{{
    {4.0f, 5, 0, RANDOM_PATH, {}},          {7.0f, 5, 0, RANDOM_PATH, {}},
    {10.0f, 1, 5, HELICOPTER, {160, 800}},  {11.0f, 3, 1, RANDOM_PATH, {}},
    {13.0f, 3, 1, RANDOM_PATH, {}},         {14.0f, 1, 6, SWEEP_LEFT, {530, 600}},
    {15.0f, 4, 2, RANDOM_PATH, {}},         {17.5f, 4, 2, RANDOM_PATH, {}},
    {20.0f, 1, 7, HEAVY_DIVE, {240, 900}},  {21.0f, 5, 3, RANDOM_PATH, {}},
    {24.0f, 5, 3, RANDOM_PATH, {}},         {26.0f, 1, 4, HELICOPTER, {320, 800}},
    {27.0f, 5, 0, RANDOM_PATH, {}},         {30.0f, 5, 0, RANDOM_PATH, {}},
    {33.0f, 1, 5, HELICOPTER, {160, 800}},  {34.0f, 4, 1, RANDOM_PATH, {}},
    {36.5f, 4, 1, RANDOM_PATH, {}},         {38.0f, 1, 6, SWEEP_LEFT, {530, 600}},
    {39.0f, 5, 2, RANDOM_PATH, {}},         {41.0f, 1, 7, HEAVY_DIVE, {240, 900}},
    {42.0f, 5, 2, RANDOM_PATH, {}},         {45.0f, 1, 4, HELICOPTER, {160, 800}},
    {46.0f, 5, 3, RANDOM_PATH, {}},         {49.0f, 5, 3, RANDOM_PATH, {}},
    {52.0f, 1, 4, HELICOPTER, {320, 800}},  {53.0f, 3, 1, RANDOM_PATH, {}},
    {55.0f, 3, 1, RANDOM_PATH, {}},         {56.0f, 1, 5, HELICOPTER, {320, 800}},
    {57.0f, 4, 2, RANDOM_PATH, {}},         {59.5f, 4, 2, RANDOM_PATH, {}},
    {61.0f, 1, 6, SWEEP_LEFT, {530, 600}},  {62.0f, 5, 0, RANDOM_PATH, {}},
    {65.0f, 5, 0, RANDOM_PATH, {}},         {68.0f, 1, 4, HELICOPTER, {160, 800}},
    {69.0f, 5, 3, RANDOM_PATH, {}},         {72.0f, 5, 3, RANDOM_PATH, {}},
    {75.0f, 1, 5, HELICOPTER, {160, 800}},  {76.0f, 5, 2, RANDOM_PATH, {}},
    {79.0f, 5, 1, RANDOM_PATH, {}},         {81.0f, 1, 5, HELICOPTER, {320, 800}},
    {82.0f, 5, 2, RANDOM_PATH, {}},         {84.0f, 1, 6, SWEEP_LEFT, {530, 600}},
    {85.0f, 5, 2, RANDOM_PATH, {}},         {88.0f, 3, 1, RANDOM_PATH, {}},
    {89.0f, 1, 7, HEAVY_DIVE, {240, 900}},  {90.0f, 3, 1, RANDOM_PATH, {}},
    {92.0f, 5, 3, RANDOM_PATH, {}},         {94.0f, 1, 4, HELICOPTER, {320, 800}},
    {95.0f, 5, 3, RANDOM_PATH, {}},         {98.0f, 5, 1, RANDOM_PATH, {}},
    {100.0f, 1, 4, HELICOPTER, {320, 800}}, {101.0f, 5, 2, RANDOM_PATH, {}},
    {103.0f, 1, 7, HEAVY_DIVE, {240, 900}}, {104.0f, 5, 3, RANDOM_PATH, {}},
    {107.0f, 5, 2, RANDOM_PATH, {}},        {110.0f, 5, 2, RANDOM_PATH, {}},
    {113.0f, 1, 7, HEAVY_DIVE, {240, 900}}, {114.0f, 5, 3, RANDOM_PATH, {}},
}};

/// One ground unit; records of the same draw share one random kind.
struct LAND_ENTRY {
    float fTime;
    float fX;
    int nDraw;
};

/// Ground units enter at the top of the screen.
constexpr float LAND_START_Y = 725.0f;
/// Ground units come in one of the kinds 0 to 7, drawn at random.
constexpr int RANDOM_ARMY_KINDS = 8;
/// Mission 4 has no ground units.
constexpr int NO_GROUND_LEVEL = 4;

constexpr std::array<LAND_ENTRY, 16> LAND_TABLE{{
    {10, 240, 1},
    {11, 360, 1},
    {20, 360, 2},
    {21, 240, 2},
    {30, 320, 3},
    {40, 320, 4},
    {50, 240, 5},
    {51, 360, 5},
    {60, 240, 6},
    {61, 360, 6},
    {70, 240, 7},
    {71, 360, 7},
    {90, 240, 8},
    {91, 360, 8},
    {100, 240, 9},
    {101, 360, 9},
}};

} // namespace

void CGlobalData::buildLevelData() {
    for (int level = 1; level <= LEVEL_COUNT; ++level)
        m_vLevelData.push_back({level, "", MAP_SPEED, BOSS_TIME});
}

eng::Vec2 CGlobalData::getPosByFlyAttitude(int attitude) const {
    switch (attitude) {
    case 0:
        return {120.0f + 240.0f * CommonUtil::getRandom(), 725.0f};
    case 1:
        return {-100.0f, 562.5f};
    case 2:
        return {580.0f, 562.5f};
    case 3:
        return {0.0f, 725.0f};
    case 4:
        return {480.0f, 725.0f};
    case 5:
    case 7:
        return {-100.0f, 362.5f};
    case 6:
    case 8:
        return {580.0f, 362.5f};
    case 9:
    case 10:
        return {240.0f, 725.0f};
    case 11:
        return {-100.0f, 0.0f};
    case 12:
        return {580.0f, 0.0f};
    case 13:
        return {580.0f, 725.0f};
    case 14:
        return {-100.0f, 725.0f};
    default:
        return {0.0f, 0.0f};
    }
}

std::vector<FLY_DATA> CGlobalData::getLevelPlaneData(int /*level*/) {
    m_vFlyData.clear();
    for (const FLY_ENTRY& entry : FLY_TABLE) {
        int attitude = entry.nAttitude;
        eng::Vec2 start = entry.startPos;
        if (attitude == RANDOM_PATH) {
            // One draw per formation: its members share path and start point.
            attitude = CommonUtil::getRandomIndex(RANDOM_PATHS);
            start = getPosByFlyAttitude(attitude);
        }
        for (int i = 0; i < entry.nCount; ++i)
            m_vFlyData.push_back({attitude, start,
                                  entry.fTime + FORMATION_GAP * static_cast<float>(i),
                                  entry.nKind});
    }
    return m_vFlyData;
}

std::vector<LAND_DATA> CGlobalData::getLevelLandData(int level) {
    m_vLandData.clear();
    int draw = 0;
    int kind = 0;
    for (const LAND_ENTRY& entry : LAND_TABLE) {
        if (entry.nDraw != draw) {
            draw = entry.nDraw;
            kind = CommonUtil::getRandomIndex(RANDOM_ARMY_KINDS);
        }
        m_vLandData.push_back({{entry.fX, LAND_START_Y}, entry.fTime, kind});
    }
    // The kinds are still drawn, so the random sequence after this call does
    // not depend on the mission.
    if (level == NO_GROUND_LEVEL)
        m_vLandData.clear();
    return m_vLandData;
}
