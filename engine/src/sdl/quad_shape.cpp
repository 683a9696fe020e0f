#include "sdl/quad_shape.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

bool snapAxisAligned(SDL_Vertex v[4]) {
    // A quarter turn computed in floating point leaves the corners a hair
    // off the axes: well under a hundredth of a pixel.
    constexpr float kHair = 0.01f;
    SDL_FPoint &a = v[0].position, &b = v[1].position, &c = v[2].position, &d = v[3].position;
    auto same = [](float p, float q) {
        return std::abs(p - q) < kHair;
    };
    auto meet = [](float& p, float& q) {
        p = q = (p + q) * 0.5f;
    };
    if (same(a.y, b.y) && same(b.x, c.x) && same(c.y, d.y) && same(d.x, a.x)) {
        meet(a.y, b.y);
        meet(b.x, c.x);
        meet(c.y, d.y);
        meet(d.x, a.x);
    } else if (same(a.x, b.x) && same(b.y, c.y) && same(c.x, d.x) && same(d.y, a.y)) {
        meet(a.x, b.x);
        meet(b.y, c.y);
        meet(c.x, d.x);
        meet(d.y, a.y);
    } else {
        return false;
    }
    return a.x != c.x && a.y != c.y;
}

bool isTransposed(const SDL_Vertex v[4]) {
    const SDL_FPoint along = v[0].position.y == v[1].position.y ? v[1].tex_coord : v[3].tex_coord;
    // From corner 0 along the pixels' x: the texture moves in x unless turned.
    return std::abs(along.x - v[0].tex_coord.x) < std::abs(along.y - v[0].tex_coord.y);
}

bool isOutside(const SDL_Vertex v[4], const SDL_Rect& clip) {
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    return maxX <= static_cast<float>(clip.x) || minX >= static_cast<float>(clip.x + clip.w) ||
           maxY <= static_cast<float>(clip.y) || minY >= static_cast<float>(clip.y + clip.h);
}

} // namespace eng::sdl
