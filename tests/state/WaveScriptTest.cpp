// The aircraft and ground-unit timetables: fixed times and kinds, random
// paths, start points and ground kinds, replayed exactly from a seed.

#include "StateFixture.h"

#include "common/Random.h"

#include <map>
#include <set>
#include <vector>

namespace {

// A run of records in the script: the index of its first record and how many follow in a row, that
// one included.
struct Formation {
    size_t first, count;
};

// Consecutive records of one kind, path and start point, 0.5 s apart, form
// one entry of the timetable (neighbouring entries are always further apart).
std::vector<Formation> entries(const std::vector<FLY_DATA>& script) {
    std::vector<Formation> out;
    for (size_t i = 0; i < script.size(); ++i) {
        const FLY_DATA& r = script[i];
        if (!out.empty()) {
            // Safe to index: the first record always opens an entry, so a non-empty list means i
            // is at least 1.
            const FLY_DATA& prev = script[i - 1];
            // The time is compared with the previous record, not with the first of the run, so a
            // run may have any length. Exact comparison works because multiples of 0.5 have no
            // rounding error in a float.
            if (r.nKind == prev.nKind && r.nAttitude == prev.nAttitude &&
                r.startPos == prev.startPos && r.fTime == prev.fTime + 0.5f) {
                ++out.back().count;
                continue;
            }
        }
        out.push_back({i, 1});
    }
    return out;
}

// Expected start points, kept apart from the game's own table so that the two can be compared.
// Paths 15, 16 and -1 have no start of their own and give the origin.
struct PATH_START {
    int attitude;
    eng::Vec2 start;
};

/// Where each flight path begins; path 0 draws its x and is not listed.
const PATH_START kPathStarts[] = {
    {1, {-100, 562.5f}}, {2, {580, 562.5f}}, {3, {0, 725}},       {4, {480, 725}},
    {5, {-100, 362.5f}}, {6, {580, 362.5f}}, {7, {-100, 362.5f}}, {8, {580, 362.5f}},
    {9, {240, 725}},     {10, {240, 725}},   {11, {-100, 0}},     {12, {580, 0}},
    {13, {580, 725}},    {14, {-100, 725}},  {15, {0, 0}},        {16, {0, 0}},
    {-1, {0, 0}},
};

/// One row of the aircraft timetable: a formation on a random path
/// (path -1) or one aircraft on a fixed path from a fixed point.
struct TIMETABLE_ROW {
    // Time of the first member; the others follow 0.5 s apart. A row at 17.5 with 4 aircraft fills
    // 17.5, 18, 18.5 and 19.
    float time;
    int count;
    int kind;
    int path;
    // Used only by rows with a fixed path. Random rows leave it empty, since their start follows
    // from the path drawn.
    eng::Vec2 start;
};

// Marks a row whose path is drawn. It is compared only with the path of a timetable row, and has
// nothing to do with the -1 entry of kPathStarts, which stands for an unknown path.
constexpr int RANDOM = -1;

// The rows stand in script order, because the test walks both side by side. The 38 formations hold
// 172 aircraft and the 20 single rows one each, which makes 192 records in 58 rows. A row may
// start at the very time the one before it ends, as at 14 s.
const TIMETABLE_ROW kTimetable[] = {
    {4, 5, 0, RANDOM, {}},      {7, 5, 0, RANDOM, {}},       {10, 1, 5, 16, {160, 800}},
    {11, 3, 1, RANDOM, {}},     {13, 3, 1, RANDOM, {}},      {14, 1, 6, 17, {530, 600}},
    {15, 4, 2, RANDOM, {}},     {17.5f, 4, 2, RANDOM, {}},   {20, 1, 7, 19, {240, 900}},
    {21, 5, 3, RANDOM, {}},     {24, 5, 3, RANDOM, {}},      {26, 1, 4, 16, {320, 800}},
    {27, 5, 0, RANDOM, {}},     {30, 5, 0, RANDOM, {}},      {33, 1, 5, 16, {160, 800}},
    {34, 4, 1, RANDOM, {}},     {36.5f, 4, 1, RANDOM, {}},   {38, 1, 6, 17, {530, 600}},
    {39, 5, 2, RANDOM, {}},     {41, 1, 7, 19, {240, 900}},  {42, 5, 2, RANDOM, {}},
    {45, 1, 4, 16, {160, 800}}, {46, 5, 3, RANDOM, {}},      {49, 5, 3, RANDOM, {}},
    {52, 1, 4, 16, {320, 800}}, {53, 3, 1, RANDOM, {}},      {55, 3, 1, RANDOM, {}},
    {56, 1, 5, 16, {320, 800}}, {57, 4, 2, RANDOM, {}},      {59.5f, 4, 2, RANDOM, {}},
    {61, 1, 6, 17, {530, 600}}, {62, 5, 0, RANDOM, {}},      {65, 5, 0, RANDOM, {}},
    {68, 1, 4, 16, {160, 800}}, {69, 5, 3, RANDOM, {}},      {72, 5, 3, RANDOM, {}},
    {75, 1, 5, 16, {160, 800}}, {76, 5, 2, RANDOM, {}},      {79, 5, 1, RANDOM, {}},
    {81, 1, 5, 16, {320, 800}}, {82, 5, 2, RANDOM, {}},      {84, 1, 6, 17, {530, 600}},
    {85, 5, 2, RANDOM, {}},     {88, 3, 1, RANDOM, {}},      {89, 1, 7, 19, {240, 900}},
    {90, 3, 1, RANDOM, {}},     {92, 5, 3, RANDOM, {}},      {94, 1, 4, 16, {320, 800}},
    {95, 5, 3, RANDOM, {}},     {98, 5, 1, RANDOM, {}},      {100, 1, 4, 16, {320, 800}},
    {101, 5, 2, RANDOM, {}},    {103, 1, 7, 19, {240, 900}}, {104, 5, 3, RANDOM, {}},
    {107, 5, 2, RANDOM, {}},    {110, 5, 2, RANDOM, {}},     {113, 1, 7, 19, {240, 900}},
    {114, 5, 3, RANDOM, {}},
};

/// The start point the timetable gives a random path.
eng::Vec2 startOfPath(int path) {
    for (const PATH_START& f : kPathStarts)
        if (f.attitude == path)
            return f.start;
    // Also reached for path 0, which is not in the table, so callers must handle that path before
    // asking.
    return {0, 0};
}

} // namespace

