#include "sdl/turned_quads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng::sdl {
namespace {

// Within this many pixels of the origin every product of SDL's edge
// arithmetic (32-bit ints, positions doubled) stays far inside its range,
// so computing it wider gives the same numbers.
constexpr float kFarthest = 4096.0f;
// The largest side of a picture or surface taken: its offsets stay far
// inside an int.
constexpr int kLargestSide = 16384;

/// A corner as SDL's software renderer keeps it: its pixel position
/// truncated towards zero, then doubled (one bit of fraction, so a pixel's
/// centre is odd), and its texel truncated towards zero.
struct Corner {
    int x, y;
    int u, v;
};

Corner cornerOf(const SDL_Vertex& vertex, const PixelRows& source) {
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

/// A quotient stepped without dividing: floor(n / d) for an n that grows by
/// a fixed step, kept as the quotient and the remainder 0 <= r < d.
struct Walk {
    int q = 0, r = 0;
    int dq = 0, dr = 0; // the step, divided the same way
    int d = 1;

    // Without a branch: whether the remainder carries changes from pixel
    // to pixel with no pattern a predictor could learn.
    void step() {
        r += dr;
        const int carry = r >= d;
        q += dq + carry;
        r -= d & -carry;
    }
};

Walk walkFrom(int64_t n, int64_t step, int64_t d) {
    const int64_t q = floorDiv(n, d), dq = floorDiv(step, d);
    Walk w;
    w.q = static_cast<int>(q);
    w.r = static_cast<int>(n - q * d);
    w.dq = static_cast<int>(dq);
    w.dr = static_cast<int>(step - dq * d);
    w.d = static_cast<int>(d);
    return w;
}

/// Where one edge bounds each row of the box: a pixel is inside it where
/// its weight plus the edge's bias is at least 0, and the weight grows
/// along the row by a fixed step, so the inside is all pixels from some
/// column on (`From`), up to some column (`UpTo`), or the whole row or
/// none (`Level`, an edge along the row). The column is walked row by row.
struct EdgeSpan {
    enum Kind { From, UpTo, Level } kind = Level;
    Walk column; // From: the first column inside; UpTo: the last; Level: the weight
};

/// One triangle set up as SDL sets it up, ready to be drawn row by row.
struct Triangle {
    SDL_Rect box{}; // pixels tested: the bounding box within the surface and the clip
    int area = 0;   // the doubled corners' cross product, made positive
    EdgeSpan spans[3];
    // A texel coordinate is (w0 * s0 + w1 * s1 + w2 * s2) / area, truncated,
    // for the weights w of the three edges at the pixel's centre (they add
    // up to the area). At the box's first pixel, and a pixel's step along
    // the row and down a row, for u and v:
    int64_t uAt = 0, uAlongRow = 0, uDownRow = 0;
    int64_t vAt = 0, vAlongRow = 0, vDownRow = 0;
    Walk uStep, vStep; // the steps along a row, divided by the area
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
/// false if SDL would read past the source or its sums would not fit an int.
bool setUp(Corner c0, Corner c1, Corner c2, const SDL_Rect& bounds, const PixelRows& source,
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
    // SDL keeps a corner's texel times the area in an int; the weighted
    // sums, at most the greatest texel times the area, then fit one too.
    if (int64_t{std::max({c0.u, c1.u, c2.u, c0.v, c1.v, c2.v})} * area >
        std::numeric_limits<int>::max())
        return false;

    t.box = {x0, y0, x1 - x0, y1 - y0};
    t.area = static_cast<int>(area);
    const Corner* ends[3][2] = {{&c1, &c2}, {&c2, &c0}, {&c0, &c1}};
    int64_t at[3], alongRow[3], downRow[3];
    for (int i = 0; i < 3; ++i) {
        const Corner& a = *ends[i][0];
        const Corner& b = *ends[i][1];
        // The weight at pixel centres, which sit on odd doubled positions.
        at[i] = sign * cross(a, b, int64_t{x0} * 2 + 1, int64_t{y0} * 2 + 1);
        alongRow[i] = sign * -2 * int64_t{b.y - a.y};
        downRow[i] = sign * 2 * int64_t{b.x - a.x};
        const int64_t biased = at[i] + (isTopLeft(a, b, clockwise) ? 0 : -1);
        // Inside where biased + row * downRow + k * alongRow >= 0.
        EdgeSpan& span = t.spans[i];
        if (alongRow[i] > 0) {
            span.kind = EdgeSpan::From; // k >= ceil(-(...) / alongRow)
            span.column = walkFrom(alongRow[i] - 1 - biased, -downRow[i], alongRow[i]);
        } else if (alongRow[i] < 0) {
            span.kind = EdgeSpan::UpTo; // k <= floor((...) / -alongRow)
            span.column = walkFrom(biased, downRow[i], -alongRow[i]);
        } else {
            span.kind = EdgeSpan::Level;
            span.column = walkFrom(biased, downRow[i], 1);
        }
    }
    // In s2's differences, as SDL writes them: w0 (s0 - s2) + w1 (s1 - s2) + s2 area.
    auto sums = [&](int s0, int s1, int s2, int64_t& sumAt, int64_t& along, int64_t& down) {
        sumAt = at[0] * (s0 - s2) + at[1] * (s1 - s2) + int64_t{s2} * area;
        along = alongRow[0] * (s0 - s2) + alongRow[1] * (s1 - s2);
        down = downRow[0] * (s0 - s2) + downRow[1] * (s1 - s2);
    };
    sums(c0.u, c1.u, c2.u, t.uAt, t.uAlongRow, t.uDownRow);
    sums(c0.v, c1.v, c2.v, t.vAt, t.vAlongRow, t.vDownRow);
    t.uStep = walkFrom(0, t.uAlongRow, area);
    t.vStep = walkFrom(0, t.vAlongRow, area);
    return true;
}

/// Steps every edge's column to the next row.
void nextRow(Triangle& t) {
    for (EdgeSpan& span : t.spans)
        span.column.step();
}

/// The pixels of the current row inside all three edges, as offsets from
/// the box's left: [first, last], empty if last < first.
void spanOf(const Triangle& t, int& first, int& last) {
    first = 0;
    last = t.box.w - 1;
    for (const EdgeSpan& span : t.spans) {
        const int column = span.column.q;
        if (span.kind == EdgeSpan::From)
            first = std::max(first, column);
        else if (span.kind == EdgeSpan::UpTo)
            last = std::min(last, column);
        else if (column < 0)
            last = -1;
    }
}

/// A texel coordinate walked along a row from the weighted sum at its first
/// pixel. Inside the triangle every weight is at least 0, so the sum is too
/// (and fits an int): SDL's truncating division is a floor.
Walk texelWalk(int64_t sum, const Walk& step) {
    const auto n = static_cast<uint32_t>(sum), d = static_cast<uint32_t>(step.d);
    Walk w = step;
    w.q = static_cast<int>(n / d);
    w.r = static_cast<int>(n % d);
    return w;
}

/// The colour a quad's texels are multiplied by; 255 changes nothing.
struct Tint {
    Uint32 r, g, b, a;
};

/// x / 255, truncated, for x up to 255 * 255, without a multiplication.
Uint32 div255(Uint32 x) {
    return (x + 1 + (x >> 8)) >> 8;
}

/// Two channels at once, each in the low byte of a 16-bit lane
/// (0x00XX00YY), times `y` / 255, truncated as `div255`: a lane never
/// carries into the other.
Uint32 scaleLanes(Uint32 lanes, Uint32 y) {
    const Uint32 x = lanes * y;
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

/// SDL's blend of one texel over one pixel, in SDL's order and rounding:
/// the colour's tint (`kTint`) and opacity (`kFade`) multiplied in, the
/// colour multiplied by its alpha, then the pixel's share, 255 - alpha,
/// added. `kAlpha` says whether the target keeps an alpha channel, blended
/// the same way; RGB888 reads as opaque and gets 0 in its fourth byte. A
/// texel whose alpha comes out 0 leaves the pixel as it was (adding 0 and
/// keeping 255 / 255 of each channel), so it is not written.
template <bool kAlpha, bool kTint, bool kFade>
void blendTexel(Uint32 texel, Uint32& pixel, const Tint& tint) {
    Uint32 a = texel >> 24;
    if (kFade)
        a = div255(a * tint.a);
    if (a == 0)
        return;
    Uint32 rb = texel & 0xFF00FFu, g = (texel >> 8) & 0xFF;
    if (kTint) {
        rb = div255((rb >> 16) * tint.r) << 16 | div255((rb & 0xFF) * tint.b);
        g = div255(g * tint.g);
    }
    if (a == 255) { // nothing of the pixel shows
        if (kTint)
            pixel = rb | g << 8 | (kAlpha ? 0xFF000000u : 0);
        else
            pixel = kAlpha ? texel : texel & 0xFFFFFFu;
        return;
    }
    const Uint32 keep = 255 - a, d = pixel;
    rb = scaleLanes(rb, a) + scaleLanes(d & 0xFF00FFu, keep);
    if (kAlpha) {
        const Uint32 ag = (a << 16 | div255(g * a)) + scaleLanes((d >> 8) & 0xFF00FFu, keep);
        pixel = rb | ag << 8;
    } else {
        pixel = rb | (div255(g * a) + div255(((d >> 8) & 0xFF) * keep)) << 8;
    }
}

template <bool kAlpha, bool kTint, bool kFade>
void drawTriangle(Triangle t, const PixelRows& source, const PixelRows& target, const Tint& tint) {
    const auto* texels = static_cast<const Uint8*>(source.pixels);
    const ptrdiff_t pitch = source.pitch;
    const int area = t.area;
    auto* rowStart = static_cast<Uint8*>(target.pixels) +
                     static_cast<ptrdiff_t>(t.box.y) * target.pitch +
                     static_cast<ptrdiff_t>(t.box.x) * 4;
    // Past its divisor a remainder wraps: r + dr - area, when that is >= 0.
    const int uWrap = t.uStep.dr - area, vWrap = t.vStep.dr - area;
    const int uDr = t.uStep.dr, vDr = t.vStep.dr;
    for (int row = 0; row < t.box.h; ++row, rowStart += target.pitch, nextRow(t)) {
        int first = 0, last = 0;
        spanOf(t, first, last);
        if (last < first)
            continue;
        const Walk u = texelWalk(t.uAt + row * t.uDownRow + first * t.uAlongRow, t.uStep);
        const Walk v = texelWalk(t.vAt + row * t.vDownRow + first * t.vAlongRow, t.vStep);
        // Both walks move one byte offset into the picture: their steps,
        // plus a texel or a row wherever a remainder wraps.
        ptrdiff_t offset = static_cast<ptrdiff_t>(v.q) * pitch + static_cast<ptrdiff_t>(u.q) * 4;
        const ptrdiff_t step =
            static_cast<ptrdiff_t>(v.dq) * pitch + static_cast<ptrdiff_t>(u.dq) * 4;
        int ru = u.r, rv = v.r;
        Uint32* pixel = reinterpret_cast<Uint32*>(rowStart) + first;
        Uint32* const end = pixel + (last - first + 1);
        for (; pixel != end; ++pixel) {
            Uint32 texel;
            std::memcpy(&texel, texels + offset, 4);
            blendTexel<kAlpha, kTint, kFade>(texel, *pixel, tint);
            // Selected, not branched on: where a remainder wraps follows no
            // pattern a predictor could learn, and each pixel's remainder
            // waits only on one addition of the last.
            const int wrappedU = ru + uWrap, wrappedV = rv + vWrap;
            const ptrdiff_t wrapU = wrappedU >= 0, wrapV = wrappedV >= 0;
            ru = wrapU ? wrappedU : ru + uDr;
            rv = wrapV ? wrappedV : rv + vDr;
            offset += step + wrapU * 4 + (pitch & -wrapV);
        }
    }
}

using DrawTriangle = void (*)(Triangle, const PixelRows&, const PixelRows&, const Tint&);

/// Every variant of the blend, by target alpha, tint and fade: one is
/// picked per quad, so no pixel tests the format or the colour.
constexpr DrawTriangle kDrawTriangle[2][2][2] = {
    {{drawTriangle<false, false, false>, drawTriangle<false, false, true>},
     {drawTriangle<false, true, false>, drawTriangle<false, true, true>}},
    {{drawTriangle<true, false, false>, drawTriangle<true, false, true>},
     {drawTriangle<true, true, false>, drawTriangle<true, true, true>}},
};

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool usable(const void* pixels, int pitch, int width, int height) {
    return pixels && width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           pitch >= width * 4 && pitch % 4 == 0;
}

} // namespace

bool drawTurnedQuad(const SDL_Vertex v[4], const PixelRows& source, const PixelRows& target,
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
        const int64_t x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
        const int64_t x1 = std::min(int64_t{clip.x} + clip.w, int64_t{target.width});
        const int64_t y1 = std::min(int64_t{clip.y} + clip.h, int64_t{target.height});
        if (x1 > x0 && y1 > y0)
            bounds = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0)};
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
    const DrawTriangle draw =
        kDrawTriangle[target.format == SDL_PIXELFORMAT_ARGB8888]
                     [tint.r != 255 || tint.g != 255 || tint.b != 255][tint.a != 255];
    for (const Triangle& t : triangles)
        if (t.box.w > 0)
            draw(t, source, target, tint);
    return true;
}

} // namespace eng::sdl
