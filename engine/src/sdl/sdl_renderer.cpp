#include "sdl/sdl_renderer.h"

#include "engine/director.h"
#include "engine/log.h"
#include "sdl/show_all.h"

#include <SDL2/SDL_image.h>

#include <algorithm>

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

// `from` moved `by` towards `to`, but never past it (a region under a texel wide).
float towards(float from, float to, float by) {
    if (from < to)
        return std::min(from + by, to);
    return std::max(from - by, to);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {}

SdlRenderer::~SdlRenderer() {
    if (Director::get().renderer() == this)
        Director::get().setRenderer(nullptr);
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
    SDL_Texture* texture = sdlTextureFromSurface(surface, path);
    SDL_FreeSurface(surface);
    return texture;
}

SDL_Texture* SdlRenderer::sdlTextureFromSurface(SDL_Surface* surface, const std::string& path) {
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
        SDL_DestroyTexture(handle->texture);
        delete handle;
    }
    auto foreign = m_foreign.find(texture);
    if (foreign != m_foreign.end()) {
        if (foreign->second.texture)
            SDL_DestroyTexture(foreign->second.texture);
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
    if (it != m_foreign.end() && it->second.texture)
        SDL_DestroyTexture(it->second.texture);
    Foreign& entry = m_foreign[texture];
    entry.path = texture->path();
    entry.texture = sdlTextureFromFile(texture->path());
    return entry.texture;
}

void SdlRenderer::draw(const RenderQueue& queue) {
    m_drawCalls = 0;
    m_textureSwitches = 0;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    drawOver(queue);
}

void SdlRenderer::drawOver(const RenderQueue& queue) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const ShowAllView view = showAll(Director::get().getDesignSize(), width, height);
    if (view.clipW <= 0 || view.clipH <= 0)
        return;
    // Pictures reaching past the design area must not paint the bars.
    const SDL_Rect clip{view.clipX, view.clipY, view.clipW, view.clipH};
    SDL_RenderSetClipRect(m_renderer, &clip);

    const std::vector<Quad>& quads = queue.quads();
    if (m_vertices.size() < quads.size() * 4)
        m_vertices.resize(quads.size() * 4);

    size_t runStart = 0; // first vertex of the run being gathered
    size_t used = 0;     // vertices written
    const Texture* runTexture = nullptr;
    SDL_Texture* runSdl = nullptr;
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
        SDL_RenderGeometry(m_renderer, runSdl, &m_vertices[runStart], static_cast<int>(count),
                           m_indices.data(), static_cast<int>(indexCount));
        ++m_drawCalls;
        runStart = used;
    };

    for (const Quad& q : quads) {
        if (q.texture != runTexture) {
            flush();
            if (runTexture)
                ++m_textureSwitches;
            runTexture = q.texture;
            runSdl = textureFor(q.texture);
        }
        if (!runSdl)
            continue; // no picture (missing file): draws nothing
        const SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
        SDL_Vertex* out = &m_vertices[used];
        // Smooth scaling blends each sample with its neighbours; at a region's
        // edge those lie outside it (atlas padding, the next frame), which
        // shows as a dark seam between map tiles. Every corner is pulled half
        // a texel towards the region's middle, so only its own texels are read.
        const float halfU = 0.5f / static_cast<float>(q.texture->width());
        const float halfV = 0.5f / static_cast<float>(q.texture->height());
        const float midU = (q.uv[0].x + q.uv[1].x + q.uv[2].x + q.uv[3].x) * 0.25f;
        const float midV = (q.uv[0].y + q.uv[1].y + q.uv[2].y + q.uv[3].y) * 0.25f;
        for (int i = 0; i < 4; ++i) {
            out[i].position = {view.pixelX(q.pos[i].x), view.pixelY(q.pos[i].y)};
            out[i].color = color;
            out[i].tex_coord = {towards(q.uv[i].x, midU, halfU), towards(q.uv[i].y, midV, halfV)};
        }
        used += 4;
    }
    flush();
}

void SdlRenderer::render(const RenderQueue& queue) {
    if (m_holdBack)
        return;
    draw(queue);
    SDL_RenderPresent(m_renderer);
    m_presentLog.record(m_textureSwitches, m_drawCalls, queue.quads().size());
}

} // namespace eng::sdl
