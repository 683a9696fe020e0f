// The desktop's check of a whole PNG file, with libpng: the decoder the
// window's picture loader uses underneath.

#include "core/png_reader.h"
#include "engine/picture.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace eng {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void readBytes(png_structp png, png_bytep out, size_t length) {
    if (std::fread(out, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, "the file ends too soon");
}

// The work that may longjmp out: no object with a destructor lives here
// (the row is the caller's).
bool readAll(PngReader& reader, std::FILE* file, std::vector<png_byte>& row) {
    png_structp png = reader.png();
    png_infop info = reader.info();
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, file, &readBytes);
    // A damaged extra chunk is damage too, not something to skip.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    // Every pass of an interlaced picture goes through the same row: its
    // pixels are not wanted, only that they decode.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr); // the chunks after the pixels, up to the end chunk
    return true;
}

} // namespace

bool decodesWhole(const std::string& fullPath, std::string& problem) {
    // Its header first: a picture that claims an impossible size is not decoded.
    if (!readPngSize(fullPath, problem))
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fullPath.c_str(), "rb"));
    if (!file) {
        problem = "cannot be opened";
        return false;
    }
    PngReader reader;
    if (!reader.ok()) {
        problem = "cannot be decoded (out of memory)";
        return false;
    }
    std::vector<png_byte> row;
    if (!readAll(reader, file.get(), row)) {
        problem = "is damaged: " + reader.message();
        return false;
    }
    return true;
}

} // namespace eng
