// Pictures are judged by the size their header declares before anything is
// decoded: a small file may claim an enormous picture.

#include "engine/captured_log.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/sprite.h"
#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// The first bytes of a PNG file: signature and header chunk, no pixels.
void writePngHeader(const fs::path& path, uint32_t width, uint32_t height) {
    // An output stream does not create folders, so the parent folder has to exist before the open.
    // Cases such as "UI/UI.png" and "font/121x14.png" lie in folders that nothing else here makes.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.write(reinterpret_cast<const char*>(signature), 8);
    // PNG stores its integers with the high byte first. Shifting gives that order on any host:
    // 1025 is written as 00 00 04 01.
    auto be32 = [&out](uint32_t v) {
        const unsigned char b[4] = {
            static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    // The length counts the chunk's data alone, without its type and checksum: 4 bytes of width, 4
    // of height and the 5 in `rest` make 13.
    be32(13);
    out.write("IHDR", 4);
    be32(width);
    be32(height);
    const unsigned char rest[5] = {8, 6, 0, 0, 0}; // 8-bit RGBA
    out.write(reinterpret_cast<const char*>(rest), 5);
    be32(0); // checksum, never read before decoding
}

class PictureLimitsTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's files.
    // Members are initialised in the order they are declared, so `base` must stay above the paths
    // built from it, and `pack` above the engine that takes it.
    fs::path base = fs::temp_directory_path() / ("korvanta-pictures-" + std::to_string(::getpid()));
    fs::path pack = base / "pack";
    fs::path writable = base / "writable";
    eng::HeadlessEngine engine{pack.string()};

    void SetUp() override {
        fs::create_directories(pack);
        fs::create_directories(writable);
        eng::FileUtils::get().setWritablePath(writable.string());
    }
    void TearDown() override {
        eng::FileUtils::get().setWritablePath("");
        // With an error code `remove_all` reports a failure instead of throwing, so leftover files
        // do not fail a test.
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

TEST_F(PictureLimitsTest, OversizedPicturesAreRefusedByTheirHeader) {
    struct Case {
        const char* what;
        std::string path; // as the game names it
        fs::path file;
        uint32_t width, height;
        bool loads;
    };
    const std::string icons = writable.string() + "/";
    // The limit depends on where the path ends up: 1024 a side in the writable folder, 8192 in the
    // pack. The path with ".." looks like a pack path but ends in the writable folder, so its 2000
    // x 2000, fine for the pack, must be refused.
    const Case cases[] = {
        {"app icon at the limit", icons + "icon.png", writable / "icon.png", 1024, 1024, true},
        {"app icon one pixel too wide", icons + "wide.png", writable / "wide.png", 1025, 1, false},
        {"app icon one pixel too tall", icons + "tall.png", writable / "tall.png", 1, 1025, false},
        {"icon bomb", icons + "bomb.png", writable / "bomb.png", 16384, 16384, false},
        {"exit-dialog bomb", icons + "pic.png", writable / "pic.png", 30000, 30000, false},
        {"a pack path that leads out of the pack", "../writable/out.png", writable / "out.png",
         2000, 2000, false},
        {"pack atlas", "UI/UI.png", pack / "UI/UI.png", 2048, 2048, true},
        {"pack picture at the texture limit", "big.png", pack / "big.png", 8192, 8192, true},
        {"pack picture beyond the texture limit", "huge.png", pack / "huge.png", 8193, 16, false},
        {"pack picture claiming the largest size", "max.png", pack / "max.png", 2147483647u,
         2147483647u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePngHeader(c.file, c.width, c.height);
        // A fresh capture for each case makes the line counts below belong to this load alone.
        test::CapturedLog log;
        eng::Texture* texture = eng::TextureCache::get().load(c.path);
        EXPECT_EQ(texture != nullptr, c.loads);
        if (texture) {
            EXPECT_EQ(texture->width(), static_cast<int>(c.width));
            EXPECT_TRUE(log.lines().empty());
        } else {
            // This has to be an ASSERT, because the next check reads the first line, which does
            // not exist in an empty log.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(std::to_string(c.width)), std::string::npos)
                << log.lines()[0];
            // The sprite is tried after the log checks, so whatever this second attempt logs
            // cannot upset the count.
            EXPECT_EQ(eng::Sprite::createWithFile(c.path), nullptr);
        }
    }
}

TEST_F(PictureLimitsTest, NumberFontsThatHoldNoGlyphOrClaimAbsurdSizesAreRefused) {
    struct Case {
        const char* what;
        uint32_t width, height;
        bool loads;
    };
    // With glyphs of 11 x 14, a 121 x 14 picture holds 121 / 11 = 11 of them, as many as there are
    // characters from '/' to '9'. One pixel less than a single glyph in either direction, 10 or
    // 13, leaves no whole glyph.
    const Case cases[] = {
        {"eleven glyphs of 11 x 14", 121, 14, true},
        {"narrower than one glyph", 10, 14, false},
        {"shorter than one glyph", 121, 13, false},
        {"a header claiming the largest size", 2147483647u, 2147483647u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is part of the name, so each case has its own file and cannot be answered by a
        // picture loaded for an earlier one.
        const std::string name =
            "font/" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        writePngHeader(pack / name, c.width, c.height);
        test::CapturedLog log;
        eng::NumberLabel* label = eng::NumberLabel::create("0123", name, 11, 14, '/');
        EXPECT_EQ(label != nullptr, c.loads);
        EXPECT_EQ(log.lines().size(), c.loads ? 0u : 1u);
        if (label) {
            // Visiting the label fills the queue with what it would draw: one quad for each
            // character of "0123", hence 4.
            eng::RenderQueue queue;
            label->visit(queue, eng::Affine{});
            EXPECT_EQ(queue.quads().size(), 4u);
        }
    }
}

} // namespace
