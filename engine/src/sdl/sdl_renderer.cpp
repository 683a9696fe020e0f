#include "sdl/sdl_renderer.h"

#include "core/show_all.h"
#include "engine/director.h"
#include "engine/log.h"
#include "sdl/pixel_alpha_blend.h"
#include "sdl/quad_shape.h"
#include "sdl/render_target.h"
#include "sdl/turned_quads.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng::sdl {

struct SdlRenderer::Handle {
    SDL_Texture* texture;
    const SdlRenderer* owner;
};

namespace {

void prepare(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The design area is scaled to the window: smooth rather than blocky.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

// Reads which texels of `pixels`, the picture `texture` was made from, are
// opaque; a picture it cannot read is taken to blend everywhere.
void readOpacity(OpaqueRegions& opaque, const SDL_Texture* texture, SDL_Surface* pixels) {
    if (!texture || !pixels)
        return;
    SDL_Surface* argb = pixels->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? pixels
                            : SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return;
    const bool locked = SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) == 0;
    opaque.add(texture, argb->w, argb->h, static_cast<const uint8_t*>(argb->pixels),
               static_cast<size_t>(argb->pitch));
    if (locked)
        SDL_UnlockSurface(argb);
    if (argb != pixels)
        SDL_FreeSurface(argb);
}

// `from` moved `by` towards `to`, but never past it (a region under a texel wide).
float towards(float from, float to, float by) {
    if (from < to)
        return std::min(from + by, to);
    return std::max(from - by, to);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FrameUse use, SDL_Surface* drawnOn)
    : m_renderer(renderer), m_copies(renderer), m_drawnOn(drawnOn) {
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    m_copyUpright = m_software && use == FrameUse::Repeated;
    // OpenGL draws when asked to finish or to show the frame: made to finish
    // before the wait, showing it is only the swap.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
        SDL_strncmp(info.name, "opengl", 6) == 0)
        m_glFinish = SDL_GL_GetProcAddress("glFinish");
    // The frame is drawn straight into the window's pixels when they are
    // laid out as the pictures' (32 bits, red, green and blue where ARGB8888
    // has them, with or without alpha): SDL then blends pictures onto them
    // through its fast paths, and copies opaque ones made in the window's
    // own format row by row. Other windows get the frame drawn onto a
    // picture like the textures and copied over whole.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 windowFormat =
        window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_ARGB8888};
    const bool likePictures =
        windowFormat == SDL_PIXELFORMAT_ARGB8888 || windowFormat == SDL_PIXELFORMAT_RGB888;
    m_drawOffWindow =
        m_copyUpright && window && !likePictures && SDL_RenderTargetSupported(renderer);
    m_frameFormat = window && likePictures ? windowFormat : Uint32{SDL_PIXELFORMAT_ARGB8888};
    m_ownBlendsPossible = m_copyUpright && !m_drawOffWindow && (window || drawnOn);
    m_ownBlends = m_ownBlendsPossible;
    m_copies.setReadable(m_ownBlendsPossible);
}

SdlRenderer::~SdlRenderer() {
    if (Director::get().renderer() == this)
        Director::get().setRenderer(nullptr);
    if (m_frame)
        SDL_DestroyTexture(m_frame);
    for (auto& [from, turned] : m_transposed) {
        if (turned)
            SDL_DestroyTexture(turned);
    }
    for (Texture* texture : m_owned) {
        auto* handle = static_cast<Handle*>(texture->backendHandle());
        SDL_DestroyTexture(handle->texture);
        delete handle;
        texture->setBackendHandle(nullptr); // the cache still deletes the object itself
    }
    for (auto& [key, foreign] : m_foreign) {
        if (foreign.texture)
            SDL_DestroyTexture(foreign.texture);
    }
}

