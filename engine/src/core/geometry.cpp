#include "engine/geometry.h"

#include "common/GameMath.h"

#include <algorithm>

namespace eng {

// Turns and hit boxes take their trigonometry from the game's portable
// functions, so rotated nodes overlap the same way on every platform.
Vec2 Vec2::rotatedAround(Vec2 pivot, float radians) const {
    float c = GameMath::cos(radians), s = GameMath::sin(radians);
    Vec2 d = *this - pivot;
    return pivot + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    if (det == 0) {
        // A node scaled to nothing has no inverse; mapping everything onto
        // its origin is the least surprising answer.
        return {0, 0, 0, 0, -tx, -ty};
    }
    float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Rect Affine::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.maxX(), r.maxY()}), apply({r.minX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace eng
