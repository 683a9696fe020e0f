/*
 * Blends 32-bit source pixels over a target in place, weighing by the alpha in each source pixel's
 * top byte. blendPixelAlpha walks the rows and gives each to the widest row function the build and
 * the processor allow; pixels left over from groups of eight go on to groups of four, and the last
 * few to the single-pixel code. All these paths have to give identical bytes, so a change to the
 * arithmetic in one belongs in the others too. blendMatchesSdl runs the result against SDL's own
 * blit for a given target format and reports whether every byte agrees.
 */
#include "sdl/pixel_alpha_blend.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KORVANTA_WIDE_BLEND 1
#endif

namespace eng::sdl {

namespace {

uint32_t blendOne(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // The two early returns are part of the result, not just shortcuts: the shift divides by 256,
    // so a full weight of 255 would still lower any nonzero channel by one, 200 to 199.
    if (a == 0)
        return d;
    if (a == 255)
        return s;
    // Each colour channel weighs the texel by its alpha; the fourth byte
    // weighs the texel's alpha by 255. Both terms are truncated apart.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t weight = shift == 24 ? 255 : a;
        const uint32_t sc = (s >> shift) & 0xff;
        const uint32_t dc = (d >> shift) & 0xff;
        // With alpha 128, colour 200 over 100 gives 25600 >> 8 = 100 plus 12700 >> 8 = 49, so 149;
        // adding before shifting would give 38300 >> 8 = 149 here, but can come out one higher
        // elsewhere. The sum never passes 255, so nothing carries into the next channel.
        out |= (((sc * weight) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels: the same sums in 16-bit lanes, then the texels of alpha 0
// and 255 put back as they are.
void blendRow(const uint32_t* src, uint32_t* dst, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i lanes255 = _mm_set1_epi16(0xff);
    // After unpacking, the fourth and eighth lanes hold the alpha bytes; or-ing 0xff into them
    // makes their weight 255 whatever the alpha.
    const __m128i alphaLanes = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        // All four are transparent, so the target is neither read nor written.
        if (_mm_movemask_epi8(clear) == 0xffff)
            continue;
        const __m128i opaque = _mm_cmpeq_epi32(a, full);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        // Copies each alpha into both 16-bit halves of its pixel; the unpacking below doubles that
        // again, giving one alpha for each of the pixel's four channel lanes.
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i aLow = _mm_unpacklo_epi32(a2, a2);
        const __m128i aHigh = _mm_unpackhi_epi32(a2, a2);
        auto half = [&](__m128i sc, __m128i dc, __m128i alpha) {
            const __m128i weight = _mm_or_si128(alpha, alphaLanes);
            // For values from 0 to 255, xor with 255 equals 255 minus the value. Products reach at
            // most 65025, which fits an unsigned 16-bit lane, hence the logical shifts.
            const __m128i rest = _mm_xor_si128(alpha, lanes255);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sc, weight), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(dc, rest), 8));
        };
        const __m128i low = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLow);
        const __m128i high = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHigh);
        const __m128i blended = _mm_packus_epi16(low, high);
        // Mixed groups go through the sums whole, so the lanes with alpha 0 or 255 are masked out
        // and refilled from target or source, as blendOne's early returns do.
        const __m128i kept = _mm_or_si128(clear, opaque);
        const __m128i out =
            _mm_or_si128(_mm_andnot_si128(kept, blended),
                         _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
    }
    for (; x < width; ++x)
        dst[x] = blendOne(src[x], dst[x]);
}
#else
void blendRow(const uint32_t* src, uint32_t* dst, int width) {
    for (int x = 0; x < width; ++x)
        dst[x] = blendOne(src[x], dst[x]);
}
#endif

#if KORVANTA_WIDE_BLEND
// The attribute allows AVX2 instructions in this function alone, so it may run only after the
// processor check in blendPixelAlpha.
__attribute__((target("avx2"))) __m256i blendHalves(__m256i sc, __m256i dc, __m256i alpha) {
    const __m256i alphaLanes =
        _mm256_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0);
    const __m256i weight = _mm256_or_si256(alpha, alphaLanes);
    const __m256i rest = _mm256_xor_si256(alpha, _mm256_set1_epi16(0xff));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sc, weight), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(dc, rest), 8));
}