SDL_Texture* SdlRenderer::sdlTextureFromFile(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        logOnce("texture: %s cannot be loaded (%s)", path.c_str(), IMG_GetError());
        return nullptr;
    }
    if (m_copyUpright && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // Pictures in the frame's own format are copied by SDL's fast paths
        // (and read by the opacity check as they are).
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_FreeSurface(surface);
            surface = argb;
        }
    }
    SDL_Texture* texture = sdlTextureFromSurface(surface, path);
    if (texture && m_copyUpright)
        readOpacity(m_opaque, texture, surface);
    SDL_FreeSurface(surface);
    return texture;
}

SDL_Texture* SdlRenderer::sdlTextureFromSurface(SDL_Surface* surface, const std::string& path) {
    // Where pictures are drawn onto the frame here, their pixels must be at
    // hand: a streaming texture's are (SDL_LockTexture), a static one's not.
    if (m_ownBlendsPossible && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        !SDL_HasColorKey(surface) && !SDL_MUSTLOCK(surface)) {
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              surface->w, surface->h);
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0) {
            prepare(texture);
            return texture;
        }
        if (texture)
            SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (!texture) {
        logOnce("texture: %s cannot be made into a texture (%s)", path.c_str(), SDL_GetError());
        return nullptr;
    }
    prepare(texture);
    return texture;
}

Texture* SdlRenderer::loadTexture(const std::string& fullPath) {
    SDL_Texture* sdlTexture = sdlTextureFromFile(fullPath);
    return sdlTexture ? adopt(sdlTexture, fullPath) : nullptr;
}

Uint32 SdlRenderer::pictureFormat() {
    if (m_pictureFormat != SDL_PIXELFORMAT_UNKNOWN)
        return m_pictureFormat;
    // Whatever SDL picks for a picture with alpha.
    m_pictureFormat = SDL_PIXELFORMAT_RGBA32;
    if (SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32)) {
        if (SDL_Texture* made = SDL_CreateTextureFromSurface(m_renderer, probe)) {
            SDL_QueryTexture(made, &m_pictureFormat, nullptr, nullptr, nullptr);
            SDL_DestroyTexture(made);
        }
        SDL_FreeSurface(probe);
    }
    return m_pictureFormat;
}

Texture* SdlRenderer::blankTexture(const std::string& name, int width, int height) {
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(m_renderer, pictureFormat(), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!sdlTexture) {
        logOnce("texture: %s cannot be made (%s)", name.c_str(), SDL_GetError());
        return nullptr;
    }
    prepare(sdlTexture);
    return adopt(sdlTexture, name);
}

Texture* SdlRenderer::adopt(SDL_Texture* sdlTexture, const std::string& path) {
    int w = 0, h = 0;
    SDL_QueryTexture(sdlTexture, nullptr, nullptr, &w, &h);
    auto* texture = new Texture(path, w, h);
    texture->setBackendHandle(new Handle{sdlTexture, this});
    m_owned.insert(texture);
    return texture;
}

int SdlRenderer::maxTextureSize() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || info.max_texture_width <= 0 ||
        info.max_texture_height <= 0)
        return kDefaultMaxTextureSize; // the software renderer sets no limit
    return std::min(info.max_texture_width, info.max_texture_height);
}

void SdlRenderer::destroyTexture(Texture* texture) {
    if (!texture)
        return;
    if (m_owned.erase(texture) != 0) {
        auto* handle = static_cast<Handle*>(texture->backendHandle());
        forgetTexture(handle->texture);
        delete handle;
    }
    auto foreign = m_foreign.find(texture);
    if (foreign != m_foreign.end()) {
        if (foreign->second.texture) {
            forgetTexture(foreign->second.texture);
        }
        m_foreign.erase(foreign);
    }
    delete texture;
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    if (!texture)
        return nullptr;
    auto* handle = static_cast<const Handle*>(texture->backendHandle());
    if (handle && handle->owner == this)
        return handle->texture;
    auto it = m_foreign.find(texture);
    // The same address may come back for another file after the cache was cleared.
    if (it != m_foreign.end() && it->second.path == texture->path())
        return it->second.texture;
    if (it != m_foreign.end() && it->second.texture) {
        forgetTexture(it->second.texture);
    }
    Foreign& entry = m_foreign[texture];
    entry.path = texture->path();
    entry.texture = sdlTextureFromFile(texture->path());
    return entry.texture;
}

