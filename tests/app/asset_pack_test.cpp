// The start-up check of the asset pack: one line that names the folder and
// what is missing or damaged, and nothing for the pack the build makes.

#include "app/AssetPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kPack = KORVANTA_ASSET_DIR;

// Parent folders are made first because an output stream creates only the file itself. Binary mode
// keeps line-ending bytes as given, and the temporary stream closes at the end of the statement,
// so the file is complete on return.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class AssetPackTest : public ::testing::Test {
protected:
    const fs::path base =
        fs::temp_directory_path() / ("korvanta-pack-" + std::to_string(::getpid()));
    void TearDown() override { fs::remove_all(base); }

    /// The built pack with `name` replaced by `bytes`, its other files
    /// linked. Its manifest keeps only the lines of `name` (as a file and as
    /// an atlas), so that the check reads that one file.
    fs::path packWith(const std::string& name, const std::string& bytes) {
        const fs::path dir = base / "damaged";
        fs::remove_all(dir);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kPack)) {
            const fs::path rel = fs::relative(entry.path(), kPack);
            if (entry.is_regular_file() && rel != name) {
                fs::create_directories((dir / rel).parent_path());
                fs::create_symlink(entry.path(), dir / rel);
            }
        }
        write(dir / name, bytes);
        std::ifstream in(kPack / "manifest.txt");
        std::ostringstream kept;
        for (std::string line; std::getline(in, line);) {
            if (line == "file\t" + name || line.rfind(name + "\t", 0) == 0)
                kept << line << '\n';
        }
        fs::remove(dir / "manifest.txt");
        write(dir / "manifest.txt", kept.str());
        return dir;
    }
};

TEST_F(AssetPackTest, TheBuiltPackIsWhole) {
    EXPECT_EQ(findAssetPackProblem(kPack.string()), "");
}

