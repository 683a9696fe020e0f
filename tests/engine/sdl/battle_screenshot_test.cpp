// The screenshot decodes only the regions of each picture that the frame
// draws; a real battle's frames (amid the waves, at the boss with its
// barrage, on the result panel) come out exactly as drawing from the whole
// pictures gives them, pixel for pixel.

#include "app/HeadlessRun.h"
#include "common/Random.h"
#include "engine/desktop.h"
#include "engine/headless.h"
#include "engine/sdl/sdl_test_files.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr int kShotW = 360, kShotH = 600;

/// Pixels of the screenshot file that differ from the frame drawn from the
/// whole pictures; -1 when either cannot be made.
int differingPixels(const std::string& path) {
    eng::OffscreenFrame whole(kShotW, kShotH);
    if (!whole.isValid() || !eng::saveScreenshot(path, kShotW, kShotH))
        return -1;
    whole.drawDirectorFrame();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return -1;
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!shot || shot->w != kShotW || shot->h != kShotH)
        return -1;
    int differing = 0;
    for (int y = 0; y < kShotH; ++y)
        for (int x = 0; x < kShotW; ++x) {
            const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
            const eng::Color4 want = whole.pixel(x, y);
            differing += p[0] != want.r || p[1] != want.g || p[2] != want.b || p[3] != want.a;
        }
    SDL_FreeSurface(shot);
    return differing;
}

TEST(BattleScreenshot, DrawsExactlyWhatTheWholePicturesDraw) {
    struct Moment {
        const char* what;
        int mission;
        uint64_t frames; // 0: to the end of the mission
    } moments[] = {
        {"first mission, amid the waves", 1, 2400},
        {"first mission, on the result panel", 1, 0},
        {"third mission, at the boss", 3, 7800},
        {"seventh mission, at the boss", 7, 7600},
    };
    sdltest::TempDir dir;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        eng::HeadlessEngine engine(KORVANTA_ASSET_DIR);
        CGlobalData::getSingleton().reloadFromStore();
        CommonUtil::setRandomSeed(7);
        Options options;
        options.bHeadless = true;
        options.bAutoplay = true;
        options.nMission = m.mission;
        options.nFrames = m.frames;
        options.strScreenshot = dir.file("shot.png");
        int differing = -2;
        std::ostringstream out;
        HEADLESS_REPORT report;
        runHeadless(
            options,
            [&](const std::string& path) {
                differing = differingPixels(path);
                return differing == 0;
            },
            out, &report);
        EXPECT_EQ(differing, 0) << out.str();
        EXPECT_TRUE(report.bScreenshot);
    }
}

} // namespace
