#include "sdl/covered_quads.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

namespace {

struct Bounds {
    float minX, minY, maxX, maxY;
};

Bounds boundsOf(const SDL_Vertex v[4]) {
    Bounds b{v[0].position.x, v[0].position.y, v[0].position.x, v[0].position.y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, v[i].position.x);
        b.maxX = std::max(b.maxX, v[i].position.x);
        b.minY = std::min(b.minY, v[i].position.y);
        b.maxY = std::max(b.maxY, v[i].position.y);
    }
    return b;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace

void CoveredQuads::begin(size_t count, const SDL_Rect& clip) {
    m_clip = clip;
    m_covers.clear();
    m_hidden.assign(count, 0);
    m_hiddenCount = 0;
}

void CoveredQuads::see(size_t index, const SDL_Vertex v[4], bool paintsOver) {
    if (index >= m_hidden.size())
        return;
    const Bounds b = boundsOf(v);
    // Every pixel the quad may touch, a pixel wider on each side than its
    // corners (rasterising and truncation round either way), within the clip.
    const int x0 = std::max(m_clip.x, static_cast<int>(std::floor(b.minX)) - 1);
    const int y0 = std::max(m_clip.y, static_cast<int>(std::floor(b.minY)) - 1);
    const int x1 = std::min(m_clip.x + m_clip.w, static_cast<int>(std::ceil(b.maxX)) + 1);
    const int y1 = std::min(m_clip.y + m_clip.h, static_cast<int>(std::ceil(b.maxY)) + 1);
    const SDL_Rect reach{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    for (const SDL_Rect& cover : m_covers) {
        if (contains(cover, reach)) {
            m_hidden[index] = 1;
            ++m_hiddenCount;
            return; // and what it would hide, its cover hides already
        }
    }
    if (!paintsOver)
        return;
    // The pixels it surely paints: a rectangle copied corner to corner with
    // its position and size truncated may end up to two pixels short.
    const int sx0 = static_cast<int>(std::ceil(b.minX));
    const int sy0 = static_cast<int>(std::ceil(b.minY));
    const int sx1 = static_cast<int>(std::floor(b.maxX)) - 2;
    const int sy1 = static_cast<int>(std::floor(b.maxY)) - 2;
    if (sx1 > sx0 && sy1 > sy0)
        m_covers.push_back({sx0, sy0, sx1 - sx0, sy1 - sy0});
}

} // namespace eng::sdl
