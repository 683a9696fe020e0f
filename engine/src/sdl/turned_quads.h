#pragma once
// Quads drawn at an angle in the window's software path. SDL's software
// renderer draws such a quad as two triangles, testing every pixel of each
// triangle's bounding box; this draws the same two triangles row span by
// row span and makes exactly the bytes SDL would.

#include "pixel_rows.h"

#include <SDL2/SDL.h>

namespace eng::sdl {

/// Draws the quad `v` (triangles 0-1-2 then 0-2-3; positions in the
/// target's pixels, texture coordinates 0 to 1 across the source) from
/// `source` (ARGB8888) onto `target` (ARGB8888 or RGB888) within `clip`,
/// blended as SDL_BLENDMODE_BLEND and modulated by the corners' colour, with
/// no colour key. The bytes written are those SDL's software renderer writes
/// for SDL_RenderGeometry of the same vertices and indices (scale 1,
/// viewport at 0,0, clip rect `clip`) with one exception: on an RGB888
/// target SDL sets the unused fourth byte of every pixel a triangle covers
/// to 0, while a texel that shows nothing (alpha 0 after the colour's) leaves
/// that pixel untouched here, fourth byte included.
///
/// Returns false and draws nothing where SDL would do something else or
/// where the result would not be exact: a pair SDL copies as a rectangle,
/// corners of different colours, other pixel formats, texture coordinates
/// outside 0 to 1 (SDL refuses the call), positions beyond 4096 pixels
/// either side of the origin, or a triangle that would read past the
/// source. The caller hands such a quad to SDL instead.
bool drawTurnedQuad(const SDL_Vertex v[4], const PixelRows& source, const PixelRows& target,
                    const SDL_Rect& clip);

} // namespace eng::sdl
