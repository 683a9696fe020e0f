// Rectangles read from PNG files of every kind the encoder writes give the
// same pixels as SDL_image's whole decode, clipped to the picture; missing
// and damaged files are refused with a reason.

#include "engine/sdl/sdl_test_files.h"
#include "engine/src/sdl/png_regions.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// Neither side is a multiple of 8, so the interlaced picture ends in partly filled Adam7 blocks.
// The rectangles in the tests below are chosen against this size: one ends exactly at 37, 23 and
// another runs past it.
constexpr int kW = 37, kH = 23;

// One kind of PNG to write. The colour type and bit depth go to libpng unchanged, and the name
// only labels failures.
struct Format {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
};

/// A pattern every format can hold: grey levels where the format is grey,
/// 16 palette entries where it has a palette.
png_byte level(int x, int y, int channel) {
    // The remainder is 0 to 15 and 17 stretches it over the whole byte, 0 to 255, so dividing by
    // 17 gives the palette index back. At x 1, y 1, channel 1 the sum is 70, the remainder 6 and
    // the level 102.
    return static_cast<png_byte>((x * 7 + y * 13 + channel * 50) % 16 * 17);
}

// Writes one kW by kH picture in the given format. False means that the file could not be opened,
// libpng reported an error, or closing failed.
bool writeTestPng(const std::string& path, const Format& f) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value, so this branch has to
    // release the write struct and the file itself.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kW, kH, f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            // The three channels run differently, so a swapped order shows: entry 3 is 51, 204,
            // 15. Entries 0 to 3 have alpha 0, 60, 120 and 180, the rest are opaque, which covers
            // clear, partial and full transparency.
            palette[i] = {static_cast<png_byte>(i * 17), static_cast<png_byte>(255 - i * 17),
                          static_cast<png_byte>(i * 5)};
            alpha[i] = static_cast<png_byte>(i < 4 ? i * 60 : 255);
        }
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alpha, 16, nullptr);
    }
    // Writes the chunks that come before the pixels, so the palette and its transparency must
    // already be set.
    png_write_info(png, info);
    // A palette picture has one channel, the index; grey with alpha has two. With 16-bit RGBA a
    // row takes 37 * 4 * 2 = 296 bytes.
    const int channels = png_get_channels(png, info);
    const int bytes = f.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> image(static_cast<size_t>(kW) * kH * channels * bytes);
    // libpng takes one pointer per row. They point into image, which must not be resized before
    // the write is done.
    std::vector<png_bytep> rows(kH);
    for (int y = 0; y < kH; ++y) {
        rows[y] = &image[static_cast<size_t>(y) * kW * channels * bytes];
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < channels; ++c) {
                // Palette pictures store the index of the entry, not a brightness; anything above
                // 15 would lie outside the 16 entries.
                const png_byte v = f.colourType == PNG_COLOR_TYPE_PALETTE
                                       ? static_cast<png_byte>(level(x, y, 0) / 17)
                                       : level(x, y, c);
                png_byte* out = rows[y] + (x * channels + c) * bytes;
                // PNG stores 16-bit samples high byte first, so the level that should survive the
                // cut to 8 bits goes here.
                out[0] = v;
                if (bytes == 2)
                    out[1] = static_cast<png_byte>(v ^ 0x5a); // the low byte, cut on reading
            }
    }
    // Takes the full rows for interlaced pictures too and makes the passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write.
    return std::fclose(file) == 0;
}