void SdlRenderer::draw(const RenderQueue& queue) {
    m_drawCalls = 0;
    m_textureSwitches = 0;
    m_coveredQuads = 0;
    m_copiesMade = 0;
    m_ownBlendCount = 0;
    paint(queue, true);
}

void SdlRenderer::drawOver(const RenderQueue& queue) {
    paint(queue, false);
}

void SdlRenderer::clearFrame(const SDL_Rect& clip, int width, int height, bool clipCovered) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (!clipCovered) {
        SDL_RenderClear(m_renderer);
        return;
    }
    // Only the bars: the pictures paint over the whole design area.
    PixelRect bars[4];
    barsAround({clip.x, clip.y, clip.w, clip.h}, width, height, bars);
    for (const PixelRect& bar : bars) {
        const SDL_Rect rect{bar.x, bar.y, bar.w, bar.h};
        if (rect.w > 0 && rect.h > 0)
            SDL_RenderFillRect(m_renderer, &rect);
    }
}

void SdlRenderer::paint(const RenderQueue& queue, bool clearFirst) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    // Drawn off the window, the frame picture is cleared whole each time.
    if (m_drawOffWindow && selectFrame(width, height))
        clearFirst = true;
    // A screen's first frame makes the copies of every upright picture it
    // holds, on screen or not yet (the clouds above it), at the sizes they
    // are drawn at, so they are not made while it runs.
    const size_t madeBefore = m_copies.made();
    const void* screen = Director::get().getRunningScene();
    const bool newScreen = m_copyUpright && screen != m_screen;
    m_screen = screen;
    const ShowAllView view = showAll(Director::get().getDesignSize(), width, height);
    // Pictures reaching past the design area must not paint the bars.
    const SDL_Rect clip{view.clipX, view.clipY, std::max(0, view.clipW), std::max(0, view.clipH)};
    m_clip = clip;
    m_blendSurface = m_ownBlends ? ownBlendSurface() : nullptr;
    if (clip.w <= 0 || clip.h <= 0) {
        if (clearFirst)
            clearFrame(clip, width, height, false);
        return;
    }

    const std::vector<Quad>& quads = queue.quads();
    if (m_vertices.size() < quads.size() * 4)
        m_vertices.resize(quads.size() * 4);

    size_t runStart = 0;                  // first vertex of the run being gathered
    size_t used = 0;                      // vertices written
    const Texture* seenTexture = nullptr; // the last picture looked up, and its texture
    SDL_Texture* seenSdl = nullptr;
    auto sdlFor = [&](const Quad& q) {
        if (q.texture != seenTexture) {
            seenTexture = q.texture;
            seenSdl = textureFor(q.texture);
        }
        return seenSdl;
    };
    SDL_Texture* runSdl = nullptr;
    SDL_BlendMode runBlend = SDL_BLENDMODE_BLEND;
    const SDL_Texture* lastDrawn = nullptr;
    auto noteTexture = [&](const SDL_Texture* texture) {
        if (lastDrawn && texture != lastDrawn)
            ++m_textureSwitches;
        lastDrawn = texture;
    };
    auto flush = [&] {
        const size_t count = used - runStart;
        if (count == 0)
            return;
        // Indices count from the run's first vertex, so one pattern serves every run.
        const size_t indexCount = count / 4 * 6;
        if (m_indices.size() < indexCount) {
            size_t quadsBefore = m_indices.size() / 6;
            m_indices.resize(indexCount);
            for (size_t q = quadsBefore; q < count / 4; ++q) {
                const int v = static_cast<int>(q * 4);
                int* out = &m_indices[q * 6];
                out[0] = v;
                out[1] = v + 1;
                out[2] = v + 2;
                out[3] = v;
                out[4] = v + 2;
                out[5] = v + 3;
            }
        }
        SDL_SetTextureBlendMode(runSdl, runBlend);
        SDL_RenderGeometry(m_renderer, runSdl, &m_vertices[runStart], static_cast<int>(count),
                           m_indices.data(), static_cast<int>(indexCount));
        ++m_drawCalls;
        runStart = used;
    };

    auto place = [&](const Quad& q, SDL_Vertex out[4]) {
        for (int i = 0; i < 4; ++i)
            out[i].position = {view.pixelX(q.pos[i].x), view.pixelY(q.pos[i].y)};
    };
    const bool skipCovered = m_copyUpright && m_skipCovered;
    if (skipCovered) {
        // Seen from the last quad back: only what is drawn later covers.
        m_covered.begin(quads.size(), {clip.x, clip.y, clip.w, clip.h});
        for (size_t i = quads.size(); i-- > 0;) {
            const Quad& q = quads[i];
            SDL_Texture* const picture = sdlFor(q);
            SDL_Vertex corners[4];
            place(q, corners);
            bool paintsOver = picture && q.color.a == 255 && snapAxisAligned(corners);
            if (paintsOver) {
                // A region under two texels wide is copied from none once its
                // edges are pulled half a texel in: it paints nothing.
                const PixelRect read = texelsRead(q);
                paintsOver = read.w >= 2 && read.h >= 2 && isOpaque(q, picture);
            }
            // Copied unscaled onto its rectangle, it paints exactly that.
            const SDL_Rect target = paintsOver ? copyTarget(corners) : SDL_Rect{};
            const PixelRect painted{target.x, target.y, target.w, target.h};
            const PixelPoint at[4] = {{corners[0].position.x, corners[0].position.y},
                                      {corners[1].position.x, corners[1].position.y},
                                      {corners[2].position.x, corners[2].position.y},
                                      {corners[3].position.x, corners[3].position.y}};
            m_covered.see(i, at, paintsOver ? &painted : nullptr);
        }
        m_coveredQuads += m_covered.hiddenCount();
    }
    if (clearFirst)
        clearFrame(clip, width, height, skipCovered && m_covered.coversClip());
    SDL_RenderSetClipRect(m_renderer, &clip);

    for (size_t index = 0; index < quads.size(); ++index) {
        const bool hidden = skipCovered && m_covered.isHidden(index);
        if (hidden && !newScreen)
            continue;
        const Quad& q = quads[index];
        SDL_Texture* sdlTexture = sdlFor(q);
        if (!sdlTexture)
            continue; // no picture (missing file): draws nothing
        SDL_Vertex* out = &m_vertices[used];
        const SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
        // Smooth scaling blends each sample with its neighbours; at a region's
        // edge those lie outside it (atlas padding, the next frame), which
        // shows as a dark seam between map tiles. Every corner is pulled half
        // a texel towards the region's middle, so only its own texels are read.
        const float halfU = 0.5f / static_cast<float>(q.texture->width());
        const float halfV = 0.5f / static_cast<float>(q.texture->height());
        const float midU = (q.uv[0].x + q.uv[1].x + q.uv[2].x + q.uv[3].x) * 0.25f;
        const float midV = (q.uv[0].y + q.uv[1].y + q.uv[2].y + q.uv[3].y) * 0.25f;
        place(q, out);
        for (int i = 0; i < 4; ++i) {
            out[i].color = color;
            out[i].tex_coord = {towards(q.uv[i].x, midU, halfU), towards(q.uv[i].y, midV, halfV)};
        }
        // Drawn nowhere; on a new screen its copy is made all the same.
        const bool unseen = hidden || isOutside(out, clip);
        if (unseen && !newScreen)
            continue;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        const bool upright = m_software && snapAxisAligned(out);
        if (upright) {
            if (m_copyUpright && q.color.a == 255 && isOpaque(q, sdlTexture))
                blend = SDL_BLENDMODE_NONE;
            // SDL copies a rectangle as its picture, mirrored at most: one
            // turned a quarter is drawn from the picture's transpose.
            if (isTransposed(out)) {
                if (SDL_Texture* turned = transposedFor(q.texture, sdlTexture)) {
                    sdlTexture = turned;
                    for (int i = 0; i < 4; ++i)
                        std::swap(out[i].tex_coord.x, out[i].tex_coord.y);
                }
            }
            if (m_copyUpright && unseen) {
                copyRectangle(out, sdlTexture, blend, CopyUse::Make);
                continue;
            }
            if (m_copyUpright) {
                flush(); // what was gathered before it is drawn first
                noteTexture(sdlTexture);
                if (copyRectangle(out, sdlTexture, blend, CopyUse::Draw))
                    continue;
            }
        }
        if (unseen)
            continue;
        if (!upright && m_blendSurface) {
            flush();
            noteTexture(sdlTexture);
            if (drawTurned(out, sdlTexture)) {
                ++m_drawCalls;
                continue;
            }
        }
        if (sdlTexture != runSdl || blend != runBlend) {
            flush();
            noteTexture(sdlTexture);
            runSdl = sdlTexture;
            runBlend = blend;
        }
        used += 4;
    }
    flush();
    if (newScreen)
        m_copies.dropUnusedThisFrame(); // the last screen's
    m_copiesMade += static_cast<int>(m_copies.made() - madeBefore);
    m_copies.endFrame();
}