TEST_F(AssetPackTest, AMissingOrDamagedPackIsOneLineNamingTheFolderAndWhatIsMissing) {
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    write(base / "plain-file", "x");
    write(base / "no-manifest/UI/UI.png", png);
    write(base / "empty-manifest/manifest.txt", "UI/UI.plist\tMainBG.png\n");
    write(base / "broken/manifest.txt",
          "file\tUI/UI.plist\nfile\tUI/UI.png\nfile\tfont/Number_20.png\nfile\tsounds/Fire01.ogg\n"
          "file\tsounds/Item01.ogg\n");
    fs::create_symlink(kPack / "UI", base / "broken/UI");
    write(base / "broken/font/Number_20.png", "not a picture");
    write(base / "broken/sounds/Item01.ogg", "");

    struct Case {
        std::string dir;
        std::vector<std::string> said;    // parts of the one line
        std::vector<std::string> notSaid; // files that are fine
    };
    const Case cases[] = {
        {(base / "nonexistent").string(), {"nonexistent", "missing"}, {}},
        {(base / "plain-file").string(), {"plain-file", "not a folder"}, {}},
        {(base / "no-manifest").string(), {"no-manifest", "manifest.txt"}, {}},
        {(base / "empty-manifest").string(), {"empty-manifest", "lists no files"}, {}},
        {(base / "broken").string(),
         {"broken", "3 of its 5", "font/Number_20.png (is not a PNG picture)",
          "sounds/Fire01.ogg (missing)", "sounds/Item01.ogg (empty)"},
         {"UI/UI.plist", "UI/UI.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const std::string line = findAssetPackProblem(c.dir);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        for (const std::string& part : c.said)
            EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
        for (const std::string& part : c.notSaid)
            EXPECT_EQ(line.find(part), std::string::npos) << part << " in: " << line;
    }
}

// Damage that a picture's header or an atlas's first bytes do not show.
TEST_F(AssetPackTest, APictureOrAtlasDamagedInsideIsNamed) {
    const std::string ui = readAll(kPack / "UI/UI.png");
    const std::string font = readAll(kPack / "font/Number_20.png");
    const std::string bullets = readAll(kPack / "bullet/Bullet.plist");
    // The picture has one pixel chunk; its checksum's last byte comes just
    // before the 12 bytes of the end chunk.
    std::string flippedPixel = font, flippedChecksum = font;
    flippedPixel[font.size() / 2] ^= 0x10;
    flippedChecksum[font.size() - 13] ^= 0x10;
    std::string nested = "<plist><dict><key>frames</key><dict><key>a.png</key>";
    for (int i = 0; i < 100000; ++i)
        nested += "<dict>";
    for (int i = 0; i < 100000; ++i)
        nested += "</dict>";
    nested += "</dict></dict></plist>";
    // The first frame under another name; the second beyond its picture.
    const std::string firstFrame = "Bullet05_01.png";
    ASSERT_NE(bullets.find("<key>" + firstFrame + "</key>"), std::string::npos);
    const std::string renamed = std::regex_replace(
        bullets, std::regex("<key>" + firstFrame + "</key>"), "<key>Renamed.png</key>");
    const std::string outside = std::regex_replace(bullets, std::regex(R"(\{\{\d+,)"), "{{9000,",
                                                   std::regex_constants::format_first_only);

    struct Case {
        std::string name, bytes, said;
    };
    const Case cases[] = {
        {"UI/UI.png", ui.substr(0, 100), "UI/UI.png (is damaged"},
        {"UI/UI.png", ui.substr(0, ui.size() - 12), "UI/UI.png (is damaged"}, // no end chunk
        {"font/Number_20.png", flippedPixel, "font/Number_20.png (is damaged: IDAT"},
        {"font/Number_20.png", flippedChecksum, "font/Number_20.png (is damaged: IDAT: CRC error)"},
        {"bullet/Bullet.plist", bullets.substr(0, bullets.size() / 2),
         "bullet/Bullet.plist (is not readable XML"},
        {"bullet/Bullet.plist", nested,
         "bullet/Bullet.plist (is not readable XML (elements nest deeper than 64 levels))"},
        {"bullet/Bullet.plist", renamed, "bullet/Bullet.plist (lacks the frame " + firstFrame},
        {"bullet/Bullet.plist", outside, "cannot be used: lies outside its texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string line = findAssetPackProblem(packWith(c.name, c.bytes).string());
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_NE(line.find("1 of its 1 files"), std::string::npos) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
    }
    // The same pack with the file whole passes.
    for (const char* name : {"UI/UI.png", "bullet/Bullet.plist"})
        EXPECT_EQ(findAssetPackProblem(packWith(name, readAll(kPack / name)).string()), "");
}

// A machine's check of a battle reads the pictures' signatures only, and
// every atlas still whole: the battle plays from the atlases, not the pixels.
TEST_F(AssetPackTest, AMachinesCheckReadsPictureSignaturesAndEveryAtlas) {
    const std::string ui = readAll(kPack / "UI/UI.png");
    const std::string bullets = readAll(kPack / "bullet/Bullet.plist");
    struct Case {
        std::string name, bytes, said; // said: empty for a pack that passes
    };
    const Case cases[] = {
        {"UI/UI.png", ui, ""},
        {"UI/UI.png", ui.substr(0, 100), ""}, // pixels cut short: not read
        {"UI/UI.png", "GIF89a and more", "UI/UI.png (is damaged: no PNG picture)"},
        {"UI/UI.png", ui.substr(0, 7), "UI/UI.png (is damaged: no PNG picture)"},
        {"bullet/Bullet.plist", bullets.substr(0, bullets.size() / 2),
         "bullet/Bullet.plist (is not readable XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + ", " + std::to_string(c.bytes.size()) + " bytes");
        const std::string line = findAssetPackProblem(packWith(c.name, c.bytes).string(),
                                                      PACK_CHECK::PICTURE_SIGNATURES);
        if (c.said.empty())
            EXPECT_EQ(line, "");
        else
            EXPECT_NE(line.find(c.said), std::string::npos) << line;
    }
}

} // namespace
