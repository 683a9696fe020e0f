#pragma once
// Parts of a PNG picture, read without holding the whole picture: the rows
// are decoded one at a time and only the wanted rectangles are kept.

#include <cstdint>
#include <string>
#include <vector>

namespace eng::sdl {

/// A rectangle of a picture, in pixels, origin at its top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// One rectangle to read and, once read, its pixels: RGBA bytes (or BGRA),
/// row after row, `rect.w` pixels a row, in `rgba` or, when `target` is
/// given, at `target` with rows `pitch` bytes apart (memory of the caller's,
/// as large as the rectangle).
struct PngRegion {
    PixelRect rect;
    std::vector<uint8_t> rgba;
    uint8_t* target = nullptr;
    int pitch = 0;
};

/// The byte order of the pixels read.
enum class PixelOrder { RGBA, BGRA };

/// Fills each region's pixels from the PNG file `path`, converted to 8-bit
/// RGBA (palettes, grey and missing alpha expanded, 16-bit channels cut to
/// 8). Regions are clipped to the picture. False, with `problem` set, when
/// the file is missing or no readable PNG; the regions' `rgba` are then left
/// empty (a target may hold some rows).
/// Memory: the regions plus one row of the picture (an interlaced picture,
/// whose rows come in several passes, is held whole while it is read).
bool readPngRegions(const std::string& path, std::vector<PngRegion>& regions, std::string& problem,
                    PixelOrder order = PixelOrder::RGBA);

} // namespace eng::sdl
