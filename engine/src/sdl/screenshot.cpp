// The screenshot of the running scene. Pictures loaded headless have no
// pixels; rather than decoding each atlas whole (a 2048 x 2048 one is 16 MB),
// only the regions this frame draws are read from the files, and the quads
// are pointed at small textures made of them.

#include "engine/desktop.h"
#include "engine/director.h"
#include "engine/log.h"
#include "sdl/png_regions.h"
#include "sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

/// Texels kept around each drawn region, so smooth scaling finds the same
/// neighbours it would find in the whole picture.
constexpr int kMargin = 2;

bool overlaps(const sdl::PixelRect& a, const sdl::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const sdl::PixelRect& outer, const sdl::PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

long area(const sdl::PixelRect& r) {
    return static_cast<long>(r.w) * r.h;
}

sdl::PixelRect unite(const sdl::PixelRect& a, const sdl::PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The texels quad `q` reads, with the margin, inside its picture.
sdl::PixelRect texelsOf(const Quad& q) {
    const int w = q.texture->width(), h = q.texture->height();
    float u0 = q.uv[0].x, u1 = u0, v0 = q.uv[0].y, v1 = v0;
    for (const Vec2& uv : q.uv) {
        u0 = std::min(u0, uv.x);
        u1 = std::max(u1, uv.x);
        v0 = std::min(v0, uv.y);
        v1 = std::max(v1, uv.y);
    }
    auto low = [](float t, int size) {
        return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(size))) - kMargin, 0,
                          std::max(size - 1, 0));
    };
    auto high = [](float t, int size, int from) {
        return std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(size))) + kMargin,
                          from + 1, std::max(size, from + 1));
    };
    const int x0 = low(u0, w), y0 = low(v0, h);
    return {x0, y0, high(u1, w, x0) - x0, high(v1, h, y0) - y0};
}

/// The regions of one picture the frame draws, joined where they overlap.
struct PictureCuts {
    std::vector<sdl::PixelRect> rects;
    std::vector<size_t> lastUse; // per rect, the last quad drawing from it
    std::vector<Texture*> made;  // per rect once loaded; null when it could not be made
    bool loaded = false;
};

/// Draws the frame's quads from textures holding only what they draw. A
/// picture's regions are read when its first quad comes and each is freed
/// after its last quad, so only the pictures being drawn are held.
class RegionTextures {
public:
    explicit RegionTextures(sdl::SdlRenderer& renderer) : m_renderer(renderer) {}
    ~RegionTextures() {
        for (auto& [picture, cuts] : m_cuts)
            for (Texture* t : cuts.made)
                if (t)
                    m_renderer.destroyTexture(t);
    }
    RegionTextures(const RegionTextures&) = delete;
    RegionTextures& operator=(const RegionTextures&) = delete;

