#include "sdl/desktop_window.h"

#include "engine/log.h"
#include "sdl/renderer_choice.h"

#include <SDL2/SDL_opengl.h>

#include <cstdlib>

namespace eng::sdl {

DesktopWindow::~DesktopWindow() {
    m_renderer.reset(); // also stops being the director's renderer
    if (m_sdlRenderer)
        SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

bool DesktopWindow::open(const std::string& title, int width, int height,
                         const SurfaceAttributes& surface) {
    if (m_window)
        return true;
    // Only an OpenGL renderer reads these; the others ignore them.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);

    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        log("desktop: the window cannot be opened (%s)", SDL_GetError());
        return false;
    }
    m_sdlRenderer = createRenderer();
    if (!m_sdlRenderer) {
        log("desktop: no renderer for the window (%s)", SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_sdlRenderer, &info);
    m_vsync = hasRealVsync(info);
    SDL_SetRenderDrawBlendMode(m_sdlRenderer, SDL_BLENDMODE_BLEND);
    m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer, FrameUse::Repeated);
    const WindowGeometry g = geometry();
    log("desktop: %d x %d window, %d x %d pixels, %s renderer%s", g.windowWidth, g.windowHeight,
        g.pixelWidth, g.pixelHeight, info.name ? info.name : "unknown",
        m_vsync ? " with vsync" : "");
    return true;
}

SDL_Renderer* DesktopWindow::createRenderer() {
    const std::optional<RendererKind> forced = rendererOverride(std::getenv("KORVANTA_RENDERER"));
    const RendererKind kind =
        forced.value_or(hasRenderNode() ? RendererKind::Accelerated : RendererKind::Software);
    if (kind == RendererKind::Accelerated) {
        SDL_Renderer* renderer =
            SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const char* gl = renderer ? openGlRenderer(renderer) : nullptr;
        if (!renderer || forced || !isSoftwareGl(gl))
            return renderer ? renderer : createSoftwareRenderer();
        log("desktop: OpenGL here is %s, drawing with the software renderer instead", gl);
        SDL_DestroyRenderer(renderer);
    }
    return createSoftwareRenderer();
}

SDL_Renderer* DesktopWindow::createSoftwareRenderer() {
    // Straight into the window's pixels: by default SDL would hand the
    // finished frame to an OpenGL texture, which costs a copy and loads the
    // very rasteriser the software renderer stands in for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
}

const char* DesktopWindow::openGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        SDL_strncmp(info.name, "opengl", 6) != 0)
        return nullptr;
    // The renderer's context is current right after it was made.
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
}

bool DesktopWindow::hasRealVsync(const SDL_RendererInfo& info) const {
    if ((info.flags & SDL_RENDERER_PRESENTVSYNC) == 0)
        return false;
    // Where the display gives no vsync SDL imitates it by sleeping whole
    // milliseconds, which beats against the 60 Hz logic; the game's own
    // pacing is steadier. Software drawing never has it; an OpenGL renderer
    // tells whether it got a swap interval; and a display that names no
    // refresh rate (a virtual one) has no refresh to wait for.
    SDL_DisplayMode mode{};
    const bool real =
        (info.flags & SDL_RENDERER_SOFTWARE) == 0 &&
        !(info.name && SDL_strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetSwapInterval() == 0) &&
        SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0;
    if (!real)
        SDL_RenderSetVSync(m_sdlRenderer, 0);
    return real;
}

WindowGeometry DesktopWindow::geometry() const {
    WindowGeometry g;
    if (!m_window)
        return g;
    SDL_GetWindowSize(m_window, &g.windowWidth, &g.windowHeight);
    SDL_GetRendererOutputSize(m_sdlRenderer, &g.pixelWidth, &g.pixelHeight);
    return g;
}

} // namespace eng::sdl

namespace eng::sdl {

void DesktopWindow::setFullScreen(bool on) {
    if (!m_window || on == isFullScreen())
        return;
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log("desktop: full screen cannot be %s (%s)", on ? "entered" : "left", SDL_GetError());
}

void DesktopWindow::turnVsyncOff() {
    if (m_sdlRenderer)
        SDL_RenderSetVSync(m_sdlRenderer, 0);
    m_vsync = false;
}

void DesktopWindow::setSize(int width, int height) {
    if (m_window && width > 0 && height > 0)
        SDL_SetWindowSize(m_window, width, height);
}

bool DesktopWindow::isFullScreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool DesktopWindow::fitsDisplay(int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return false;
    return width >= 1 && height >= 1 && width <= usable.w && height <= usable.h;
}

} // namespace eng::sdl
