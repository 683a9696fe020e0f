#include "sdl/turned_quads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng::sdl {
namespace {

// Within this many pixels of the origin every product of SDL's edge
// arithmetic (32-bit ints, positions doubled) stays far inside its range,
// so computing it wider gives the same numbers.
constexpr float kFarthest = 4096.0f;
// The largest picture side read: its texel coordinates times a triangle's
// doubled area stay exact.
constexpr int kLargestSide = 16384;

/// A corner as SDL's software renderer keeps it: its pixel position
/// truncated towards zero, then doubled (one bit of fraction, so a pixel's
/// centre is odd), and its texel truncated towards zero.
struct Corner {
    int x, y;
    int u, v;
};

Corner cornerOf(const SDL_Vertex& vertex, const SourcePixels& source) {
    // The float products are those SDL makes: u times the width as a float.
    return {static_cast<int>(vertex.position.x) * 2, static_cast<int>(vertex.position.y) * 2,
            static_cast<int>(vertex.tex_coord.x * static_cast<float>(source.width)),
            static_cast<int>(vertex.tex_coord.y * static_cast<float>(source.height))};
}

/// Whether SDL's software renderer reads triangles 0-1-2 and 0-2-3 as one
/// rectangle along the axes and copies it as a picture instead. Its test,
/// step by step: the corner of the second triangle at the top left and the
/// one at the bottom right, and the other corner of each triangle, which
/// must share an x with one and a y with the other. The colours are known
/// to be the same.
bool copiedAsRectangle(const SDL_Vertex v[4]) {
    const int current[3] = {0, 2, 3}, previous[3] = {0, 1, 2};
    auto x = [&](int k) {
        return v[k].position.x;
    };
    auto y = [&](int k) {
        return v[k].position.y;
    };
    const int k0 = current[0], k1 = current[1], k2 = current[2];
    int a, b;
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else
        a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else
        b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    auto other = [&](const int(&triangle)[3]) {
        for (int i = 0; i < 2; ++i)
            if (triangle[i] != a && triangle[i] != b)
                return triangle[i];
        return triangle[2];
    };
    auto rightAngled = [&](int c) {
        return (x(a) == x(c) && y(b) == y(c)) || (y(a) == y(c) && x(b) == x(c));
    };
    return rightAngled(other(current)) && rightAngled(other(previous));
}

/// Floor of n / d for d > 0.
int64_t floorDiv(int64_t n, int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

/// One edge's weight at pixel centres, stepped across the bounding box.
struct Edge {
    int64_t atOrigin = 0; // at the centre of the box's first pixel
    int64_t stepX = 0, stepY = 0;
    int bias = 0; // -1 on an edge that is not top or left: pixels on it belong to the neighbour
};

/// A texel coordinate along a row: the quotient and remainder of its
/// weighted sum by the area, stepped a pixel at a time.
struct Walk {
    int q = 0, r = 0;   // the coordinate, and what is left over
    int dq = 0, dr = 0; // one pixel's step, 0 <= dr < area

    void step(int area) {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        }
    }
};

/// One triangle set up as SDL sets it up, ready to be drawn row by row.
struct Triangle {
    SDL_Rect box{}; // pixels tested: the bounding box within the surface and the clip
    int area = 0;   // the doubled corners' cross product, made positive
    Edge edges[3];
    // Texel coordinates are (w0 * s0 + w1 * s1 + w2 * s2) / area: with
    // w2 = area - w0 - w1, SDL writes them in s2's differences.
    int64_t uFrom0 = 0, uFrom1 = 0, uBase = 0;
    int64_t vFrom0 = 0, vFrom1 = 0, vBase = 0;
};

int64_t cross(const Corner& a, const Corner& b, int64_t px, int64_t py) {
    return int64_t{b.x - a.x} * (py - a.y) - int64_t{b.y - a.y} * (px - a.x);
}

/// The top-left rule: a pixel centre exactly on an edge is drawn only if
/// the edge is a top edge (level, inside below it) or a left one, so two
/// triangles sharing an edge never both draw its pixels.
bool isTopLeft(const Corner& a, const Corner& b, bool clockwise) {
    if (clockwise)
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

/// Sets up triangle c0-c1-c2 over `bounds` (the clip within the surface);
/// false if SDL would read past the source.
bool setUp(Corner c0, Corner c1, Corner c2, const SDL_Rect& bounds, const SourcePixels& source,
           Triangle& t) {
    t = Triangle{};
    const int64_t signedArea = cross(c0, c1, c2.x, c2.y);
    if (signedArea == 0)
        return true; // flat: SDL draws nothing

    // Pixels from the least truncated corner up to, not including, the greatest.
    const int minX = std::min({c0.x, c1.x, c2.x}) / 2, maxX = std::max({c0.x, c1.x, c2.x}) / 2;
    const int minY = std::min({c0.y, c1.y, c2.y}) / 2, maxY = std::max({c0.y, c1.y, c2.y}) / 2;
    const int x0 = std::max(minX, bounds.x), x1 = std::min(maxX, bounds.x + bounds.w);
    const int y0 = std::max(minY, bounds.y), y1 = std::min(maxY, bounds.y + bounds.h);
    if (x1 <= x0 || y1 <= y0)
        return true;

    // SDL interpolates texels up to the greatest coordinate included, so a
    // corner on the greatest x (or y) of three that differ is pulled back
    // one texel. Three the same are read as they are: on the picture's far
    // edge that is past it.
    auto reduce = [](int& s0, int& s1, int& s2, int size) {
        const int high = std::max({s0, s1, s2});
        if (high > std::min({s0, s1, s2})) {
            for (int* s : {&s0, &s1, &s2})
                if (*s == high)
                    --*s;
            return true;
        }
        return high < size;
    };
    if (!reduce(c0.u, c1.u, c2.u, source.width) || !reduce(c0.v, c1.v, c2.v, source.height))
        return false;

    const bool clockwise = signedArea > 0;
    const int64_t sign = clockwise ? 1 : -1;
    const int64_t area = signedArea * sign;
    // SDL keeps s2 * area in an int.
    if (int64_t{std::max(c2.u, c2.v)} * area > std::numeric_limits<int>::max())
        return false;

    t.box = {x0, y0, x1 - x0, y1 - y0};
    t.area = static_cast<int>(area);
    const Corner* ends[3][2] = {{&c1, &c2}, {&c2, &c0}, {&c0, &c1}};
    for (int i = 0; i < 3; ++i) {
        const Corner& a = *ends[i][0];
        const Corner& b = *ends[i][1];
        Edge& e = t.edges[i];
        e.atOrigin = sign * cross(a, b, int64_t{x0} * 2 + 1, int64_t{y0} * 2 + 1);
        e.stepX = sign * -2 * int64_t{b.y - a.y};
        e.stepY = sign * 2 * int64_t{b.x - a.x};
        e.bias = isTopLeft(a, b, clockwise) ? 0 : -1;
    }
    t.uFrom0 = c0.u - c2.u;
    t.uFrom1 = c1.u - c2.u;
    t.uBase = int64_t{c2.u} * area;
    t.vFrom0 = c0.v - c2.v;
    t.vFrom1 = c1.v - c2.v;
    t.vBase = int64_t{c2.v} * area;
    return true;
}

/// The pixels of row `row` (counted from the box's top) inside all three
/// edges, as offsets from the box's left: [first, last], empty if last < first.
void spanOf(const Triangle& t, int row, int& first, int& last) {
    first = 0;
    last = t.box.w - 1;
    for (const Edge& e : t.edges) {
        // Inside where at + k * stepX + bias >= 0.
        const int64_t at = e.atOrigin + row * e.stepY + e.bias;
        if (e.stepX > 0) {
            first = static_cast<int>(std::max<int64_t>(first, -floorDiv(at, e.stepX)));
        } else if (e.stepX < 0) {
            last = static_cast<int>(std::min<int64_t>(last, floorDiv(at, -e.stepX)));
        } else if (at < 0) {
            last = -1;
        }
        if (last < first)
            return;
    }
}

/// The texel coordinate at weights w0, w1 and its step along a row.
Walk walkOf(const Triangle& t, int64_t w0, int64_t w1, int64_t step0, int64_t step1, int64_t from0,
            int64_t from1, int64_t base) {
    // Inside the triangle every weight is at least 0, so the sum is too and
    // SDL's truncating division is a floor.
    const int64_t sum = w0 * from0 + w1 * from1 + base;
    const int64_t step = step0 * from0 + step1 * from1;
    const int64_t dq = floorDiv(step, t.area);
    Walk walk;
    walk.q = static_cast<int>(sum / t.area);
    walk.r = static_cast<int>(sum % t.area);
    walk.dq = static_cast<int>(dq);
    walk.dr = static_cast<int>(step - dq * t.area);
    return walk;
}

/// The colour a quad's texels are multiplied by; all 255 changes nothing.
struct Tint {
    Uint32 r, g, b, a;
};

/// SDL's blend of one texel over one pixel, `kAlpha` whether the target
/// keeps an alpha channel (RGB888 reads as opaque and writes 0 there). A
/// texel whose alpha comes out 0 leaves the pixel as it was: the blend
/// adds nothing and keeps 255 / 255 of it.
template <bool kAlpha, bool kTinted>
void blendTexel(Uint32 texel, Uint32& pixel, const Tint& tint) {
    Uint32 a = texel >> 24;
    if (kTinted)
        a = a * tint.a / 255;
    if (a == 0)
        return;
    if (!kTinted && a == 255) {
        pixel = kAlpha ? texel : texel & 0xFFFFFFu;
        return;
    }
    Uint32 r = (texel >> 16) & 0xFF, g = (texel >> 8) & 0xFF, b = texel & 0xFF;
    if (kTinted) {
        r = r * tint.r / 255;
        g = g * tint.g / 255;
        b = b * tint.b / 255;
    }
    if (a < 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    const Uint32 keep = 255 - a, d = pixel;
    r += keep * ((d >> 16) & 0xFF) / 255;
    g += keep * ((d >> 8) & 0xFF) / 255;
    b += keep * (d & 0xFF) / 255;
    Uint32 out = r << 16 | g << 8 | b;
    if (kAlpha)
        out |= (a + keep * (d >> 24) / 255) << 24;
    pixel = out;
}

template <bool kAlpha, bool kTinted>
void drawTriangle(const Triangle& t, const SourcePixels& source, const TargetPixels& target,
                  const Tint& tint) {
    const auto* texels = static_cast<const Uint8*>(source.pixels);
    auto* rowStart = static_cast<Uint8*>(target.pixels) +
                     static_cast<ptrdiff_t>(t.box.y) * target.pitch +
                     static_cast<ptrdiff_t>(t.box.x) * 4;
    const Edge &e0 = t.edges[0], &e1 = t.edges[1];
    for (int row = 0; row < t.box.h; ++row, rowStart += target.pitch) {
        int first = 0, last = 0;
        spanOf(t, row, first, last);
        if (last < first)
            continue;
        const int64_t w0 = e0.atOrigin + row * e0.stepY + first * e0.stepX;
        const int64_t w1 = e1.atOrigin + row * e1.stepY + first * e1.stepX;
        Walk u = walkOf(t, w0, w1, e0.stepX, e1.stepX, t.uFrom0, t.uFrom1, t.uBase);
        Walk v = walkOf(t, w0, w1, e0.stepX, e1.stepX, t.vFrom0, t.vFrom1, t.vBase);
        auto* pixel = reinterpret_cast<Uint32*>(rowStart) + first;
        for (int k = first; k <= last; ++k, ++pixel) {
            const Uint32 texel = reinterpret_cast<const Uint32*>(
                texels + static_cast<ptrdiff_t>(v.q) * source.pitch)[u.q];
            blendTexel<kAlpha, kTinted>(texel, *pixel, tint);
            u.step(t.area);
            v.step(t.area);
        }
    }
}

template <bool kAlpha>
void drawBoth(const Triangle (&triangles)[2], const SourcePixels& source,
              const TargetPixels& target, const Tint& tint) {
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    for (const Triangle& t : triangles) {
        if (t.box.w <= 0)
            continue;
        if (tinted)
            drawTriangle<kAlpha, true>(t, source, target, tint);
        else
            drawTriangle<kAlpha, false>(t, source, target, tint);
    }
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool usable(const void* pixels, int pitch, int width, int height) {
    return pixels && width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           pitch >= width * 4 && pitch % 4 == 0;
}

} // namespace

bool drawTurnedQuad(const SDL_Vertex v[4], const SourcePixels& source, const TargetPixels& target,
                    const SDL_Rect& clip) {
    if (source.format != SDL_PIXELFORMAT_ARGB8888 ||
        (target.format != SDL_PIXELFORMAT_ARGB8888 && target.format != SDL_PIXELFORMAT_RGB888) ||
        !usable(source.pixels, source.pitch, source.width, source.height) ||
        !usable(target.pixels, target.pitch, target.width, target.height))
        return false;
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& c = v[i];
        // Written to fail on NaN as well.
        if (!(c.tex_coord.x >= 0.0f && c.tex_coord.x <= 1.0f && c.tex_coord.y >= 0.0f &&
              c.tex_coord.y <= 1.0f))
            return false;
        if (!(std::abs(c.position.x) < kFarthest && std::abs(c.position.y) < kFarthest))
            return false;
        if (!sameColour(c.color, v[0].color))
            return false;
    }
    if (copiedAsRectangle(v))
        return false;

    // The clip as SDL keeps it on the surface: within the surface, or empty.
    SDL_Rect bounds{0, 0, 0, 0};
    if (clip.w > 0 && clip.h > 0) {
        const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
        const int x1 = std::min(clip.x + clip.w, target.width);
        const int y1 = std::min(clip.y + clip.h, target.height);
        bounds = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    Corner c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = cornerOf(v[i], source);
    // Both are set up before either is drawn, so a refusal draws nothing.
    Triangle triangles[2];
    if (!setUp(c[0], c[1], c[2], bounds, source, triangles[0]) ||
        !setUp(c[0], c[2], c[3], bounds, source, triangles[1]))
        return false;
    const Tint tint{v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
    if (target.format == SDL_PIXELFORMAT_ARGB8888)
        drawBoth<true>(triangles, source, target, tint);
    else
        drawBoth<false>(triangles, source, target, tint);
    return true;
}

} // namespace eng::sdl
