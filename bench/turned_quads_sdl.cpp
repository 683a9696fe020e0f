// Turned sprites in the window's software path: 40 quads of 30 to 60 pixels
// at random angles, from a 64 x 64 picture whose texels are half clear (a
// diamond of soft-edged colour), onto a 480 x 800 surface. SDL's software
// renderer draws them from one SDL_RenderGeometry call, as the renderer
// batches a run of one picture; drawTurnedQuad draws the same quads one by
// one, with the same result. The arguments pick the surface's format
// (rgb888 0: ARGB8888, 1: RGB888, as a window's surface usually is) and the
// colour (color 0: plain white, 1: at 60 % opacity, 2: tinted as well).
// Run with --benchmark_repetitions=10 and read the "min" rows: on a shared
// machine the quickest run is the steadiest figure.

#include "engine/src/sdl/turned_quads.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 480, kHeight = 800, kQuads = 40, kSide = 64;

struct Scene {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* picture = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    Scene(Uint32 format, SDL_Color color) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        picture = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!renderer || !picture)
            return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 90, 60));
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                                  y * picture->pitch);
            for (int x = 0; x < kSide; ++x) {
                // Distance from the middle along the diamond, in texels.
                const float d = std::abs(x - 31.5f) + std::abs(y - 31.5f);
                const float edge = 32.0f - d;
                const Uint32 alpha = edge <= 0   ? 0
                                     : edge >= 3 ? 255
                                                 : static_cast<Uint32>(edge * 85);
                row[x] = alpha << 24 | static_cast<Uint32>(x * 4) << 16 |
                         static_cast<Uint32>(y * 4) << 8 | 0x80;
            }
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    kSide, kSide);
        if (!texture)
            return;
        SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

        std::mt19937 random(11);
        auto uniform = [&](float low, float high) {
            return low + (high - low) * static_cast<float>(random() % 10000) / 10000.0f;
        };
        const float half = 0.5f / kSide; // pulled half a texel in, as the renderer does
        const float u[4] = {half, 1 - half, 1 - half, half},
                    v[4] = {half, half, 1 - half, 1 - half};
        for (int q = 0; q < kQuads; ++q) {
            const float side = uniform(30, 60) * 0.5f, x = uniform(0, kWidth),
                        y = uniform(0, kHeight);
            const float turn = uniform(0, 6.2831853f), c = std::cos(turn), s = std::sin(turn);
            const float dx[4] = {-side, side, side, -side}, dy[4] = {-side, -side, side, side};
            for (int i = 0; i < 4; ++i) {
                SDL_Vertex corner;
                corner.position = {x + dx[i] * c - dy[i] * s, y + dx[i] * s + dy[i] * c};
                corner.tex_coord = {u[i], v[i]};
                corner.color = color;
                vertices.push_back(corner);
            }
            const int first = q * 4;
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(first + k);
        }
    }
    ~Scene() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(surface);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

Uint32 formatOf(const benchmark::State& state) {
    return state.range(0) == 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
}

SDL_Color colorOf(const benchmark::State& state) {
    const SDL_Color colors[] = {{255, 255, 255, 255}, {255, 255, 255, 153}, {255, 200, 150, 153}};
    return colors[state.range(1)];
}

void BM_TurnedQuadsSdl(benchmark::State& state) {
    Scene scene(formatOf(state), colorOf(state));
    if (!scene.texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const SDL_Rect clip{0, 0, kWidth, kHeight};
    SDL_RenderSetClipRect(scene.renderer, &clip);
    for (auto _ : state) {
        SDL_RenderGeometry(scene.renderer, scene.texture, scene.vertices.data(), kQuads * 4,
                           scene.indices.data(), kQuads * 6);
        SDL_RenderFlush(scene.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void BM_TurnedQuadsOurs(benchmark::State& state) {
    Scene scene(formatOf(state), colorOf(state));
    if (!scene.texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const SDL_Rect clip{0, 0, kWidth, kHeight};
    const eng::sdl::PixelRows source{scene.picture->pixels, scene.picture->pitch, kSide, kSide,
                                     SDL_PIXELFORMAT_ARGB8888};
    const eng::sdl::PixelRows target{scene.surface->pixels, scene.surface->pitch, kWidth, kHeight,
                                     scene.surface->format->format};
    for (auto _ : state) {
        int drawn = 0;
        for (int q = 0; q < kQuads; ++q)
            drawn += eng::sdl::drawTurnedQuad(&scene.vertices[q * 4], source, target, clip);
        if (drawn != kQuads) {
            state.SkipWithError("a quad was refused");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void formats(benchmark::internal::Benchmark* b) {
    b->ArgNames({"rgb888", "color"});
    for (int format : {0, 1})
        for (int color : {0, 1, 2})
            b->Args({format, color});
    b->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", [](const std::vector<double>& runs) {
        return *std::min_element(runs.begin(), runs.end());
    });
}
BENCHMARK(BM_TurnedQuadsSdl)->Apply(formats);
BENCHMARK(BM_TurnedQuadsOurs)->Apply(formats);

} // namespace

BENCHMARK_MAIN();