SDL_Texture* SdlRenderer::transposedFor(const Texture* texture, SDL_Texture* sdlTexture) {
    auto known = m_transposed.find(sdlTexture);
    if (known != m_transposed.end())
        return known->second;
    // Made once, on the first quarter turn drawn from this picture.
    SDL_Texture*& made = m_transposed[sdlTexture];
    SDL_Surface* source = readPixels(m_renderer, sdlTexture);
    SDL_Surface* turned = source ? SDL_CreateRGBSurfaceWithFormat(0, source->h, source->w, 32,
                                                                  SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
    if (turned) {
        for (int y = 0; y < source->h; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(source->pixels) + static_cast<size_t>(y) * source->pitch);
            for (int x = 0; x < source->w; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(turned->pixels) +
                                          static_cast<size_t>(x) * turned->pitch)[y] = from[x];
        }
        made = SDL_CreateTextureFromSurface(m_renderer, turned);
    }
    if (made) {
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        readOpacity(m_opaque, made, turned);
    } else {
        logOnce("texture: %s cannot be turned; drawn as geometry (%s)", texture->path().c_str(),
                SDL_GetError());
    }
    SDL_FreeSurface(turned);
    SDL_FreeSurface(source);
    return made;
}

void SdlRenderer::forgetTexture(SDL_Texture* texture) {
    m_opaque.remove(texture);
    m_copies.forget(texture);
    auto turned = m_transposed.find(texture);
    if (turned != m_transposed.end()) {
        if (turned->second) {
            m_opaque.remove(turned->second);
            m_copies.forget(turned->second);
            SDL_DestroyTexture(turned->second);
        }
        m_transposed.erase(turned);
    }
    SDL_DestroyTexture(texture);
}

