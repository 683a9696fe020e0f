// Turned quads drawn span by span come out as SDL's software renderer draws
// them: the same vertices through SDL_RenderGeometry onto one copy of a
// surface and through drawTurnedQuad onto another leave the same bytes.
// On an RGB888 surface only the colour bits are compared: SDL zeroes the
// unused fourth byte of every pixel it visits, including those a clear
// texel leaves alone, which are not visited here.

#include "engine/src/sdl/turned_quads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 120, kHeight = 100;

/// A source picture in memory and the same pixels as an SDL texture.
struct Picture {
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
};

/// A surface of one format, its software renderer, the pixels each draw
/// starts from, and the pictures drawn from.
class Stage {
public:
    explicit Stage(Uint32 format) : m_format(format) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        std::mt19937 random(7);
        m_start.resize(static_cast<size_t>(kWidth) * kHeight);
        for (Uint32& pixel : m_start)
            pixel = static_cast<Uint32>(random());
        // Opaque, clear, half and faint texels, in patches and scattered.
        m_pictures.push_back(makePicture(37, 23, random));
        m_pictures.push_back(makePicture(3, 2, random));
    }
    ~Stage() {
        for (Picture& p : m_pictures) {
            SDL_DestroyTexture(p.texture);
            SDL_FreeSurface(p.surface);
        }
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const {
        if (!m_renderer)
            return false;
        for (const Picture& p : m_pictures)
            if (!p.texture)
                return false;
        return true;
    }
    const Picture& picture(size_t i) const { return m_pictures[i]; }
    size_t pictureCount() const { return m_pictures.size(); }

    struct Outcome {
        bool drawn = false;     // drawTurnedQuad drew it
        bool same = false;      // ... and left what SDL left (or, refused, nothing)
        bool paints = false;    // SDL changed some pixel
        std::string difference; // the first pixel that differs
    };

    Outcome draw(const Picture& picture, const SDL_Vertex v[4], const SDL_Rect& clip) {
        std::memcpy(m_surface->pixels, m_start.data(), m_start.size() * 4);
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderSetClipRect(m_renderer, &clip);
        SDL_RenderGeometry(m_renderer, picture.texture, v, 4, kIndices, 6);
        SDL_RenderFlush(m_renderer);
        const auto* theirs = static_cast<const Uint32*>(m_surface->pixels);

        std::vector<Uint32> ours = m_start;
        const eng::sdl::PixelRows source{picture.surface->pixels, picture.surface->pitch,
                                         picture.surface->w, picture.surface->h,
                                         picture.surface->format->format};
        const eng::sdl::PixelRows target{ours.data(), kWidth * 4, kWidth, kHeight, m_format};
        Outcome out;
        out.drawn = eng::sdl::drawTurnedQuad(v, source, target, clip);
        out.same = true;
        const Uint32 mask = m_format == SDL_PIXELFORMAT_RGB888 ? 0xFFFFFFu : 0xFFFFFFFFu;
        for (size_t i = 0; i < ours.size(); ++i) {
            out.paints = out.paints || ((theirs[i] ^ m_start[i]) & mask) != 0;
            const Uint32 expected = out.drawn ? theirs[i] : m_start[i];
            if (out.same && ((ours[i] ^ expected) & mask) != 0) {
                out.same = false;
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): %08x, expected %08x (from %08x)",
                              static_cast<int>(i % kWidth), static_cast<int>(i / kWidth), ours[i],
                              expected, m_start[i]);
                out.difference = text;
            }
        }
        return out;
    }

private:
    Picture makePicture(int w, int h, std::mt19937& random) {
        Picture p;
        p.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!p.surface)
            return p;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(p.surface->pixels) +
                                                  y * p.surface->pitch);
            for (int x = 0; x < w; ++x) {
                const Uint32 kind = random() % 5;
                const Uint32 alpha = kind < 2    ? 255
                                     : kind == 2 ? 0
                                     : kind == 3 ? 128
                                                 : static_cast<Uint32>(random() % 256);
                row[x] = alpha << 24 | (static_cast<Uint32>(random()) & 0xFFFFFF);
            }
        }
        p.texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (p.texture) {
            SDL_UpdateTexture(p.texture, nullptr, p.surface->pixels, p.surface->pitch);
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        }
        return p;
    }

    Uint32 m_format;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<Uint32> m_start;
    std::vector<Picture> m_pictures;
};