// Times and kinds must be the same for each seed, while paths may differ. Several seeds are tried
// so that a match does not hang on one lucky series of draws.
TEST_F(StateTest, AircraftScriptFollowsTheTimetableRecordByRecord) {
    for (long seed : {1L, 1234L, 98765L}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        CommonUtil::setRandomSeed(seed);
        const std::vector<FLY_DATA> script = gd().getLevelPlaneData(1);
        // Stops here on a wrong size, since the rows below index the script without a further
        // check on their first record.
        ASSERT_EQ(script.size(), 192u);
        // Runs on through all rows and is never set back, so a missing or extra record shifts
        // every later comparison.
        size_t i = 0;
        for (size_t row = 0; row < std::size(kTimetable); ++row) {
            const TIMETABLE_ROW& r = kTimetable[row];
            const FLY_DATA& first = script[i];
            if (r.path == RANDOM) {
                EXPECT_GE(first.nAttitude, 0) << "row " << row + 1;
                EXPECT_LE(first.nAttitude, 14) << "row " << row + 1;
                // Path 0 draws its own x, so only the range can be checked. The other paths have
                // one exact start.
                if (first.nAttitude == 0) {
                    EXPECT_EQ(first.startPos.y, 725.0f) << "row " << row + 1;
                    EXPECT_GE(first.startPos.x, 120.0f) << "row " << row + 1;
                    EXPECT_LE(first.startPos.x, 360.0f) << "row " << row + 1;
                } else {
                    EXPECT_EQ(first.startPos, startOfPath(first.nAttitude)) << "row " << row + 1;
                }
            }
            for (int member = 0; member < r.count; ++member, ++i) {
                ASSERT_LT(i, script.size());
                const FLY_DATA& rec = script[i];
                SCOPED_TRACE(testing::Message() << "row " << row + 1 << " member " << member);
                EXPECT_EQ(rec.fTime, r.time + 0.5f * static_cast<float>(member));
                EXPECT_EQ(rec.nKind, r.kind);
                // Formation members share the one path and start point drawn.
                EXPECT_EQ(rec.nAttitude, r.path == RANDOM ? first.nAttitude : r.path);
                EXPECT_EQ(rec.startPos, r.path == RANDOM ? first.startPos : r.start);
            }
        }
        // The rows must use up the whole script, leaving no record that the timetable does not
        // list.
        EXPECT_EQ(i, script.size());
    }
}