// Eight pixels, on processors that have the wider lanes: the unpacking and
// packing stay within each half, so the pixels keep their order.
__attribute__((target("avx2"))) void blendRowWide(const uint32_t* src, uint32_t* dst, int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        // The mask has one bit for each of 32 bytes, so all set reads as -1 in an int.
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        const __m256i opaque = _mm256_cmpeq_epi32(a, full);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i low =
            blendHalves(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                        _mm256_unpacklo_epi32(a2, a2));
        const __m256i high =
            blendHalves(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                        _mm256_unpackhi_epi32(a2, a2));
        const __m256i blended = _mm256_packus_epi16(low, high);
        const __m256i kept = _mm256_or_si256(clear, opaque);
        const __m256i out = _mm256_or_si256(
            _mm256_andnot_si256(kept, blended),
            _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_and_si256(clear, d)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
    }
    // At most seven pixels remain: one group of four at most, then up to three singles.
    blendRow(src + x, dst + x, width - x);
}
#endif

PixelRows rowsOf(SDL_Surface* surface) {
    return {surface->pixels, surface->pitch, surface->w, surface->h, surface->format->format};
}

} // namespace

// Neither the format nor the bounds are checked here: both sides must hold 32-bit pixels and cover
// width by height. A zero width or height changes nothing.
void blendPixelAlpha(const PixelRows& source, const PixelRows& target, int width, int height) {
#if KORVANTA_WIDE_BLEND
    static const bool wide = __builtin_cpu_supports("avx2"); // the processor never changes
    auto* const row = wide ? blendRowWide : blendRow;
#else
    auto* const row = blendRow;
#endif
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes, so the row offset is added before the cast to pixels.
        const auto* src = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(source.pixels) + static_cast<ptrdiff_t>(y) * source.pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) +
                                                static_cast<ptrdiff_t>(y) * target.pitch);
        row(src, dst, width);
    }
}

bool blendMatchesSdl(Uint32 targetFormat) {
    // Every alpha in each row, over colours and a frame that vary from row
    // to row; 263 pixels a row leave seven past the last group of eight, four
    // for a group of four and three alone.
    constexpr int kWidth = 263, kHeight = 8;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, targetFormat);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, targetFormat);
    bool same = false;
    // A surface that could not be made, or that needs locking, leaves the answer false.
    if (source && sdl && ours && !SDL_MUSTLOCK(source) && !SDL_MUSTLOCK(sdl) &&
        !SDL_MUSTLOCK(ours)) {
        // The fixed seed repeats the same pixels on every call; it must not be zero, since
        // xorshift would then yield only zeros.
        uint32_t seed = 0x2545f491;
        auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return seed;
        };
        for (int y = 0; y < kHeight; ++y) {
            auto* s = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(source->pixels) +
                                                  y * source->pitch);
            auto* d =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(sdl->pixels) + y * sdl->pitch);
            for (int x = 0; x < kWidth; ++x) {
                // The shift of 37 per row puts each alpha in different lanes: row 0 starts at
                // alpha 0, row 1 at 37.
                s[x] = (static_cast<uint32_t>((x + y * 37) % 256) << 24) | (next() & 0xffffff);
                d[x] = next();
            }
        }
        // Both targets must start equal, as each blend overwrites its own; only the pixels are
        // copied, leaving any padding in the pitch aside.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                        static_cast<uint8_t*>(sdl->pixels) + y * sdl->pitch, kWidth * 4u);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        if (SDL_BlitSurface(source, nullptr, sdl, nullptr) == 0) {
            blendPixelAlpha(rowsOf(source), rowsOf(ours), kWidth, kHeight);
            same = true;
            for (int y = 0; y < kHeight && same; ++y)
                same = std::memcmp(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                                   static_cast<uint8_t*>(sdl->pixels) + y * sdl->pitch,
                                   kWidth * 4u) == 0;
        }
    }
    // SDL_FreeSurface accepts null, so a partly failed setup is released here as well.
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(source);
    return same;
}

} // namespace eng::sdl
