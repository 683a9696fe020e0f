#pragma once
// Quads of a frame hidden by the ones drawn after them: a quad that lies
// wholly inside a later upright quad painting every pixel opaque (the HUD's
// top panel over the clouds passing beneath it) changes no pixel of the
// frame, so it need not be drawn. In pixels of the frame, y down; shared by
// the desktop's and the browser's renderers.

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

/// Pixels [x, x + w) x [y, y + h).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// A corner of a quad, in pixels.
struct PixelPoint {
    float x = 0, y = 0;
};

/// The smallest box around a quad's corners, in pixels.
struct PixelBounds {
    float minX, minY, maxX, maxY;
};
PixelBounds boundsOf(const PixelPoint v[4]);
/// Whether a quad lies wholly outside `clip`, touching at most its edge.
bool isOutside(const PixelPoint v[4], const PixelRect& clip);
/// The letter-box bars of a `width` x `height` surface around `clip`: above,
/// below, left and right (some may be empty).
void barsAround(const PixelRect& clip, int width, int height, PixelRect bars[4]);

class CoveredQuads {
public:
    /// Starts a frame of `count` quads drawn within `clip`, none hidden yet.
    /// They are then seen from the last drawn to the first.
    void begin(size_t count, const PixelRect& clip);
    /// Sees quad `index` with corners `v`: hidden when it lies inside a quad
    /// seen before it; if not, and `paintsOver` (an upright rectangle whose
    /// every pixel comes out opaque whatever lies below), it hides the quads
    /// seen after it.
    void see(size_t index, const PixelPoint v[4], bool paintsOver);
    /// The same for a quad known to paint exactly the pixels of `painted`
    /// opaque (a picture copied onto them unscaled), or nothing opaque when
    /// `painted` is null.
    void see(size_t index, const PixelPoint v[4], const PixelRect* painted);
    /// The part of `r` the opaque quads seen so far leave showing: `r`
    /// shortened from each edge that one of them spans and paints over (the
    /// map under the HUD's top panel). Asked before the quad drawn in `r` is
    /// seen, it is where that quad need paint; empty when nothing of it shows.
    PixelRect uncovered(PixelRect r) const;
    /// Whether quad `index` of the frame is hidden.
    bool isHidden(size_t index) const { return index < m_hidden.size() && m_hidden[index]; }
    /// The quads of the frame found hidden.
    int hiddenCount() const { return m_hiddenCount; }
    /// Whether the quads seen paint every pixel of the clip opaque between
    /// them (a map filling the screen), so what lay there before never shows.
    bool coversClip();

private:
    /// Whether the quad is hidden; notes it if so.
    bool hide(size_t index, const PixelPoint v[4]);
    void addCover(const PixelRect& painted);

    PixelRect m_clip;
    // Reused from frame to frame.
    std::vector<PixelRect> m_covers; ///< pixels surely painted by an opaque quad
    std::vector<char> m_hidden;
    std::vector<std::pair<int, int>> m_bands; ///< rows [first, end) of full-width covers
    int m_hiddenCount = 0;
};

} // namespace eng
