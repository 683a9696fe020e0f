#pragma once
// Quads of a frame hidden by the ones drawn after them: a quad that lies
// wholly inside a later upright quad painting every pixel opaque (the HUD's
// top panel over the clouds passing beneath it) changes no pixel of the
// frame, so it need not be drawn.

#include <SDL2/SDL.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace eng::sdl {

class CoveredQuads {
public:
    /// Starts a frame of `count` quads drawn within `clip`, none hidden yet.
    /// They are then seen from the last drawn to the first.
    void begin(size_t count, const SDL_Rect& clip);
    /// Sees quad `index` with corners `v` (pixels): hidden when it lies inside
    /// a quad seen before it; if not, and `paintsOver` (an upright rectangle
    /// whose every pixel comes out opaque whatever lies below), it hides the
    /// quads seen after it.
    void see(size_t index, const SDL_Vertex v[4], bool paintsOver);
    /// The same for a quad known to paint exactly the pixels of `painted`
    /// opaque (a picture copied onto them unscaled), or nothing opaque when
    /// `painted` is null.
    void see(size_t index, const SDL_Vertex v[4], const SDL_Rect* painted);
    /// Whether the quads seen paint every pixel of the clip opaque between
    /// them (a map filling the screen), so what lay there before never shows.
    bool coversClip();
    /// Whether quad `index` of the frame is hidden.
    bool isHidden(size_t index) const { return index < m_hidden.size() && m_hidden[index]; }
    /// The quads of the frame found hidden.
    int hiddenCount() const { return m_hiddenCount; }

private:
    /// Whether the quad is hidden; notes it if so.
    bool hide(size_t index, const SDL_Vertex v[4]);
    void addCover(const SDL_Rect& painted);

    SDL_Rect m_clip{};
    // Reused from frame to frame.
    std::vector<SDL_Rect> m_covers; ///< pixels surely painted by an opaque quad
    std::vector<char> m_hidden;
    std::vector<std::pair<int, int>> m_bands; ///< rows [first, end) of full-width covers
    int m_hiddenCount = 0;
};

} // namespace eng::sdl
