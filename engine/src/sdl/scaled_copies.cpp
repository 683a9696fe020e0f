#include "sdl/scaled_copies.h"

#include "engine/log.h"
#include "sdl/render_target.h"

#include <functional>

namespace eng::sdl {

ScaledCopies::~ScaledCopies() {
    for (auto& [key, copy] : m_copies) {
        if (copy.texture)
            SDL_DestroyTexture(copy.texture);
    }
}

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height, k.flip})
        h = h * 1000003u ^ static_cast<size_t>(v);
    h = h * 1000003u ^ k.format;
    return h * 1000003u ^ k.tint;
}

namespace {

uint32_t packed(SDL_Color c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
           static_cast<uint32_t>(c.b) << 8 | c.a;
}

} // namespace

ScaledCopies::Copy& ScaledCopies::plain(const Request& r) {
    const Key key{r.texture, r.source.x, r.source.y, r.source.w, r.source.h,
                  r.width,   r.height,   r.flip,     r.format,   kPlain};
    auto found = m_copies.find(key);
    if (found == m_copies.end())
        found = m_copies.emplace(key, Copy{make(r)}).first;
    found->second.lastUsed = m_frame;
    return found->second;
}

SDL_Texture* ScaledCopies::get(const Request& request) {
    return plain(request).texture;
}

SDL_Texture* ScaledCopies::get(const Request& r, SDL_Color tint, bool& tinted) {
    tinted = false;
    const uint32_t wanted = packed(tint);
    if (wanted == kPlain)
        return get(r);
    const Key key{r.texture, r.source.x, r.source.y, r.source.w, r.source.h,
                  r.width,   r.height,   r.flip,     r.format,   wanted};
    auto found = m_copies.find(key);
    if (found == m_copies.end()) {
        Copy& base = plain(r);
        // Asked for again on this frame or the next: it lasts.
        const bool lasts = base.askedTint == wanted && m_frame - base.askedOn <= 1;
        base.askedTint = wanted;
        base.askedOn = m_frame;
        if (!lasts || !base.texture)
            return base.texture;
        SDL_Texture* made = makeTinted(base.texture, r.width, r.height, r.format, tint);
        if (!made)
            return base.texture;
        found = m_copies.emplace(key, Copy{made}).first;
    }
    found->second.lastUsed = m_frame;
    tinted = true;
    return found->second.texture;
}

SDL_Texture* ScaledCopies::make(const Request& r) {
    SDL_Texture* copy =
        SDL_CreateTexture(m_renderer, r.format, SDL_TEXTUREACCESS_TARGET, r.width, r.height);
    if (!copy) {
        logOnce("renderer: no %d x %d scaled picture (%s)", r.width, r.height, SDL_GetError());
        return nullptr;
    }
    SDL_Texture* texture = r.texture;
    KeptTarget kept(m_renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 red = 255, green = 255, blue = 255, alpha = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &red, &green, &blue);
    SDL_GetTextureAlphaMod(texture, &alpha);

    // The region's own pixels, alpha and all, scaled as SDL scales them.
    SDL_SetRenderTarget(m_renderer, copy);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect whole{0, 0, r.width, r.height};
    if (r.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(m_renderer, texture, &r.source, &whole);
    else
        SDL_RenderCopyEx(m_renderer, texture, &r.source, &whole, 0, nullptr, r.flip);
    SDL_RenderFlush(m_renderer);

    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, red, green, blue);
    SDL_SetTextureAlphaMod(texture, alpha);
    return copy;
}

SDL_Texture* ScaledCopies::makeTinted(SDL_Texture* plain, int width, int height, Uint32 format,
                                      SDL_Color tint) {
    SDL_Texture* copy =
        SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) {
        logOnce("renderer: no %d x %d tinted picture (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    KeptTarget kept(m_renderer);
    // Copied unblended with the tint: each channel times the tint's over 255,
    // truncated, as SDL tints a picture it blends, so only the blending
    // itself is left to do when it is drawn.
    SDL_SetRenderTarget(m_renderer, copy);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_SetTextureBlendMode(plain, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(plain, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(plain, tint.a);
    SDL_RenderCopy(m_renderer, plain, nullptr, nullptr);
    SDL_RenderFlush(m_renderer);
    return copy;
}

void ScaledCopies::endFrame() {
    ++m_frame;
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
