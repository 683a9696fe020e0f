#pragma once
// Quads of a frame hidden by the ones drawn after them: a quad that lies
// wholly inside a later upright quad painting every pixel opaque (the HUD's
// top panel over the clouds passing beneath it) changes no pixel of the
// frame, so it need not be drawn.

#include <SDL2/SDL.h>

#include <cstddef>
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
    /// Whether quad `index` of the frame is hidden.
    bool isHidden(size_t index) const { return index < m_hidden.size() && m_hidden[index]; }
    /// The quads of the frame found hidden.
    int hiddenCount() const { return m_hiddenCount; }

private:
    SDL_Rect m_clip{};
    // Reused from frame to frame.
    std::vector<SDL_Rect> m_covers; ///< pixels surely painted by an opaque quad
    std::vector<char> m_hidden;
    int m_hiddenCount = 0;
};

} // namespace eng::sdl
