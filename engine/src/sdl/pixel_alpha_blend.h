#pragma once
// Blending a picture with per-texel alpha onto the frame, unscaled, with the
// very arithmetic SDL's software blitter uses for that pair of formats on
// x86-64 (a x s / 256 + (255 - a) x d / 256 per channel, each truncated;
// texels of alpha 0 leave the frame as it is, opaque ones replace it), four
// or eight pixels at a time instead of one. The frame's pictures are mostly such
// blends, so this is most of a software frame's cost. SDL stays the
// reference: the renderer uses this only once blendMatchesSdl() has seen
// SDL blend a probe picture to the same bytes.

#include "pixel_rows.h"

#include <SDL2/SDL.h>

namespace eng::sdl {

/// Blends `source` (ARGB8888) onto `target` (ARGB8888 or RGB888, the fourth
/// byte worked like the alpha), `width` x `height` pixels from their first.
void blendPixelAlpha(const PixelRows& source, const PixelRows& target, int width, int height);

/// Whether blendPixelAlpha() gives exactly what SDL's own blit of an
/// ARGB8888 picture with blend mode BLEND gives onto a surface of
/// `targetFormat`, tried on a probe of every alpha over varied pixels. False
/// on machines where SDL picks another blitter.
bool blendMatchesSdl(Uint32 targetFormat);

} // namespace eng::sdl