TEST_F(StateTest, AircraftScriptTimetable) {
    CommonUtil::setRandomSeed(1234);
    const std::vector<FLY_DATA> script = gd().getLevelPlaneData(1);
    ASSERT_EQ(script.size(), 192u);
    // The grouping works from the records alone, so it confirms the 58 rows without using the
    // timetable above.
    EXPECT_EQ(entries(script).size(), 58u);
    EXPECT_EQ(script.front().fTime, 4.0f);
    // The last row starts at 114 s with five aircraft, so its last member comes at 114 + 4 * 0.5 =
    // 116 s.
    EXPECT_EQ(script.back().fTime, 116.0f) << "the last aircraft comes before the boss at 120 s";
    EXPECT_EQ(script.back().nKind, 3);

    std::map<int, int> perKind;
    for (size_t i = 0; i < script.size(); ++i) {
        ++perKind[script[i].nKind];
        if (i > 0) {
            // Equal times are allowed, because a single aircraft can share its time with the last
            // member of a formation.
            EXPECT_LE(script[i - 1].fTime, script[i].fTime) << "spawn-time order at " << i;
        }
    }
    EXPECT_EQ(perKind[0] + perKind[1] + perKind[2] + perKind[3], 172);
    EXPECT_EQ(perKind[4], 6);
    EXPECT_EQ(perKind[5], 5);
    EXPECT_EQ(perKind[6], 4);
    EXPECT_EQ(perKind[7], 5);
    EXPECT_EQ(perKind.count(8), 0u) << "mines are never scripted";

    // Special aircraft fly fixed paths from fixed points; formations fly
    // one of the random paths 0 to 14 from that path's start.
    for (const FLY_DATA& r : script) {
        switch (r.nKind) {
        case 4:
        case 5:
            EXPECT_EQ(r.nAttitude, 16);
            EXPECT_TRUE(r.startPos == eng::Vec2(160, 800) || r.startPos == eng::Vec2(320, 800));
            break;
        case 6:
            EXPECT_EQ(r.nAttitude, 17);
            EXPECT_EQ(r.startPos, eng::Vec2(530, 600));
            break;
        case 7:
            EXPECT_EQ(r.nAttitude, 19);
            EXPECT_EQ(r.startPos, eng::Vec2(240, 900));
            break;
        default:
            EXPECT_GE(r.nAttitude, 0);
            EXPECT_LE(r.nAttitude, 15);
            // Path 0 is left out because asking for its start again would draw a new x that need
            // not match the record.
            if (r.nAttitude != 0) {
                EXPECT_EQ(r.startPos, gd().getPosByFlyAttitude(r.nAttitude));
            }
        }
    }
}

