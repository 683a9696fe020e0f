/*
 * Renders into a plain memory surface through SDL's software renderer, so a frame can be read back
 * pixel by pixel or saved as a PNG. The constructor builds surface, SDL renderer and engine
 * renderer in that order and stops at the first failure; isValid tests for the last of them, and
 * draw, pixel and savePng check it before touching anything. Every draw ends in a flush, so later
 * reads find finished pixels in the surface.
 */
#include "engine/desktop.h"

#include "engine/director.h"
#include "engine/log.h"
#include "sdl/sdl_renderer.h"

#include <SDL2/SDL_image.h>

namespace eng {

struct OffscreenFrame::State {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer;
};

OffscreenFrame::OffscreenFrame(int width, int height)
    : m_state(std::make_unique<State>()), m_width(width), m_height(height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("offscreen: a frame of %d x %d pixels cannot be made", width, height);
        m_width = m_height = 0;
        return;
    }
    // A software renderer on a plain surface needs no display and no video driver.
    m_state->surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_state->surface)
        m_state->sdlRenderer = SDL_CreateSoftwareRenderer(m_state->surface);
    // One test catches both failures, since this pointer is still null when the surface could not
    // be made. A surface made before the renderer failed stays in the state for the destructor to
    // free.
    if (!m_state->sdlRenderer) {
        log("offscreen: no %d x %d frame (%s)", width, height, SDL_GetError());
        return;
    }
    m_state->renderer = std::make_unique<sdl::SdlRenderer>(m_state->sdlRenderer);
}

OffscreenFrame::~OffscreenFrame() {
    m_state->renderer.reset(); // its textures belong to the SDL renderer below
    if (m_state->sdlRenderer)
        SDL_DestroyRenderer(m_state->sdlRenderer);
    // Freed last, because the SDL renderer draws into this surface until it is destroyed.
    if (m_state->surface)
        SDL_FreeSurface(m_state->surface);
}

bool OffscreenFrame::isValid() const {
    return m_state->renderer != nullptr;
}

Renderer* OffscreenFrame::renderer() {
    return m_state->renderer.get();
}

void OffscreenFrame::draw(const RenderQueue& queue) {
    if (!isValid())
        return;
    m_state->renderer->draw(queue);
    SDL_RenderFlush(m_state->sdlRenderer); // drawing is batched until asked for
}

void OffscreenFrame::drawDirectorFrame() {
    draw(Director::get().buildFrame());
}

Color4 OffscreenFrame::pixel(int x, int y) const {
    SDL_Surface* s = m_state->surface;
    if (!isValid() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {0, 0, 0, 0};
    // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
    // before it is read as 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Color4 c;
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool OffscreenFrame::savePng(const std::string& path) const {
    if (!isValid()) {
        log("offscreen: no frame to save as %s", path.c_str());
        return false;
    }
    if (IMG_SavePNG(m_state->surface, path.c_str()) != 0) {
        log("offscreen: %s cannot be written (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace eng
