// Drawing one frame of a busy battle on the desktop renderer: two map tiles,
// 33 clouds, 40 aircraft with their shadows, 360 projectiles and the
// heads-up display (about 500 sprites, rotated and tinted, from one atlas),
// through the scene graph and our renderer, against the same quads handed
// to SDL in one raw SDL_RenderGeometry call. Each frame ends by reading a
// pixel back, so the figures include the GPU finishing the work.
// Target: ours at most 1.25 x the raw call, with the OpenGL renderer.
// Run under a display server: `xvfb-run -a bench_render_sdl`. Without one
// it falls back to the software renderer on a surface; with
// `SDL_RENDER_DRIVER=software` it measures the software renderer of a window.

#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/src/core/show_all.h"
#include "engine/src/sdl/sdl_renderer.h"
#include "engine/widgets.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 480, kHeight = 800;

// Atlas layout (pixels, origin top left). The score glyphs sit in the top
// row so the atlas doubles as the number label's character map.
constexpr int kGlyphW = 11, kGlyphH = 14;
const eng::Rect kMapRect{0, 16, 480, 800};
const eng::Rect kCloudRect{512, 16, 128, 96};
const eng::Rect kPlaneRect{512, 128, 64, 64};
const eng::Rect kShadowRect{576, 128, 64, 64};
const eng::Rect kBulletRect{640, 128, 8, 16};
const eng::Rect kHudRect{512, 208, 160, 24};

std::string makeAtlas(const std::filesystem::path& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // Some texture everywhere, soft alpha at the sprites' corners.
            Uint8 a = (x >= 512 && ((x + y) % 7 == 0)) ? 128 : 255;
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y),
                                 static_cast<Uint8>(x ^ y), a);
        }
    }
    std::string path = (dir / "battle_atlas.png").string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

eng::Sprite* sprite(eng::Node* parent, eng::Texture* atlas, const eng::Rect& r, eng::Vec2 at,
                    float rotation, eng::Color3 tint, uint8_t opacity, int z) {
    eng::SpriteFrame* frame = eng::SpriteFrame::create(atlas, r, false, {}, r.size);
    eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frame);
    s->setPosition(at);
    s->setRotation(rotation);
    s->setColor(tint);
    s->setOpacity(opacity);
    parent->addChild(s, z);
    return s;
}

struct Battle {
    std::vector<eng::Node*> movers; // projectiles and aircraft, nudged every frame
};

Battle buildBattle(eng::Texture* atlas, const std::string& atlasPath) {
    Battle b;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    sprite(layer, atlas, kMapRect, {240, 400}, 0, {255, 255, 255}, 255, 1);
    sprite(layer, atlas, kMapRect, {240, 1190}, 0, {255, 255, 255}, 255, 1);
    for (int i = 0; i < 33; ++i) {
        int z = i % 3 == 0 ? 51 : 21;
        sprite(layer, atlas, kCloudRect, {float(i * 37 % 480), float(i * 91 % 800)}, 0,
               {255, 255, 255}, 170, z);
    }
    for (int i = 0; i < 40; ++i) {
        eng::Vec2 at{float(30 + i * 53 % 420), float(200 + i * 71 % 560)};
        float heading = float(160 + i * 9 % 40);
        sprite(layer, atlas, kShadowRect, at + eng::Vec2{12, -18}, heading, {0, 0, 0}, 90, 21);
        b.movers.push_back(sprite(layer, atlas, kPlaneRect, at, heading,
                                  i % 5 == 0 ? eng::Color3{255, 80, 80} : eng::Color3{}, 255, 31));
    }
    for (int i = 0; i < 360; ++i) {
        bool player = i % 2 == 0;
        b.movers.push_back(sprite(layer, atlas, kBulletRect,
                                  {float(i * 13 % 480), float(i * 29 % 800)}, float(i * 17 % 360),
                                  player ? eng::Color3{} : eng::Color3{255, 200, 60}, 255,
                                  player ? 40 : 30));
    }
    // The heads-up display: bars, icons and the score.
    for (int i = 0; i < 18; ++i)
        sprite(layer, atlas, kHudRect, {float(80 + (i % 3) * 160), float(780 - (i / 3) * 26)}, 0,
               {255, 255, 255}, 255, 60);
    eng::NumberLabel* score = eng::NumberLabel::create("0012345", atlasPath, kGlyphW, kGlyphH, '0');
    score->setPosition(300, 760);
    layer->addChild(score, 60);
    eng::Director::get().runWithScene(scene);
    return b;
}

void nudge(Battle& b, int frame) {
    for (size_t i = 0; i < b.movers.size(); ++i) {
        eng::Node* n = b.movers[i];
        eng::Vec2 p = n->getPosition();
        n->setPosition(p.x, std::fmod(p.y + ((i + frame) % 2 ? 0.5f : -0.5f) + 800, 800));
    }
}