// No seed is set, so only values that hold for any draw are checked. The indices are sums of the
// entry sizes before them: entry 3 is at 5 + 5 = 10, entry 6 at 10 + 1 + 3 + 3 = 17, and entry 8
// at 17 + 1 + 4 = 22.
TEST_F(StateTest, AircraftScriptSpotChecks) {
    const std::vector<FLY_DATA> script = gd().getLevelPlaneData(3);
    ASSERT_EQ(script.size(), 192u);
    // First formation: five of kind 0 at 4, 4.5 ... 6 s on one path.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(script[i].fTime, 4.0f + 0.5f * i);
        EXPECT_EQ(script[i].nKind, 0);
        EXPECT_EQ(script[i].nAttitude, script[0].nAttitude);
        EXPECT_EQ(script[i].startPos, script[0].startPos);
    }
    // Entry 3, after the second formation: the rocket helicopter at 10 s.
    EXPECT_EQ(script[10], (FLY_DATA{16, {160, 800}, 10.0f, 5}));
    // Entry 6 shares its time with the last member of entry 5 and follows it.
    EXPECT_EQ(script[16].fTime, 14.0f);
    EXPECT_EQ(script[16].nKind, 1);
    EXPECT_EQ(script[17], (FLY_DATA{17, {530, 600}, 14.0f, 6}));
    // Half-second first times: entry 8 starts at 17.5 s.
    EXPECT_EQ(script[22].fTime, 17.5f);
    EXPECT_EQ(script[22].nKind, 2);
}

// The second script is taken without seeding again, so it continues the random series where the
// first stopped. Setting the seed back to 99 must then repeat the first script, even for another
// mission.
TEST_F(StateTest, AircraftScriptIsReplayedFromASeedAndRedrawnOtherwise) {
    CommonUtil::setRandomSeed(99);
    const std::vector<FLY_DATA> a = gd().getLevelPlaneData(1);
    const std::vector<FLY_DATA> b = gd().getLevelPlaneData(1);
    CommonUtil::setRandomSeed(99);
    const std::vector<FLY_DATA> again = gd().getLevelPlaneData(7);
    EXPECT_EQ(a, again) << "the same seed gives the same script, whatever the mission";

    ASSERT_EQ(a.size(), b.size());
    bool pathsDiffer = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].fTime, b[i].fTime);
        EXPECT_EQ(a[i].nKind, b[i].nKind);
        // A different start counts too, since two records can both be on path 0 and differ only in
        // the x drawn.
        pathsDiffer |= a[i].nAttitude != b[i].nAttitude || !(a[i].startPos == b[i].startPos);
    }
    EXPECT_TRUE(pathsDiffer) << "a second draw gives fresh paths";
}

TEST_F(StateTest, StartPointOfEachFlightPath) {
    for (const PATH_START& f : kPathStarts)
        EXPECT_EQ(gd().getPosByFlyAttitude(f.attitude), f.start) << f.attitude;

    // Path 0 enters somewhere along the middle of the top edge.
    CommonUtil::setRandomSeed(5);
    // One draw that differs from the first is enough; a constant x would pass the range checks but
    // leave this false.
    bool varies = false;
    const eng::Vec2 firstStart = gd().getPosByFlyAttitude(0);
    for (int i = 0; i < 50; ++i) {
        const eng::Vec2 p = gd().getPosByFlyAttitude(0);
        EXPECT_EQ(p.y, 725.0f);
        EXPECT_GE(p.x, 120.0f);
        EXPECT_LE(p.x, 360.0f);
        varies |= p.x != firstStart.x;
    }
    EXPECT_TRUE(varies);
}