namespace {

// The corners of an axis-aligned quad at its least and its greatest x and y.
std::pair<int, int> extremeCorners(const SDL_Vertex v[4]) {
    int a = 0, b = 0;
    for (int i = 1; i < 4; ++i) {
        if (v[i].position.x <= v[a].position.x && v[i].position.y <= v[a].position.y)
            a = i;
        if (v[i].position.x >= v[b].position.x && v[i].position.y >= v[b].position.y)
            b = i;
    }
    return {a, b};
}

} // namespace

SDL_Rect SdlRenderer::copyTarget(const SDL_Vertex v[4]) {
    // As SDL's software renderer places a rectangle handed to it as
    // geometry: corner to corner, truncated.
    const auto [a, b] = extremeCorners(v);
    return {static_cast<int>(v[a].position.x), static_cast<int>(v[a].position.y),
            static_cast<int>(v[b].position.x - v[a].position.x),
            static_cast<int>(v[b].position.y - v[a].position.y)};
}

bool SdlRenderer::copyRectangle(const SDL_Vertex v[4], SDL_Texture* texture, SDL_BlendMode blend,
                                CopyUse use) {
    // Source and destination rectangles worked out as SDL's software
    // renderer does for a rectangle handed to it as geometry (corner to
    // corner, truncated), so the pixels come out as they would there.
    const auto [a, b] = extremeCorners(v);
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    SDL_Rect source;
    source.x = static_cast<int>(v[a].tex_coord.x * static_cast<float>(texW));
    source.y = static_cast<int>(v[a].tex_coord.y * static_cast<float>(texH));
    source.w = static_cast<int>(v[b].tex_coord.x * static_cast<float>(texW) -
                                static_cast<float>(source.x));
    source.h = static_cast<int>(v[b].tex_coord.y * static_cast<float>(texH) -
                                static_cast<float>(source.y));
    int flip = SDL_FLIP_NONE;
    if (source.w < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        source.w = -source.w;
        source.x -= source.w;
    }
    if (source.h < 0) {
        flip |= SDL_FLIP_VERTICAL;
        source.h = -source.h;
        source.y -= source.h;
    }
    const SDL_Rect target = copyTarget(v);
    if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0)
        return true; // under a texel or a pixel: SDL draws nothing of it either
    // Opaque copies in the frame's format are copied row by row; the others
    // keep their alpha.
    const ScaledCopies::Request request{
        texture,
        source,
        target.w,
        target.h,
        static_cast<SDL_RendererFlip>(flip),
        blend == SDL_BLENDMODE_NONE ? m_frameFormat : Uint32{SDL_PIXELFORMAT_ARGB8888}};
    bool tinted = false;
    // Asked for before it is drawn, its tint is taken to last.
    SDL_Texture* copy = m_tintCopies
                            ? m_copies.get(request, v[0].color, tinted, use == CopyUse::Make)
                            : m_copies.get(request);
    if (!copy || use == CopyUse::Make)
        return copy != nullptr;
    const bool plainBlend = tinted || (v[0].color.r == 255 && v[0].color.g == 255 &&
                                       v[0].color.b == 255 && v[0].color.a == 255);
    if (blend == SDL_BLENDMODE_BLEND && plainBlend && blendOnFrame(copy, target)) {
        ++m_drawCalls;
        return true;
    }
    SDL_SetTextureBlendMode(copy, blend);
    if (tinted) {
        SDL_SetTextureColorMod(copy, 255, 255, 255);
        SDL_SetTextureAlphaMod(copy, 255);
    } else {
        SDL_SetTextureColorMod(copy, v[0].color.r, v[0].color.g, v[0].color.b);
        SDL_SetTextureAlphaMod(copy, v[0].color.a);
    }
    SDL_RenderCopy(m_renderer, copy, nullptr, &target);
    ++m_drawCalls;
    return true;
}

