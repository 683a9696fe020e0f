#include "sdl/scaled_copies.h"

#include "engine/log.h"
#include "sdl/render_target.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace eng::sdl {

ScaledCopies::~ScaledCopies() {
    for (auto it = m_copies.begin(); it != m_copies.end();)
        it = drop(it);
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

ScaledCopies::Copies::iterator ScaledCopies::keep(const Key& key, SDL_Texture* texture, int width,
                                                  int height) {
    ++m_made;
    Copy copy;
    copy.texture = texture;
    copy.madeOn = m_frame;
    copy.recurring = m_gone.contains(key);
    copy.bytes = texture ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
    m_bytes += copy.bytes;
    return m_copies.emplace(key, copy).first;
}

ScaledCopies::Copies::iterator ScaledCopies::drop(Copies::iterator copy) {
    if (copy->second.texture)
        SDL_DestroyTexture(copy->second.texture);
    m_bytes -= copy->second.bytes;
    return m_copies.erase(copy);
}

ScaledCopies::Key ScaledCopies::keyOf(const Request& r, uint32_t tint) {
    return {r.texture, r.source.x, r.source.y, r.source.w, r.source.h,
            r.width,   r.height,   r.flip,     r.format,   tint};
}

ScaledCopies::Copies::iterator ScaledCopies::plain(const Request& r) {
    const Key key = keyOf(r, kPlain);
    auto found = m_copies.find(key);
    if (found == m_copies.end())
        found = keep(key, make(r), r.width, r.height);
    found->second.lastUsed = m_frame;
    return found;
}

SDL_Texture* ScaledCopies::get(const Request& request) {
    return plain(request)->second.texture;
}

SDL_Texture* ScaledCopies::get(const Request& r, SDL_Color tint, bool& tinted, bool lasts) {
    tinted = false;
    const uint32_t wanted = packed(tint);
    if (wanted == kPlain)
        return get(r);
    const Key key = keyOf(r, wanted);
    auto found = m_copies.find(key);
    if (found == m_copies.end()) {
        const bool known = m_copies.find(keyOf(r, kPlain)) != m_copies.end();
        const auto base = plain(r);
        Copy& copy = base->second;
        // Made only to be tinted (now or on the last frame), the plain copy
        // goes once the tinted one is there.
        const bool passing = !known || copy.madeOn + 1 >= m_frame;
        // Asked for again on this frame or the next: it lasts.
        lasts = lasts || (copy.askedTint == wanted && m_frame - copy.askedOn <= 1);
        copy.askedTint = wanted;
        copy.askedOn = m_frame;
        if (!lasts || !copy.texture)
            return copy.texture;
        SDL_Texture* made = makeTinted(copy.texture, r.width, r.height, r.format, tint);
        if (!made)
            return copy.texture;
        if (passing)
            drop(base);
        found = keep(key, made, r.width, r.height);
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
    return finish(copy, r.width, r.height, r.format);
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
    return finish(copy, width, height, format);
}

SDL_Texture* ScaledCopies::finish(SDL_Texture* drawn, int width, int height, Uint32 format) {
    // Only copies that are blended need reading; opaque ones SDL copies row
    // by row as fast as anything.
    if (!m_readable || format != SDL_PIXELFORMAT_ARGB8888)
        return drawn;
    SDL_Texture* readable =
        SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    bool read = readable && SDL_LockTexture(readable, nullptr, &pixels, &pitch) == 0;
    if (read) {
        read = SDL_RenderReadPixels(m_renderer, nullptr, format, pixels, pitch) == 0;
        SDL_UnlockTexture(readable);
    }
    if (!read) {
        if (readable)
            SDL_DestroyTexture(readable);
        return drawn; // drawn by SDL, as any other
    }
    SDL_DestroyTexture(drawn); // the caller puts its own target back
    return readable;
}

void ScaledCopies::endFrame() {
    ++m_frame;
    if (m_frame % kKeptFrames == 0)
        dropIdle(m_frame - kKeptFrames);
}

void ScaledCopies::dropIdle(uint64_t frame) {
    // A large copy seldom comes back (a cloud takes a new size on every
    // pass) and goes once idle. Small ones go only past the budget: first
    // those never seen to come back (a low cloud's random size), largest
    // first, then the others. A small one that had to go is remembered, so
    // when it comes back (a popping label's sizes, an explosion's) it is
    // kept from then on before the one-offs.
    std::vector<Copies::iterator> idle;
    size_t smallBytes = 0;
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        if (it->second.bytes > kSmallBytes) {
            it = it->second.lastUsed < frame ? drop(it) : std::next(it);
            continue;
        }
        smallBytes += it->second.bytes;
        if (it->second.lastUsed < frame)
            idle.push_back(it);
        ++it;
    }
    if (smallBytes <= kKeptBytes)
        return;
    std::sort(idle.begin(), idle.end(), [](Copies::iterator a, Copies::iterator b) {
        if (a->second.recurring != b->second.recurring)
            return b->second.recurring;
        return a->second.bytes > b->second.bytes;
    });
    for (Copies::iterator it : idle) {
        if (smallBytes <= kKeptBytes)
            break;
        smallBytes -= it->second.bytes;
        remember(it->first);
        drop(it);
    }
}

void ScaledCopies::remember(const Key& key) {
    if (!m_gone.insert(key).second)
        return;
    m_goneOrder.push_back(key);
    if (m_goneOrder.size() > kRememberedGone) {
        m_gone.erase(m_goneOrder.front());
        m_goneOrder.pop_front();
    }
}

void ScaledCopies::dropUnusedThisFrame() {
    dropUsedBefore(m_frame);
    // A new screen: the last one's sizes say nothing of its.
    m_gone.clear();
    m_goneOrder.clear();
}

void ScaledCopies::dropUsedBefore(uint64_t frame) {
    for (auto it = m_copies.begin(); it != m_copies.end();)
        it = it->second.lastUsed < frame ? drop(it) : std::next(it);
}

void ScaledCopies::forget(const SDL_Texture* texture) {
    for (auto it = m_copies.begin(); it != m_copies.end();)
        it = it->first.texture == texture ? drop(it) : std::next(it);
}

} // namespace eng::sdl
