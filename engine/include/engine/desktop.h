#pragma once
// The desktop backend on SDL2: a resizable window showing the design area
// letter-boxed, mouse / touch / keyboard / game-controller input, music and
// effects through SDL2_mixer, and frames drawn into memory for machines
// without a display (screenshots, tests).

#include "engine/application.h"
#include "engine/render.h"

#include <memory>
#include <string>

namespace eng {

/// True when a window can be shown: a display server is named (DISPLAY or
/// WAYLAND_DISPLAY), SDL's video driver is not the dummy or offscreen one,
/// and SDL's video starts with at least one screen. Leaves SDL as it was.
bool hasDisplay();

/// The desktop platform: createView opens the window, run() plays until the
/// director ends. Logic runs at the fixed frame interval; frames are shown
/// with vsync where the display gives it, else paced with SDL_Delay.
/// Losing focus or being minimised calls the application's
/// onEnterBackground and stops the logic; coming back calls
/// onEnterForeground and restarts the frame clock, so nothing jumps.
/// Installs SDL2_mixer audio as the director's audio when run() starts.
class DesktopPlatform : public Platform {
public:
    DesktopPlatform();
    /// Ends the running scene (Director::reset), closes the window, shuts the
    /// audio down and releases SDL.
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    bool hasView() const override;
    /// A resizable, high-DPI aware window of `rect`'s size x `zoom` (in
    /// window units), titled `title`; its renderer becomes the director's.
    /// False, with a log line, when no window can be opened.
    bool createView(const std::string& title, Rect rect, float zoom) override;
    int run(Application& app) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// A frame drawn into memory by the desktop renderer (software rasteriser,
/// no display needed): the design area scaled show-all into `width` x
/// `height` pixels, bars black.
class OffscreenFrame {
public:
    OffscreenFrame(int width, int height);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    /// False (after a log line) when the frame could not be made.
    bool isValid() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// The renderer drawing into this frame. Textures made by other
    /// renderers (or loaded headless) are read from their files on first use.
    Renderer* renderer();
    /// Clears to black and draws `queue`.
    void draw(const RenderQueue& queue);
    /// Draws the director's current frame (the running scene as it stands).
    void drawDirectorFrame();
    /// The colour at pixel (x, y), origin top left; transparent black outside.
    Color4 pixel(int x, int y) const;
    /// False, with a log line, when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_width, m_height;
};

/// Draws the director's current frame at `width` x `height` pixels into the
/// PNG file `path`. False, with a log line, when it cannot.
bool saveScreenshot(const std::string& path, int width, int height);

} // namespace eng
