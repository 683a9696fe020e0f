/*
 * Caches scaled, flipped copies of texture regions. get looks a copy up by source, size and flip,
 * has make render it on a miss, and stamps it with the current frame number; endFrame advances
 * that number and now and then frees copies with old stamps. Keys hold the source texture's
 * address, so forget must be called when a texture goes away, or a new one at the same address
 * would be given the old copies.
 */
#include "sdl/scaled_copies.h"

#include "engine/log.h"
#include "sdl/render_target.h"

#include <functional>

namespace eng::sdl {

// SDL_DestroyRenderer frees its textures too, so this has to run before the renderer is destroyed.
ScaledCopies::~ScaledCopies() {
    for (auto& [key, copy] : m_copies) {
        if (copy.texture)
            SDL_DestroyTexture(copy.texture);
    }
}

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    // Multiplying before each mix makes order count, so 10 x 20 and 20 x 10 generally hash apart.
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height, k.flip})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

SDL_Texture* ScaledCopies::get(SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                               SDL_RendererFlip flip) {
    const Key key{texture, source.x, source.y, source.w, source.h, width, height, flip};
    auto found = m_copies.find(key);
    // A null from make is stored as well, so a failed copy is not tried again on each call.
    if (found == m_copies.end())
        found = m_copies.emplace(key, Copy{make(texture, source, width, height, flip)}).first;
    // A new entry starts with stamp 0, so it needs this as much as a found one.
    found->second.lastUsed = m_frame;
    return found->second.texture;
}

SDL_Texture* ScaledCopies::make(SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                                SDL_RendererFlip flip) {
    SDL_Texture* copy = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) {
        logOnce("renderer: no %d x %d scaled picture (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    KeptTarget kept(m_renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);

    // The region's own pixels, alpha and all, scaled as SDL scales them.
    SDL_SetRenderTarget(m_renderer, copy);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    // Blending, tint and alpha are neutralised because the key does not include them: the copy
    // must hold the plain pixels whatever the texture's settings were at the time.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect whole{0, 0, width, height};
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(m_renderer, texture, &source, &whole);
    else
        SDL_RenderCopyEx(m_renderer, texture, &source, &whole, 0, nullptr, flip);
    SDL_RenderFlush(m_renderer);

    // Gives the source texture back the settings it came with.
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    return copy;
}

void ScaledCopies::endFrame() {
    ++m_frame;
    // Sweeps only every 120th frame. A copy last stamped 100 is 20 old at frame 120 and stays,
    // then 140 old at 240 and goes; one stamped 120 is exactly 120 old at 240 and lasts until 360.
    if (m_frame % kKeptFrames != 0)
        return;
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        if (m_frame - it->second.lastUsed > kKeptFrames) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = m_copies.erase(it);
        } else {
            ++it;
        }
    }
}

// Looks through the whole map, since one texture may have many copies of differing region, size or
// flip. erase returns the next entry, which keeps the loop valid.
void ScaledCopies::forget(const SDL_Texture* texture) {
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        if (it->first.texture == texture) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = m_copies.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng::sdl
