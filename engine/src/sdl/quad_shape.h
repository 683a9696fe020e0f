#pragma once
// Quads in surface pixels, as the renderer hands them to SDL: whether one
// is a rectangle along the pixel axes (which SDL's software renderer copies
// as a scaled picture), whether its picture is turned a quarter, and
// whether it lies off the visible area.

#include <SDL2/SDL.h>

namespace eng::sdl {

/// Whether corners 0-1-2-3 (in order around the quad) form a rectangle
/// whose edges lie along the pixel axes, in any orientation; if so the
/// corners are set exactly on them.
bool snapAxisAligned(SDL_Vertex v[4]);
/// Whether an axis-aligned quad shows its picture turned a quarter (its
/// texture's x runs along the pixels' y).
bool isTransposed(const SDL_Vertex v[4]);
/// Whether a quad of any shape lies wholly outside `clip`.
bool isOutside(const SDL_Vertex v[4], const SDL_Rect& clip);

} // namespace eng::sdl