SDL_Surface* SdlRenderer::ownBlendSurface() {
    SDL_Surface* surface = m_drawnOn;
    if (!surface) {
        // The software renderer draws a window's frame on the window's surface.
        SDL_Window* window = SDL_RenderGetWindow(m_renderer);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!surface || SDL_MUSTLOCK(surface) || !surface->format)
        return nullptr;
    const Uint32 format = surface->format->format;
    for (const auto& [checked, matches] : m_blendChecked) {
        if (checked == format)
            return matches ? surface : nullptr;
    }
    const bool matches = (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
                         blendMatchesSdl(format);
    m_blendChecked.emplace_back(format, matches);
    if (!matches)
        logOnce("renderer: SDL blends onto %s frames itself", SDL_GetPixelFormatName(format));
    return matches ? surface : nullptr;
}

bool SdlRenderer::lockPixels(SDL_Texture* texture, PixelRows& rows) {
    rows = PixelRows{};
    int access = 0;
    if (!m_blendSurface ||
        SDL_QueryTexture(texture, &rows.format, &access, &rows.width, &rows.height) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || rows.format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_LockTexture(texture, nullptr, &rows.pixels, &rows.pitch) != 0)
        return false;
    SDL_RenderFlush(m_renderer); // what SDL holds is drawn first
    return true;
}

PixelRows SdlRenderer::frameRows() const {
    SDL_Surface* frame = m_blendSurface;
    return {frame->pixels, frame->pitch, frame->w, frame->h, frame->format->format};
}

bool SdlRenderer::blendOnFrame(SDL_Texture* copy, const SDL_Rect& target) {
    if (!m_blendSurface)
        return false;
    const PixelRows frame = frameRows();
    const SDL_Rect bounds{0, 0, frame.width, frame.height};
    SDL_Rect inClip{}, shown{};
    if (!SDL_IntersectRect(&target, &m_clip, &inClip) ||
        !SDL_IntersectRect(&inClip, &bounds, &shown))
        return true; // nothing of it shows
    PixelRows source;
    if (!lockPixels(copy, source))
        return false;
    // Both from the first pixel that shows.
    source.pixels = static_cast<uint8_t*>(source.pixels) + (shown.y - target.y) * source.pitch +
                    (shown.x - target.x) * 4;
    PixelRows onto = frame;
    onto.pixels = static_cast<uint8_t*>(onto.pixels) + shown.y * onto.pitch + shown.x * 4;
    blendPixelAlpha(source, onto, shown.w, shown.h);
    SDL_UnlockTexture(copy);
    ++m_ownBlendCount;
    return true;
}

bool SdlRenderer::drawTurned(const SDL_Vertex v[4], SDL_Texture* texture) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    PixelRows source;
    if (SDL_GetTextureBlendMode(texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND ||
        !lockPixels(texture, source))
        return false;
    const bool drawn = drawTurnedQuad(v, source, frameRows(), m_clip);
    SDL_UnlockTexture(texture);
    if (drawn)
        ++m_ownBlendCount;
    return drawn;
}

bool SdlRenderer::isOpaque(const Quad& q, const SDL_Texture* texture) {
    return m_opaque.isOpaque(texture, q);
}

bool SdlRenderer::selectFrame(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    int w = 0, h = 0;
    if (m_frame)
        SDL_QueryTexture(m_frame, nullptr, nullptr, &w, &h);
    if (!m_frame || w != width || h != height) {
        if (m_frame)
            SDL_DestroyTexture(m_frame);
        // Made again only when the window's size changes.
        m_frame = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    width, height);
        if (!m_frame) {
            logOnce("renderer: no %d x %d frame to draw on (%s); drawing on the window", width,
                    height, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(m_frame, SDL_BLENDMODE_NONE);
    }
    return SDL_SetRenderTarget(m_renderer, m_frame) == 0;
}

void SdlRenderer::render(const RenderQueue& queue) {
    if (m_holdBack)
        return;
    draw(queue);
    if (SDL_GetRenderTarget(m_renderer)) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_frame, nullptr, nullptr);
    }
    m_pendingQuads = queue.quads().size();
    m_pending = true;
    if (m_presentLater) {
        // The drawing is done now, only showing it waits.
        SDL_RenderFlush(m_renderer);
        if (m_glFinish)
            reinterpret_cast<void(APIENTRY*)()>(m_glFinish)();
    } else
        presentNow();
}

bool SdlRenderer::presentNow() {
    if (!m_pending)
        return false;
    SDL_RenderPresent(m_renderer);
    m_pending = false;
    m_presentLog.record(m_textureSwitches, m_drawCalls, m_pendingQuads, m_copiesMade);
    return true;
}

} // namespace eng::sdl