// Times and positions are fixed and only the kinds are drawn. The records at 30 s and 40 s stand
// alone; the other fourteen form pairs one second apart.
TEST_F(StateTest, GroundScript) {
    CommonUtil::setRandomSeed(77);
    const std::vector<LAND_DATA> script = gd().getLevelLandData(8);
    ASSERT_EQ(script.size(), 16u);
    const struct {
        float time, x;
    } expected[] = {{10, 240}, {11, 360}, {20, 360},  {21, 240}, {30, 320}, {40, 320},
                    {50, 240}, {51, 360}, {60, 240},  {61, 360}, {70, 240}, {71, 360},
                    {90, 240}, {91, 360}, {100, 240}, {101, 360}};
    for (size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(script[i].fTime, expected[i].time) << i;
        EXPECT_EQ(script[i].startPos, eng::Vec2(expected[i].x, 725)) << i;
        EXPECT_GE(script[i].nKind, 0);
        // A kind is 8 * getRandom() cut to a whole number: a draw of 0.99 gives 7, and only a draw
        // of exactly 1 would give 8.
        EXPECT_LE(script[i].nKind, 8);
    }
    // Pairs share one drawn kind.
    for (size_t first : {0u, 2u, 6u, 8u, 10u, 12u, 14u})
        EXPECT_EQ(script[first].nKind, script[first + 1].nKind) << first;

    CommonUtil::setRandomSeed(77);
    EXPECT_EQ(gd().getLevelLandData(2), script) << "replayed from the seed";

    // Mission 4 is missing from this list because it is the exception checked next.
    for (int level : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(gd().getLevelLandData(level).size(), 16u) << level;
    EXPECT_TRUE(gd().getLevelLandData(4).empty()) << "mission 4 has no ground units";
}

// Seven pairs and two single units make nine draws. The test repeats those draws itself from the
// same seed, then compares each record with the draw it should have used.
TEST_F(StateTest, EachGroundPairOrSingleUnitHasADrawOfItsOwn) {
    // Which of the script's nine kind draws each record takes, in order.
    const int drawOfRecord[16] = {1, 1, 2, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9};
    for (long seed : {77L, 5L, 2024L}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The draws the script must make, straight from the generator, and
        // the one after them.
        CommonUtil::setRandomSeed(seed);
        std::vector<int> draws;
        for (int i = 0; i < 9; ++i)
            draws.push_back(static_cast<int>(8 * CommonUtil::getRandom()));
        // The tenth value serves as a position mark: after the script is built, the generator
        // returns it only if exactly nine values were taken.
        const float next = CommonUtil::getRandom();
        // If the draws were nearly all alike, a script that reused one draw for several pairs
        // could pass unnoticed.
        ASSERT_GE(std::set<int>(draws.begin(), draws.end()).size(), 3u) << "a seed that shows";

        CommonUtil::setRandomSeed(seed);
        const std::vector<LAND_DATA> script = gd().getLevelLandData(1);
        ASSERT_EQ(script.size(), 16u);
        // The table counts draws from 1, hence the - 1: records 3 and 4 both use draw 2, which is
        // draws[1].
        for (size_t i = 0; i < script.size(); ++i)
            EXPECT_EQ(script[i].nKind, draws[drawOfRecord[i] - 1]) << "record " << i + 1;
        EXPECT_EQ(CommonUtil::getRandom(), next) << "nine draws, no more";
        // The mission without ground units draws them all the same.
        CommonUtil::setRandomSeed(seed);
        // Because the draws are made even for an empty script, the random series after this call
        // is the same as for any other mission.
        EXPECT_TRUE(gd().getLevelLandData(4).empty());
        EXPECT_EQ(CommonUtil::getRandom(), next) << "mission 4";
    }
}

// Twenty scripts of nine draws give 180 chances for the kinds to appear, and the fixed seed makes
// the result repeatable. The map's size is the number of different kinds seen.
TEST_F(StateTest, GroundKindsVaryBetweenDraws) {
    CommonUtil::setRandomSeed(3);
    std::map<int, int> kinds;
    for (int i = 0; i < 20; ++i)
        for (const LAND_DATA& r : gd().getLevelLandData(1))
            ++kinds[r.nKind];
    EXPECT_GE(kinds.size(), 8u) << "all eight kinds turn up";
}
