#pragma once
// Where the design area lands on a drawing surface under the show-all policy:
// the whole design area visible, one uniform scale, centred, the rest bars.
// The one letter-box rule of every backend: the director's view, the
// renderers' viewports and the pointers' mapping back to design points.

#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

struct ShowAllView {
    float scale = 0;        ///< surface pixels per design point
    float left = 0;         ///< pixel x of the design area's left edge
    float top = 0;          ///< pixel y of the design area's top edge
    float designHeight = 0; ///< points; flips y (design y grows upwards)
    /// The design area in whole pixels, for clipping (origin top left).
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;

    /// Design point (y up) to surface pixel (y down).
    float pixelX(float x) const { return left + x * scale; }
    float pixelY(float y) const { return top + (designHeight - y) * scale; }
    /// Surface pixel (y down) to design point (y up); only while scale > 0.
    Vec2 designPoint(float px, float py) const {
        return {(px - left) / scale, designHeight - (py - top) / scale};
    }
};

/// The view of `design` on a surface of `surfaceWidth` x `surfaceHeight`
/// pixels; all zero when either has no area (a minimised window).
inline ShowAllView showAll(Size design, float surfaceWidth, float surfaceHeight) {
    ShowAllView v;
    if (!(design.width > 0) || !(design.height > 0) || !(surfaceWidth > 0) || !(surfaceHeight > 0))
        return v; // minimised window: nothing to draw into
    const float w = surfaceWidth, h = surfaceHeight;
    v.scale = std::min(w / design.width, h / design.height);
    v.left = (w - design.width * v.scale) * 0.5f;
    v.top = (h - design.height * v.scale) * 0.5f;
    v.designHeight = design.height;
    // Rounded edges, so neighbouring pixels are never half bar, half picture.
    const int x0 = static_cast<int>(std::lround(v.left));
    const int y0 = static_cast<int>(std::lround(v.top));
    const int x1 = static_cast<int>(std::lround(v.left + design.width * v.scale));
    const int y1 = static_cast<int>(std::lround(v.top + design.height * v.scale));
    v.clipX = x0;
    v.clipY = y0;
    v.clipW = std::max(0, x1 - x0);
    v.clipH = std::max(0, y1 - y0);
    return v;
}

/// The same for a surface whose size is counted in whole pixels.
inline ShowAllView showAll(Size design, int surfaceWidth, int surfaceHeight) {
    return showAll(design, static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight));
}

} // namespace eng
