// The start-up check of the asset pack: one line that names the folder and
// what is missing, and nothing for the pack the build makes.

#include "app/AssetPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an output stream creates only the file itself. Binary mode
// keeps line-ending bytes as given, and the temporary stream closes at the end of the statement,
// so the file is complete on return.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(AssetPackTest, TheBuiltPackIsWhole) {
    EXPECT_EQ(findAssetPackProblem(KORVANTA_ASSET_DIR), "");
}

TEST(AssetPackTest, AMissingOrDamagedPackIsOneLineNamingTheFolderAndWhatIsMissing) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path base =
        fs::temp_directory_path() / ("korvanta-pack-" + std::to_string(::getpid()));
    // The explicit length is needed because the literal holds zero bytes: without it the string
    // would end after the 8-byte signature. The 24 bytes are signature 8, chunk length 4, "IHDR"
    // 4, width 4 and height 4, with no pixel data.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    write(base / "plain-file", "x");
    write(base / "no-manifest/UI/UI.png", png);
    write(base / "empty-manifest/manifest.txt", "UI/UI.plist\tMainBG.png\n");
    // Of these five entries two are sound; Fire01.ogg is never written, Number_20.png gets plain
    // text and Item01.ogg gets no bytes, hence "3 of its 5" below.
    write(base / "broken/manifest.txt",
          "file\tUI/UI.plist\nfile\tUI/UI.png\nfile\tfont/Number_20.png\nfile\tsounds/Fire01.ogg\n"
          "file\tsounds/Item01.ogg\n");
    write(base / "broken/UI/UI.plist", "<plist/>");
    write(base / "broken/UI/UI.png", png);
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
    // Failed EXPECT checks do not end the test, so the folders are removed after them too.
    fs::remove_all(base);
}

} // namespace
