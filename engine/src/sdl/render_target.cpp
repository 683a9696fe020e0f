/*
 * Saves and restores the renderer's target and clip around drawing aside, and uses that to read a
 * texture back: readPixels draws it onto a temporary target texture and reads the pixels from
 * there.
 */
#include "sdl/render_target.h"

namespace eng::sdl {

KeptTarget::KeptTarget(SDL_Renderer* renderer)
    : m_renderer(renderer), m_target(SDL_GetRenderTarget(renderer)),
      m_clipped(SDL_RenderIsClipEnabled(renderer)) {
    SDL_RenderGetClipRect(renderer, &m_clip);
}

KeptTarget::~KeptTarget() {
    // The target goes back first, because the clip call applies to whichever target is current.
    SDL_SetRenderTarget(m_renderer, m_target);
    SDL_RenderSetClipRect(m_renderer, m_clipped ? &m_clip : nullptr);
}

SDL_Surface* readPixels(SDL_Renderer* renderer, SDL_Texture* texture) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0)
        return nullptr;
    SDL_Texture* aside =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Surface* pixels =
        aside ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    bool read = false;
    if (pixels) {
        KeptTarget kept(renderer);
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_SetRenderTarget(renderer, aside);
        SDL_RenderSetClipRect(renderer, nullptr);
        // Without blending the copy takes colour and alpha unchanged. The texture's own mode is
        // put back straight after.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(texture, blend);
        // Must run while `aside` is still the target; `kept` restores the old one at the closing
        // brace, before `aside` is destroyed.
        read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch) == 0;
    }
    if (aside)
        SDL_DestroyTexture(aside);
    if (!read && pixels) {
        SDL_FreeSurface(pixels);
        pixels = nullptr;
    }
    return pixels;
}

} // namespace eng::sdl