    void draw(const RenderQueue& frame) {
        const std::vector<Quad>& quads = frame.quads();
        for (const Quad& q : quads)
            if (drawable(q))
                add(q.texture, texelsOf(q));
        // Which region each quad draws from, and the last quad of each region.
        std::vector<size_t> cutOf(quads.size(), kNone);
        for (size_t i = 0; i < quads.size(); ++i) {
            if (!drawable(quads[i]))
                continue;
            PictureCuts& cuts = m_cuts[quads[i].texture];
            const sdl::PixelRect texels = texelsOf(quads[i]);
            cuts.lastUse.resize(cuts.rects.size());
            for (size_t r = 0; r < cuts.rects.size(); ++r)
                if (contains(cuts.rects[r], texels)) {
                    cutOf[i] = r;
                    cuts.lastUse[r] = i;
                    break;
                }
        }
        bool cleared = false;
        auto flush = [&] {
            if (cleared) {
                m_renderer.drawOver(m_queue);
            } else {
                m_renderer.draw(m_queue);
                cleared = true;
            }
            SDL_RenderFlush(m_renderer.sdlRenderer()); // drawing is batched until asked for
            m_queue.clear();
        };
        for (size_t i = 0; i < quads.size(); ++i) {
            if (cutOf[i] == kNone)
                continue; // no picture: draws nothing
            const Quad& q = quads[i];
            PictureCuts& cuts = m_cuts[q.texture];
            if (!cuts.loaded) {
                flush();
                load(*q.texture, cuts);
            }
            const size_t r = cutOf[i];
            if (cuts.made[r])
                m_queue.push(moved(q, cuts.rects[r], cuts.made[r]));
            if (cuts.lastUse[r] == i && cuts.made[r]) {
                flush();
                m_renderer.destroyTexture(cuts.made[r]);
                cuts.made[r] = nullptr;
            }
        }
        flush();
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    static bool drawable(const Quad& q) {
        return q.texture && q.texture->width() > 0 && q.texture->height() > 0;
    }

    void add(const Texture* picture, sdl::PixelRect rect) {
        std::vector<sdl::PixelRect>& rects = m_cuts[picture].rects;
        // Overlapping regions are joined where the union costs no more
        // texels than the two apart, and again while the union grows.
        for (size_t i = 0; i < rects.size();) {
            if (contains(rects[i], rect))
                return;
            if (overlaps(rects[i], rect) &&
                area(unite(rects[i], rect)) <= area(rects[i]) + area(rect)) {
                rect = unite(rects[i], rect);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        rects.push_back(rect);
    }

    /// Reads the picture's regions straight into blank textures: no copy of
    /// the pixels is held beside them.
    void load(const Texture& picture, PictureCuts& cuts) {
        cuts.made.assign(cuts.rects.size(), nullptr);
        cuts.loaded = true;
        const Uint32 format = m_renderer.pictureFormat();
        if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_BGRA32) {
            logOnce("screenshot: textures of an unknown byte order (%s)",
                    SDL_GetPixelFormatName(format));
            return;
        }
        std::vector<sdl::PngRegion> regions(cuts.rects.size());
        for (size_t i = 0; i < cuts.rects.size(); ++i) {
            const sdl::PixelRect& r = cuts.rects[i];
            regions[i].rect = r;
            Texture* made = m_renderer.blankTexture(picture.path(), r.w, r.h);
            void* pixels = nullptr;
            if (made && SDL_LockTexture(m_renderer.sdlTexture(made), nullptr, &pixels,
                                        &regions[i].pitch) == 0) {
                regions[i].target = static_cast<uint8_t*>(pixels);
                cuts.made[i] = made;
            } else {
                if (made)
                    m_renderer.destroyTexture(made);
                regions[i].rect = {}; // nothing to read it into
            }
        }
        std::string problem;
        const bool read = sdl::readPngRegions(
            picture.path(), regions, problem,
            format == SDL_PIXELFORMAT_RGBA32 ? sdl::PixelOrder::RGBA : sdl::PixelOrder::BGRA);
        if (!read)
            logOnce("texture: %s %s", picture.path().c_str(), problem.c_str());
        for (size_t i = 0; i < regions.size(); ++i) {
            if (!cuts.made[i])
                continue;
            SDL_UnlockTexture(m_renderer.sdlTexture(cuts.made[i]));
            const sdl::PixelRect& r = regions[i].rect;
            // Unreadable, or the file is smaller than its texture says.
            if (!read || r.w != cuts.rects[i].w || r.h != cuts.rects[i].h) {
                m_renderer.destroyTexture(cuts.made[i]);
                cuts.made[i] = nullptr;
            }
        }
    }

    /// `q` drawing from `made`, the region `rect` of its picture.
    static Quad moved(const Quad& q, const sdl::PixelRect& rect, const Texture* made) {
        Quad out = q;
        out.texture = made;
        const float w = static_cast<float>(q.texture->width());
        const float h = static_cast<float>(q.texture->height());
        for (Vec2& uv : out.uv) {
            uv.x = (uv.x * w - static_cast<float>(rect.x)) / static_cast<float>(rect.w);
            uv.y = (uv.y * h - static_cast<float>(rect.y)) / static_cast<float>(rect.h);
        }
        return out;
    }

    sdl::SdlRenderer& m_renderer;
    std::unordered_map<const Texture*, PictureCuts> m_cuts;
    RenderQueue m_queue;
};

} // namespace

bool saveScreenshot(const std::string& path, int width, int height) {
    OffscreenFrame frame(width, height);
    if (!frame.isValid())
        return false;
    // The frame's renderer is the desktop one; its made textures go before it.
    RegionTextures regions(*static_cast<sdl::SdlRenderer*>(frame.renderer()));
    regions.draw(Director::get().buildFrame());
    return frame.savePng(path);
}

} // namespace eng