/// Where a quad goes: its centre, half its width and height (negative
/// mirrors it), its turn in degrees, the texel region it shows (corner 0 at
/// (u0, v0), around to corner 3 at (u0, v1)) and its colour.
struct Placement {
    float x, y;
    float halfW, halfH;
    float degrees;
    float u0, v0, u1, v1;
    SDL_Color color;
};

void place(const Placement& p, SDL_Vertex v[4]) {
    const float turn = p.degrees * 3.14159265f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    const float dx[4] = {-p.halfW, p.halfW, p.halfW, -p.halfW};
    const float dy[4] = {-p.halfH, -p.halfH, p.halfH, p.halfH};
    const float u[4] = {p.u0, p.u1, p.u1, p.u0};
    const float w[4] = {p.v0, p.v0, p.v1, p.v1};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {p.x + dx[i] * c - dy[i] * s, p.y + dx[i] * s + dy[i] * c};
        v[i].tex_coord = {u[i], w[i]};
        v[i].color = p.color;
    }
}

constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Rect kWhole{0, 0, kWidth, kHeight};

class TurnedQuads : public ::testing::TestWithParam<Uint32> {};

TEST_P(TurnedQuads, PlacedQuadsMatchSdl) {
    Stage stage(GetParam());
    ASSERT_TRUE(stage.ready()) << SDL_GetError();
    struct Case {
        const char* what;
        Placement at;
        SDL_Rect clip;
        bool drawn;
    } cases[] = {
        {"turned a little", {60, 50, 20, 14, 10, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"turned an eighth, tinted",
         {60, 50, 25, 18, 45, 0, 0, 1, 1, {200, 90, 30, 255}},
         kWhole,
         true},
        {"half opacity", {61, 48, 22, 22, 130, 0, 0, 1, 1, {255, 255, 255, 128}}, kWhole, true},
        {"tinted and faint", {58, 52, 30, 12, 200, 0, 0, 1, 1, {10, 250, 120, 37}}, kWhole, true},
        {"colour alpha 0", {60, 50, 20, 14, 33, 0, 0, 1, 1, {255, 255, 255, 0}}, kWhole, true},
        {"mirrored across", {60, 50, -20, 14, 30, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"mirrored both ways", {60, 50, -18, -26, 300, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"off the top left", {2, 3, 20, 16, 20, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"off the bottom right", {118, 98, 20, 16, 250, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"beyond the surface", {-60, -50, 20, 16, 20, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"across the clip's corner",
         {30, 20, 24, 18, 40, 0, 0, 1, 1, kWhite},
         {30, 20, 50, 40},
         true},
        {"across a clip reaching off the surface",
         {100, 80, 24, 18, 70, 0, 0, 1, 1, kWhite},
         {60, 40, 200, 200},
         true},
        {"outside the clip", {20, 20, 10, 10, 40, 0, 0, 1, 1, kWhite}, {60, 50, 30, 30}, true},
        {"an empty clip", {60, 50, 20, 14, 10, 0, 0, 1, 1, kWhite}, {60, 50, 0, 30}, true},
        {"between pixels", {60.3f, 50.7f, 13.4f, 9.1f, 17, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"one pixel", {20.5f, 20.5f, 0.7f, 0.7f, 30, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"two pixels", {40.2f, 30.9f, 1.1f, 0.6f, 60, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"magnified", {60, 50, 45, 35, 33, 0.1f, 0.2f, 0.2f, 0.35f, kWhite}, kWhole, true},
        {"shrunk", {60, 50, 6, 4, 71, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"a three-texel picture", {60, 50, 30, 20, 15, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"region on the far edges", {60, 50, 20, 20, 25, 0.5f, 0.5f, 1, 1, kWhite}, kWhole, true},
        {"upright", {60, 50, 20, 14, 0, 0, 0, 1, 1, kWhite}, kWhole, false},
        // SDL looks for the rectangle's top left corner where a mirrored one
        // has its bottom left, and draws it as two triangles.
        {"upright, mirrored", {60, 50, -20, 14, 0, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"upright, upside down", {60, 50, 20, -14, 0, 0, 0, 1, 1, kWhite}, kWhole, true},
        {"upright from a texel-wide region",
         {60, 50, 20, 14, 0, 0.5f, 0, 0.5f, 1, kWhite},
         kWhole,
         false},
        {"texture past 1", {60, 50, 20, 14, 10, 0, 0, 1.5f, 1, kWhite}, kWhole, false},
        {"a texel-wide region on the far edge",
         {60, 50, 20, 14, 10, 1, 0, 1, 0.5f, kWhite},
         kWhole,
         false},
        {"beyond 4096 pixels", {5000, 50, 20, 14, 10, 0, 0, 1, 1, kWhite}, kWhole, false},
    };
    for (const Case& c : cases) {
        // The small picture shows its texels large; the other, more of them.
        const Picture& picture = stage.picture(std::strstr(c.what, "three") ? 1 : 0);
        SDL_Vertex v[4];
        place(c.at, v);
        const Stage::Outcome out = stage.draw(picture, v, c.clip);
        EXPECT_EQ(out.drawn, c.drawn) << c.what;
        EXPECT_TRUE(out.same) << c.what << ": " << out.difference;
    }
}

TEST_P(TurnedQuads, HandMadeCornersMatchSdl) {
    // Edges through pixel centres (where the top-left rule decides), level
    // and upright edges of quads that are not rectangles, a quad folded over
    // itself, one flat on a line, and corners of different colours.
    Stage stage(GetParam());
    ASSERT_TRUE(stage.ready()) << SDL_GetError();
    struct Case {
        const char* what;
        float x[4], y[4];
        bool drawn;
        SDL_Color last; // corner 3's colour
    } cases[] = {
        {"a diamond on whole pixels", {60, 80, 60, 40}, {30, 50, 70, 50}, true, kWhite},
        {"the diamond the other way round", {60, 40, 60, 80}, {30, 50, 70, 50}, true, kWhite},
        {"level top and bottom", {40, 80, 90, 30}, {20, 20, 60, 60}, true, kWhite},
        {"upright sides", {20, 70, 70, 20}, {30, 10, 50, 80}, true, kWhite},
        {"folded over itself", {20, 90, 20, 90}, {20, 70, 70, 20}, true, kWhite},
        {"a rectangle's corners out of order", {20, 80, 20, 80}, {20, 60, 60, 20}, true, kWhite},
        {"flat on a line", {10, 30, 50, 70}, {10, 30, 50, 70}, true, kWhite},
        {"negative halves", {-3.5f, 12.5f, 6.5f, -9.5f}, {-2.5f, 4.5f, 20.5f, 8.5f}, true, kWhite},
        {"corners of different colours",
         {60, 80, 60, 40},
         {30, 50, 70, 50},
         false,
         {255, 255, 255, 254}},
    };
    const float u[4] = {0, 1, 1, 0}, w[4] = {0, 0, 1, 1};
    for (const Case& c : cases) {
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = {c.x[i], c.y[i]};
            v[i].tex_coord = {u[i], w[i]};
            v[i].color = i == 3 ? c.last : kWhite;
        }
        const Stage::Outcome out = stage.draw(stage.picture(0), v, kWhole);
        EXPECT_EQ(out.drawn, c.drawn) << c.what;
        EXPECT_TRUE(out.same) << c.what << ": " << out.difference;
    }
}

TEST_P(TurnedQuads, RandomQuadsMatchSdl) {
    Stage stage(GetParam());
    ASSERT_TRUE(stage.ready()) << SDL_GetError();
    std::mt19937 random(2024);
    auto uniform = [&](float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 1000000) / 1000000.0f;
    };
    const SDL_Color colors[] = {kWhite,
                                {255, 255, 255, 0},
                                {255, 255, 255, 255},
                                {255, 255, 255, 100},
                                {90, 200, 255, 255},
                                {30, 60, 240, 200}};
    int painted = 0;
    constexpr int kQuads = 300;
    for (int n = 0; n < kQuads; ++n) {
        const Picture& picture = stage.picture(n % 7 == 0 ? 1 : 0);
        const float texW = static_cast<float>(picture.surface->w);
        const float texH = static_cast<float>(picture.surface->h);
        // A region of whole texels, pulled half a texel in as the renderer
        // pulls them, or reaching the picture's edges.
        const float a = std::floor(uniform(0, texW - 1)), b = std::floor(uniform(a + 1, texW + 1));
        const float c = std::floor(uniform(0, texH - 1)), d = std::floor(uniform(c + 1, texH + 1));
        const bool pulled = n % 3 != 0;
        const float inX = pulled ? 0.5f : 0, inY = pulled ? 0.5f : 0;
        const float scale = n % 5 == 0 ? uniform(0.1f, 0.6f) : uniform(0.6f, 4.0f);
        Placement at{uniform(-15, kWidth + 15),
                     uniform(-15, kHeight + 15),
                     (b - a) * scale * (n % 4 == 1 ? -0.5f : 0.5f),
                     (d - c) * scale * (n % 6 == 2 ? -0.5f : 0.5f),
                     uniform(0, 360),
                     (a + inX) / texW,
                     (c + inY) / texH,
                     (b - inX) / texW,
                     (d - inY) / texH,
                     colors[random() % std::size(colors)]};
        SDL_Rect clip = kWhole;
        if (n % 4 == 3)
            clip = {static_cast<int>(uniform(-10, 80)), static_cast<int>(uniform(-10, 60)),
                    static_cast<int>(uniform(0, 90)), static_cast<int>(uniform(0, 90))};
        SDL_Vertex v[4];
        place(at, v);
        const Stage::Outcome out = stage.draw(picture, v, clip);
        ASSERT_TRUE(out.drawn) << "quad " << n;
        ASSERT_TRUE(out.same) << "quad " << n << ": " << out.difference;
        painted += out.paints;
    }
    // Most of them show on the surface, so the comparison says something.
    EXPECT_GT(painted, kQuads / 3);
}

TEST(TurnedQuadLimits, AQuadWhoseTexelSumsPassSdlsIntIsRefused) {
    // SDL keeps a corner's texel times the triangle's area in an int: for a
    // quad some 1200 pixels across from a picture 2048 texels wide it wraps
    // (and SDL reads wherever that points), so such a quad is refused and
    // nothing drawn. From a narrow picture the same quad is drawn.
    std::vector<Uint32> target(static_cast<size_t>(kWidth) * kHeight, 0xFF102030u);
    const std::vector<Uint32> before = target;
    const eng::sdl::PixelRows onto{target.data(), kWidth * 4, kWidth, kHeight,
                                   SDL_PIXELFORMAT_ARGB8888};
    SDL_Vertex v[4];
    place({60, 50, 600, 600, 30, 0, 0, 1, 1, kWhite}, v);
    struct Case {
        int width;
        bool drawn;
    } cases[] = {{2048, false}, {16, true}};
    for (const Case& c : cases) {
        std::vector<Uint32> texels(static_cast<size_t>(c.width) * 2, 0xFFC08040u);
        const eng::sdl::PixelRows from{texels.data(), c.width * 4, c.width, 2,
                                       SDL_PIXELFORMAT_ARGB8888};
        EXPECT_EQ(eng::sdl::drawTurnedQuad(v, from, onto, kWhole), c.drawn) << c.width;
        EXPECT_EQ(target != before, c.drawn) << c.width;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TurnedQuads,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const ::testing::TestParamInfo<Uint32>& info) {
                             return info.param == SDL_PIXELFORMAT_RGB888 ? "RGB888" : "ARGB8888";
                         });

} // namespace
