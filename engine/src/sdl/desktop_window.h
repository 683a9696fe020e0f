#pragma once
// The game window and the renderer that draws into it.

#include "engine/application.h"
#include "sdl_input.h"
#include "sdl_renderer.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace eng::sdl {

class DesktopWindow {
public:
    DesktopWindow() = default;
    /// Hands the director's renderer back and closes the window.
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Opens a resizable, high-DPI aware window of `width` x `height` window
    /// units with a renderer (accelerated with vsync on a GPU, software where
    /// OpenGL would be a software rasteriser or cannot be had; see
    /// renderer_choice.h). Video must be initialised. False, with a log line,
    /// on failure.
    bool open(const std::string& title, int width, int height, const SurfaceAttributes& surface);
    bool isOpen() const { return m_window != nullptr; }
    /// The window's size and its drawing surface's, read now (they change on
    /// resizing, and between screens of different density).
    WindowGeometry geometry() const;
    SdlRenderer& renderer() { return *m_renderer; }
    /// True when presenting waits for the display's refresh.
    bool hasVsync() const { return m_vsync; }
    /// Presents without waiting for the display from now on (its wait
    /// turned out not to be one).
    void turnVsyncOff();
    Uint32 windowId() const { return m_window ? SDL_GetWindowID(m_window) : 0; }
    /// Full screen at the desktop's resolution, or back to the window.
    void setFullScreen(bool on);
    bool isFullScreen() const;
    /// Resizes the window (window units).
    void setSize(int width, int height);
    /// Whether a window of `width` x `height` window units fits the usable
    /// area of the first display (where a new window opens). Video must be
    /// initialised.
    static bool fitsDisplay(int width, int height);

private:
    SDL_Renderer* createRenderer();
    SDL_Renderer* createSoftwareRenderer();
    /// The GL_RENDERER string of an OpenGL renderer; null for any other.
    static const char* openGlRenderer(SDL_Renderer* renderer);
    /// Whether presenting really waits for the display; turns SDL's
    /// imitation off where it does not.
    bool hasRealVsync(const SDL_RendererInfo& info) const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_vsync = false;
};

} // namespace eng::sdl