TEST(PngRegions, EveryFormatGivesSdlImagesPixelsInTheClippedRectangles) {
    const Format formats[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false},
        {"16-bit RGBA", PNG_COLOR_TYPE_RGBA, 16, false},
        {"interlaced RGBA", PNG_COLOR_TYPE_RGBA, 8, true},
    };
    sdltest::TempDir dir;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.file("picture.png");
        ASSERT_TRUE(writeTestPng(path, f));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 means the bytes lie in memory as R, G, B, A on any machine. Grey and palette
        // pictures are expanded to it as well, so one comparison serves every format.
        SDL_Surface* whole = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(whole, nullptr);

        std::vector<eng::sdl::PngRegion> regions = {
            {{0, 0, 5, 4}, {}},    // the top left corner
            {{30, 18, 7, 5}, {}},  // the bottom right corner
            {{10, 3, 20, 1}, {}},  // one row
            {{35, 20, 10, 10}, {}} // reaching past the picture: clipped
        };
        std::string problem;
        ASSERT_TRUE(eng::sdl::readPngRegions(path, regions, problem)) << problem;
        // The reader writes the clipped rectangle back into the region: from x 35 only 2 of 37
        // columns are left, from y 20 only 3 of 23 rows.
        EXPECT_EQ(regions[3].rect.w, 2);
        EXPECT_EQ(regions[3].rect.h, 3);
        for (const eng::sdl::PngRegion& region : regions) {
            const eng::sdl::PixelRect& r = region.rect;
            // The region's own buffer has no padding between rows, unlike the surface, whose rows
            // must be stepped by its pitch.
            ASSERT_EQ(region.rgba.size(), static_cast<size_t>(r.w) * r.h * 4);
            int wrong = 0;
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) {
                    const auto* want = static_cast<const uint8_t*>(whole->pixels) +
                                       (r.y + y) * whole->pitch + (r.x + x) * 4;
                    const uint8_t* got = &region.rgba[(static_cast<size_t>(y) * r.w + x) * 4];
                    for (int c = 0; c < 4; ++c)
                        wrong += got[c] != want[c];
                }
            EXPECT_EQ(wrong, 0) << "in the region at " << r.x << "," << r.y;
        }

        // The same pixels in the other byte order, straight into rows of
        // memory that are wider than the region.
        const int pitch = 9 * 4 + 12;
        // Each row is 48 bytes, 36 for nine pixels and 12 spare. The 0xee filling shows whether
        // the reader writes beyond the pixels.
        std::vector<uint8_t> target(static_cast<size_t>(pitch) * 6, 0xee);
        std::vector<eng::sdl::PngRegion> into = {{{20, 11, 9, 6}, {}, target.data(), pitch}};
        ASSERT_TRUE(eng::sdl::readPngRegions(path, into, problem, eng::sdl::PixelOrder::BGRA))
            << problem;
        // With a target given, the pixels go only there and the region's own buffer stays empty.
        EXPECT_TRUE(into[0].rgba.empty());
        int wrong = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 9; ++x) {
                const auto* want = static_cast<const uint8_t*>(whole->pixels) +
                                   (11 + y) * whole->pitch + (20 + x) * 4;
                const uint8_t* got = &target[static_cast<size_t>(y) * pitch + x * 4];
                // Blue comes first in the target, so its byte 0 is compared with byte 2 of the
                // RGBA picture and the reverse; green and alpha keep their places.
                wrong += got[0] != want[2] || got[1] != want[1] || got[2] != want[0] ||
                         got[3] != want[3];
            }
            wrong += target[static_cast<size_t>(y) * pitch + 9 * 4] != 0xee; // past the row
        }
        EXPECT_EQ(wrong, 0) << "read in BGRA order into rows of the caller's";
        SDL_FreeSurface(whole);
    }
}

TEST(PngRegions, MissingAndDamagedFilesAreRefusedWithAReason) {
    sdltest::TempDir dir;
    const std::string cut = dir.file("cut.png");
    ASSERT_TRUE(writeTestPng(dir.file("whole.png"), {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false}));
    {
        std::ifstream in(dir.file("whole.png"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // The block closes the stream, so the shortened file is fully on disk before it is read.
        std::ofstream out(cut, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    {
        std::ofstream out(dir.file("text.png"));
        out << "not a picture at all";
    }
    for (const std::string& path : {dir.file("missing.png"), dir.file("text.png"), cut}) {
        // Down to the last row: rows below every region are never decoded.
        std::vector<eng::sdl::PngRegion> regions = {{{0, 0, kW, kH}, {}}};
        std::string problem;
        EXPECT_FALSE(eng::sdl::readPngRegions(path, regions, problem)) << path;
        EXPECT_FALSE(problem.empty()) << path;
        // A failed read must not leave partly decoded pixels behind, even where the file starts
        // out as a good picture.
        EXPECT_TRUE(regions[0].rgba.empty()) << path;
    }
}

} // namespace