// The same quads as SDL vertices, exactly as our renderer places them.
void rawVertices(const eng::RenderQueue& queue, std::vector<SDL_Vertex>& vertices,
                 std::vector<int>& indices) {
    const eng::ShowAllView view = eng::showAll({480, 800}, kWidth, kHeight);
    vertices.clear();
    indices.clear();
    for (const eng::Quad& q : queue.quads()) {
        int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{view.pixelX(q.pos[i].x), view.pixelY(q.pos[i].y)},
                                {q.color.r, q.color.g, q.color.b, q.color.a},
                                {q.uv[i].x, q.uv[i].y}});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
    }
}

Uint32 readBack(SDL_Renderer* r) {
    Uint32 pixel = 0;
    SDL_Rect one{240, 400, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel;
}

// Wall time, and the main thread's own processor time (the rest of the wall
// time is waiting for the rasteriser).
struct Spent {
    double wall = 0, cpu = 0;
    Spent& operator+=(const Spent& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

class Stopwatch {
public:
    Stopwatch() : m_wall(std::chrono::steady_clock::now()), m_cpu(threadCpu()) {}
    Spent stop() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count(),
                threadCpu() - m_cpu};
    }

private:
    static double threadCpu() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

struct Bench {
    SDL_Renderer* sdl;
    eng::sdl::SdlRenderer* renderer;
    SDL_Texture* atlas;
    Battle battle;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int frame = 0;

    Spent ours() {
        nudge(battle, ++frame);
        Stopwatch watch;
        renderer->draw(eng::Director::get().buildFrame());
        benchmark::DoNotOptimize(readBack(sdl));
        return watch.stop();
    }
    Spent raw() {
        Stopwatch watch;
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, atlas, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        benchmark::DoNotOptimize(readBack(sdl));
        return watch.stop();
    }
};

void runOurs(benchmark::State& state, Bench& b) {
    for (auto _ : state)
        state.SetIterationTime(b.ours().wall);
    state.counters["quads"] = static_cast<double>(eng::Director::get().lastFrame().quads().size());
    state.counters["draw_calls"] = b.renderer->lastDrawCalls();
}

void runRaw(benchmark::State& state, Bench& b) {
    for (auto _ : state)
        state.SetIterationTime(b.raw().wall);
    state.counters["quads"] = static_cast<double>(b.vertices.size() / 4);
}

// Both in turn, so drift of the machine hits both alike; the ratios are the figures to watch.
void runCompared(benchmark::State& state, Bench& b) {
    Spent ours, raw;
    for (auto _ : state) {
        Spent o = b.ours(), r = b.raw();
        ours += o;
        raw += r;
        state.SetIterationTime(o.wall + r.wall);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours.wall / n * 1e6;
    state.counters["raw_us"] = raw.wall / n * 1e6;
    state.counters["ratio"] = raw.wall > 0 ? ours.wall / raw.wall : 0;
    state.counters["ours_cpu_us"] = ours.cpu / n * 1e6;
    state.counters["raw_cpu_us"] = raw.cpu / n * 1e6;
    state.counters["cpu_ratio"] = raw.cpu > 0 ? ours.cpu / raw.cpu : 0;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!SDL_getenv("SDL_RENDER_DRIVER"))
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        window = SDL_CreateWindow("render bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (window)
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl) {
        std::fprintf(stderr, "no window renderer (%s); using the software renderer offscreen\n",
                     SDL_GetError());
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    benchmark::AddCustomContext("renderer", info.name ? info.name : "unknown");

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("korvanta-render-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // A window's renderer draws frame after frame, as the game's does
        // (`SDL_RENDER_DRIVER=software` measures the software window).
        eng::sdl::SdlRenderer renderer(sdl, window ? eng::sdl::FrameUse::Repeated
                                                   : eng::sdl::FrameUse::Single);
        eng::HeadlessEngine engine;
        eng::Director::get().setRenderer(&renderer);
        const std::string atlasPath = makeAtlas(dir);
        eng::Texture* atlas = eng::TextureCache::get().load(atlasPath);
        if (!atlas) {
            std::fprintf(stderr, "the atlas could not be loaded\n");
            return 1;
        }
        Bench b{sdl, &renderer, renderer.sdlTexture(atlas), buildBattle(atlas, atlasPath), {},
                {},  0};
        engine.step(1); // past the frame that frees the factories' references
        rawVertices(eng::Director::get().buildFrame(), b.vertices, b.indices);

        benchmark::RegisterBenchmark("BM_BattleFrame/SceneGraphAndRenderer",
                                     [&b](benchmark::State& s) { runOurs(s, b); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_BattleFrame/RawGeometryCall",
                                     [&b](benchmark::State& s) { runRaw(s, b); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_BattleFrame/Compared",
                                     [&b](benchmark::State& s) { runCompared(s, b); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        eng::Director::get().reset(); // textures go back while the renderer lives
    }
    std::filesystem::remove_all(dir);
    SDL_DestroyRenderer(sdl);
    if (surface)
        SDL_FreeSurface(surface);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
