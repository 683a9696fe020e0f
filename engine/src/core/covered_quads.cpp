#include "core/covered_quads.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace

PixelBounds boundsOf(const PixelPoint v[4]) {
    PixelBounds b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, v[i].x);
        b.maxX = std::max(b.maxX, v[i].x);
        b.minY = std::min(b.minY, v[i].y);
        b.maxY = std::max(b.maxY, v[i].y);
    }
    return b;
}

bool isOutside(const PixelPoint v[4], const PixelRect& clip) {
    const PixelBounds b = boundsOf(v);
    return b.maxX <= static_cast<float>(clip.x) || b.minX >= static_cast<float>(clip.x + clip.w) ||
           b.maxY <= static_cast<float>(clip.y) || b.minY >= static_cast<float>(clip.y + clip.h);
}

void barsAround(const PixelRect& clip, int width, int height, PixelRect bars[4]) {
    bars[0] = {0, 0, width, clip.y};
    bars[1] = {0, clip.y + clip.h, width, height - clip.y - clip.h};
    bars[2] = {0, clip.y, clip.x, clip.h};
    bars[3] = {clip.x + clip.w, clip.y, width - clip.x - clip.w, clip.h};
}

void CoveredQuads::begin(size_t count, const PixelRect& clip) {
    m_clip = clip;
    m_covers.clear();
    m_hidden.assign(count, 0);
    m_hiddenCount = 0;
}

bool CoveredQuads::hide(size_t index, const PixelPoint v[4]) {
    const PixelBounds b = boundsOf(v);
    // Every pixel the quad may touch, a pixel wider on each side than its
    // corners (rasterising and truncation round either way), within the clip.
    const int x0 = std::max(m_clip.x, static_cast<int>(std::floor(b.minX)) - 1);
    const int y0 = std::max(m_clip.y, static_cast<int>(std::floor(b.minY)) - 1);
    const int x1 = std::min(m_clip.x + m_clip.w, static_cast<int>(std::ceil(b.maxX)) + 1);
    const int y1 = std::min(m_clip.y + m_clip.h, static_cast<int>(std::ceil(b.maxY)) + 1);
    const PixelRect reach{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    for (const PixelRect& cover : m_covers) {
        if (contains(cover, reach)) {
            m_hidden[index] = 1;
            ++m_hiddenCount;
            return true; // and what it would hide, its cover hides already
        }
    }
    return false;
}

void CoveredQuads::addCover(const PixelRect& painted) {
    const int x0 = std::max(painted.x, m_clip.x);
    const int y0 = std::max(painted.y, m_clip.y);
    const int x1 = std::min(painted.x + painted.w, m_clip.x + m_clip.w);
    const int y1 = std::min(painted.y + painted.h, m_clip.y + m_clip.h);
    if (x1 > x0 && y1 > y0)
        m_covers.push_back({x0, y0, x1 - x0, y1 - y0});
}

void CoveredQuads::see(size_t index, const PixelPoint v[4], bool paintsOver) {
    if (index >= m_hidden.size() || hide(index, v) || !paintsOver)
        return;
    // The pixels it surely paints: a rectangle copied corner to corner with
    // its position and size truncated may end up to two pixels short.
    const PixelBounds b = boundsOf(v);
    const int sx0 = static_cast<int>(std::ceil(b.minX));
    const int sy0 = static_cast<int>(std::ceil(b.minY));
    const int sx1 = static_cast<int>(std::floor(b.maxX)) - 2;
    const int sy1 = static_cast<int>(std::floor(b.maxY)) - 2;
    if (sx1 > sx0 && sy1 > sy0)
        addCover({sx0, sy0, sx1 - sx0, sy1 - sy0});
}

void CoveredQuads::see(size_t index, const PixelPoint v[4], const PixelRect* painted) {
    if (index >= m_hidden.size() || hide(index, v) || !painted)
        return;
    addCover(*painted);
}

PixelRect CoveredQuads::uncovered(PixelRect r) const {
    // A cover shortens the rectangle only from an edge it spans; each cut may
    // let another cover span what is left, so they are tried until none cuts.
    for (bool cut = true; cut && r.w > 0 && r.h > 0;) {
        cut = false;
        for (const PixelRect& c : m_covers) {
            const int right = r.x + r.w, bottom = r.y + r.h;
            const int coverRight = c.x + c.w, coverBottom = c.y + c.h;
            if (c.x <= r.x && coverRight >= right && c.y < bottom && coverBottom > r.y) {
                if (c.y <= r.y) { // over the top edge
                    r.h = std::max(0, bottom - coverBottom);
                    r.y = coverBottom;
                    cut = true;
                } else if (coverBottom >= bottom) { // over the bottom edge
                    r.h = c.y - r.y;
                    cut = true;
                }
            } else if (c.y <= r.y && coverBottom >= bottom && c.x < right && coverRight > r.x) {
                if (c.x <= r.x) { // over the left edge
                    r.w = std::max(0, right - coverRight);
                    r.x = coverRight;
                    cut = true;
                } else if (coverRight >= right) { // over the right edge
                    r.w = c.x - r.x;
                    cut = true;
                }
            }
            if (r.w <= 0 || r.h <= 0)
                return {r.x, r.y, 0, 0};
        }
    }
    return r;
}

bool CoveredQuads::coversClip() {
    if (m_clip.w <= 0 || m_clip.h <= 0)
        return true;
    // Bands across the clip's whole width, joined from the top down: what a
    // map of full-width tiles paints. Anything narrower is not counted.
    std::vector<std::pair<int, int>>& bands = m_bands;
    bands.clear();
    for (const PixelRect& c : m_covers) {
        if (c.x <= m_clip.x && c.x + c.w >= m_clip.x + m_clip.w)
            bands.emplace_back(c.y, c.y + c.h);
    }
    std::sort(bands.begin(), bands.end());
    int reached = m_clip.y;
    for (const auto& [first, end] : bands) {
        if (first > reached)
            break;
        reached = std::max(reached, end);
    }
    return reached >= m_clip.y + m_clip.h;
}

} // namespace eng
