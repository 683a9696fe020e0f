/*
 * Opens a PNG, has libpng turn its colour type into four bytes a pixel, and copies from each row
 * the spans the regions want. readPngRegions() owns the file and the row buffer and only lends
 * them to decode(), so when libpng jumps out of a failed read both are still released on return.
 * The regions' rectangles are clipped in place, and the caller can compare them afterwards to see
 * what was cut.
 */
#include "sdl/png_regions.h"

#include "core/png_reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace eng::sdl {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Leaves the file just past its eight signature bytes, where decode() takes over. A file shorter
// than that counts as no PNG.
File openPng(const std::string& path, std::string& problem) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        problem = "cannot be opened";
        return nullptr;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        problem = "is no PNG picture";
        return nullptr;
    }
    return file;
}

/// Copies the part of picture row `y` (RGBA) that falls in each region.
void keepRow(const png_byte* row, int y, std::vector<PngRegion>& regions) {
    for (PngRegion& region : regions) {
        const PixelRect& r = region.rect;
        // A region at y 10 with h 4 takes rows 10 to 13; an empty one takes none.
        if (y < r.y || y >= r.y + r.h)
            continue;
        // Rows in `rgba` are packed: with w 5, the region's third row starts at byte 2 * 5 * 4 =
        // 40.
        uint8_t* out = region.target ? region.target + static_cast<size_t>(y - r.y) * region.pitch
                                     : &region.rgba[static_cast<size_t>(y - r.y) * r.w * 4];
        std::memcpy(out, row + r.x * 4, static_cast<size_t>(r.w) * 4);
    }
}

// The work that may longjmp out: no object with a destructor lives here.
bool decode(PngReader& reader, std::FILE* file, std::vector<PngRegion>& regions,
            std::vector<png_byte>& rows, PixelOrder order) {
    png_structp png = reader.png();
    png_infop info = reader.info();
    // Any libpng error below lands here, the png_error() call on the stride included.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    // openPng() has already consumed the signature, so libpng must not look for it again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_set_expand(png); // palette and grey below 8 bits to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (order == PixelOrder::BGRA)
        png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    // Has to follow the conversions above: only then does the row size describe converted rows.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    if (stride != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected row layout");

    for (PngRegion& region : regions) {
        PixelRect& r = region.rect;
        // In a picture 100 wide, x -2 with w 10 becomes x 0 with w 8, and x 120 becomes x 100 with
        // w 0.
        const int x0 = std::clamp(r.x, 0, static_cast<int>(width));
        const int y0 = std::clamp(r.y, 0, static_cast<int>(height));
        const int x1 = std::clamp(r.x + r.w, x0, static_cast<int>(width));
        const int y1 = std::clamp(r.y + r.h, y0, static_cast<int>(height));
        r = {x0, y0, x1 - x0, y1 - y0};
        if (!region.target)
            region.rgba.assign(static_cast<size_t>(r.w) * r.h * 4, 0);
    }
    if (passes == 1) {
        // Rows below the lowest region are not decoded at all.
        png_uint_32 last = 0;
        for (const PngRegion& region : regions)
            last = std::max(last, static_cast<png_uint_32>(region.rect.y + region.rect.h));
        rows.resize(stride);
        for (png_uint_32 y = 0; y < last; ++y) {
            png_read_row(png, rows.data(), nullptr);
            keepRow(rows.data(), static_cast<int>(y), regions);
        }
    } else {
        // The passes fill in each row several times: the whole picture it is.
        rows.resize(stride * height);
        // Each pass adds its pixels to what earlier ones left, so every row needs its own lasting
        // buffer.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, &rows[stride * y], nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            keepRow(&rows[stride * y], static_cast<int>(y), regions);
    }
    return true;
}

} // namespace

bool readPngRegions(const std::string& path, std::vector<PngRegion>& regions, std::string& problem,
                    PixelOrder order) {
    File file = openPng(path, problem);
    if (!file)
        return false;
    PngReader reader;
    if (!reader.ok()) {
        problem = "cannot be decoded (out of memory)";
        return false;
    }
    std::vector<png_byte> rows;
    if (!decode(reader, file.get(), regions, rows, order)) {
        problem = "is damaged (" + reader.message() + ")";
        for (PngRegion& region : regions)
            region.rgba.clear();
        return false;
    }
    return true;
}

} // namespace eng::sdl
