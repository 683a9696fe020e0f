// The generated asset pack against what the game asks for: every frame name
// and frame-name format in the game's sources must resolve to frames of the
// pack, every atlas must load, and the animation series must be as long as
// the game's rules need.

#include "engine/files.h"
#include "engine/sprite.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kAssetDir = KORVANTA_ASSET_DIR;

// Source folders of the game (the engine names no frames of its own).
const char* const kGameDirs[] = {"app",     "battle",   "state",  "player", "combat",
                                 "enemies", "frontend", "bridge", "common"};

fs::path repoRoot() {
    // KORVANTA_TEST_DATA is <repo>/tests/data.
    return fs::path(KORVANTA_TEST_DATA).parent_path().parent_path();
}

struct Manifest {
    std::map<std::string, std::set<std::string>> framesByAtlas;
    std::map<std::string, std::string> atlasOfFrame;
    std::vector<std::string> duplicateFrames;
    std::set<std::string> files;
    bool loaded = false;

    bool hasFrame(const std::string& name) const { return atlasOfFrame.count(name) != 0; }
};

Manifest readManifest() {
    Manifest m;
    std::ifstream in(fs::path(kAssetDir) / "manifest.txt");
    if (!in)
        return m;
    m.loaded = true;
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string kind = line.substr(0, tab), name = line.substr(tab + 1);
        if (kind == "file") {
            m.files.insert(name);
        } else {
            m.framesByAtlas[kind].insert(name);
            if (!m.atlasOfFrame.emplace(name, kind).second)
                m.duplicateFrames.push_back(name);
        }
    }
    return m;
}

const Manifest& manifest() {
    static const Manifest m = readManifest();
    return m;
}

std::optional<std::pair<int, int>> pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return std::nullopt;
    if (std::memcmp(head + 1, "PNG", 3) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto be = [&](int o) {
        return int((unsigned(head[o]) << 24) | (unsigned(head[o + 1]) << 16) |
                   (unsigned(head[o + 2]) << 8) | unsigned(head[o + 3]));
    };
    return std::make_pair(be(16), be(20));
}

// --- string literals of the game's sources ------------------------------------

// The literals of one C++ source, with adjacent literals joined ("a" "b" is "ab").
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    bool joinNext = false;
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
            continue;
        }
        if (c == '\'') {
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\')
                    ++i;
            joinNext = false;
            continue;
        }
        if (c == '"') {
            std::string lit;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) {
                    ++i;
                    lit += src[i] == 'n' ? '\n' : src[i];
                } else {
                    lit += src[i];
                }
            }
            if (joinNext && !out.empty())
                out.back() += lit;
            else
                out.push_back(lit);
            joinNext = true;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            joinNext = false;
    }
    return out;
}

struct Literal {
    std::string text;
    std::string where; // source file, for the failure message
};

std::vector<Literal> gameLiterals() {
    std::vector<Literal> out;
    for (const char* dir : kGameDirs) {
        fs::path root = repoRoot() / dir;
        std::error_code ec;
        if (!fs::is_directory(root, ec))
            continue; // areas are still being written
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (std::string& lit : stringLiterals(text.str()))
                out.push_back({std::move(lit), fs::relative(entry.path(), repoRoot()).string()});
        }
    }
    return out;
}

// --- frame-name formats ---------------------------------------------------------

// One printf-style name ("%s%02d_%04d.png", or two-stage "Bullet%02d_%%02d.png")
// as a pattern over the pack's names.
struct NamePattern {
    std::regex regex;
    bool hasLanguage = false;  // a "%s" that receives "EN_" or "CN_"
    int lastNumberGroup = 0;   // regex group of the last number, 0 if none
    bool startsAtZero = false; // a "%d" file series such as dialog_frame_%d
};

std::string regexEscape(char c) {
    static const std::string special = R"(\^$.|?*+()[]{})";
    return special.find(c) != std::string::npos ? std::string("\\") + c : std::string(1, c);
}

// Null when the text is not a name pattern (an unknown conversion).
std::optional<NamePattern> toPattern(const std::string& fmt) {
    NamePattern p;
    std::string re = "^";
    int group = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            re += regexEscape(fmt[i]);
            continue;
        }
        // "%%" is a conversion of the second formatting stage.
        size_t j = i + 1;
        while (j < fmt.size() && fmt[j] == '%')
            ++j;
        std::string width;
        bool zero = false;
        if (j < fmt.size() && fmt[j] == '0') {
            zero = true;
            ++j;
        }
        while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
            width += fmt[j++];
        if (j >= fmt.size())
            return std::nullopt;
        char conv = fmt[j];
        if (conv == 's') {
            bool atStart = i == 0 || fmt[i - 1] == '/';
            char next = j + 1 < fmt.size() ? fmt[j + 1] : '\0';
            if (atStart && (std::isupper(static_cast<unsigned char>(next)) || next == '%') &&
                !(next == '%' && j + 2 < fmt.size() && fmt[j + 2] != 's')) {
                re += "(EN_|CN_)";
                p.hasLanguage = true;
            } else {
                re += "([A-Za-z][A-Za-z0-9_]*?)"; // a stem the code passes in
            }
            ++group;
        } else if (conv == 'd' || conv == 'i' || conv == 'u') {
            int w = width.empty() ? 1 : std::stoi(width);
            re += zero ? "(\\d{" + std::to_string(w) + ",})" : "( *\\d+)";
            p.lastNumberGroup = ++group;
            p.startsAtZero = !zero && width.empty();
        } else {
            return std::nullopt;
        }
        i = j;
    }
    p.regex = std::regex(re + "$");
    return p;
}

bool isNameLiteral(const std::string& s, const char* extension) {
    static const std::regex allowed(R"(^[A-Za-z0-9_%./]+$)");
    size_t n = std::strlen(extension);
    return s.size() > n && s.compare(s.size() - n, n, extension) == 0 &&
           std::regex_match(s, allowed);
}

// Formats whose number is a picture number rather than a frame count, so
// their numbering need not start at 1.
const char* const kPictureNumberFormats[] = {
    "NPC_Plane%02d.png", // helicopter bodies: pictures 7 and 8
};

// Why `fmt` does not resolve against `names`, or empty when it does: at least
// one name matches, its numbering starts at 1 (0 for plain "%d" series; the
// game counts from there until the first missing name), and a language field
// has both an English and a Chinese match for each.
std::string checkPattern(const std::string& fmt, const std::set<std::string>& names) {
    std::optional<NamePattern> p = toPattern(fmt);
    if (!p)
        return "";
    const bool pictureNumber =
        std::find(std::begin(kPictureNumberFormats), std::end(kPictureNumberFormats), fmt) !=
        std::end(kPictureNumberFormats);
    std::set<std::string> matches;
    bool firstPresent = p->lastNumberGroup == 0 || pictureNumber;
    std::smatch m;
    for (const std::string& name : names) {
        if (!std::regex_match(name, m, p->regex))
            continue;
        matches.insert(name);
        if (p->lastNumberGroup) {
            int n = std::stoi(m[p->lastNumberGroup].str());
            if (n == 1 || (n == 0 && p->startsAtZero))
                firstPresent = true;
        }
    }
    if (matches.empty())
        return "no name of the pack matches";
    if (!firstPresent)
        return "no series of it starts at 1";
    if (p->hasLanguage) {
        for (const std::string& name : matches) {
            if (name.rfind("EN_", 0) != 0 && name.rfind("CN_", 0) != 0)
                continue;
            std::string twin = (name[0] == 'E' ? "CN_" : "EN_") + name.substr(3);
            if (!names.count(twin))
                return "\"" + name + "\" has no twin \"" + twin + "\" in the other language";
        }
    }
    return "";
}

bool hasAny(const std::string& s, const char* chars) {
    return s.find_first_of(chars) != s.npos;
}

std::set<std::string> allFrames() {
    std::set<std::string> out;
    for (const auto& [name, atlas] : manifest().atlasOfFrame)
        out.insert(name);
    return out;
}

// Consecutive frames fmt % 1, fmt % 2, ... in the pack, as the game counts them.
int seriesLength(const char* fmt, int first = 1) {
    int n = first;
    char name[128];
    for (;; ++n) {
        std::snprintf(name, sizeof name, fmt, n);
        if (!manifest().hasFrame(name))
            break;
    }
    return n - first;
}

class AssetPack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manifest().loaded) << "no manifest.txt in " << kAssetDir;
        ASSERT_FALSE(manifest().framesByAtlas.empty());
    }
};

// --- the pack on its own --------------------------------------------------------

TEST_F(AssetPack, EveryAtlasParsesAndItsFramesLieInsideItsTexture) {
    for (const auto& [atlasPath, names] : manifest().framesByAtlas) {
        SCOPED_TRACE(atlasPath);
        fs::path plist = fs::path(kAssetDir) / atlasPath;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(plist.c_str())) << "not readable XML";
        pugi::xml_node root = doc.child("plist").child("dict");
        ASSERT_TRUE(root);

        // Values of a dict by key.
        auto dictValues = [](pugi::xml_node dict) {
            std::map<std::string, pugi::xml_node> out;
            for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
                out[k.child_value()] = k.next_sibling();
            return out;
        };
        auto top = dictValues(root);
        ASSERT_TRUE(top.count("frames") && top.count("metadata"));
        auto meta = dictValues(top["metadata"]);
        EXPECT_STREQ(meta["format"].child_value(), "2");
        fs::path texture = plist.parent_path() / meta["textureFileName"].child_value();
        auto size = pngSize(texture);
        ASSERT_TRUE(size) << texture << " is not a PNG picture";
        EXPECT_TRUE(manifest().files.count(fs::relative(texture, kAssetDir).string()));

        std::set<std::string> listed;
        for (const auto& [name, rec] : dictValues(top["frames"])) {
            listed.insert(name);
            auto f = dictValues(rec);
            int x, y, w, h, sw, sh, ox, oy;
            ASSERT_EQ(std::sscanf(f["frame"].child_value(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4)
                << name;
            ASSERT_EQ(std::sscanf(f["sourceSize"].child_value(), "{%d,%d}", &sw, &sh), 2) << name;
            ASSERT_EQ(std::sscanf(f["offset"].child_value(), "{%d,%d}", &ox, &oy), 2) << name;
            bool rotated = std::strcmp(f["rotated"].name(), "true") == 0;
            int storedW = rotated ? h : w, storedH = rotated ? w : h;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + storedW <= size->first &&
                        y + storedH <= size->second)
                << name << " lies outside its " << size->first << " x " << size->second
                << " texture";
            // The trimmed picture must sit inside the original it was cut from.
            EXPECT_TRUE(w > 0 && h > 0 && w <= sw && h <= sh) << name;
            EXPECT_LE(std::abs(2 * ox) + w, sw) << name;
            EXPECT_LE(std::abs(2 * oy) + h, sh) << name;
        }
        EXPECT_EQ(listed, names) << "the atlas and the manifest disagree";
    }
}

TEST_F(AssetPack, TheEngineLoadsEveryFrameOfEveryAtlas) {
    eng::FileUtils::get().setResourceRoot(kAssetDir);
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    for (const auto& [atlasPath, names] : manifest().framesByAtlas) {
        SCOPED_TRACE(atlasPath);
        EXPECT_EQ(cache.addFramesFromFile(atlasPath), static_cast<int>(names.size()));
        for (const std::string& name : names) {
            eng::SpriteFrame* frame = cache.getFrame(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_GT(frame->originalSize().width, 0) << name;
        }
    }
}

TEST_F(AssetPack, FrameNamesAreUniqueAndComeInBothLanguages) {
    // One frame cache serves every atlas: a name in two atlases would hide one.
    EXPECT_TRUE(manifest().duplicateFrames.empty())
        << "first duplicate: " << manifest().duplicateFrames.front();
    for (const auto& [name, atlas] : manifest().atlasOfFrame) {
        for (const char* lang : {"EN_", "CN_"}) {
            if (name.rfind(lang, 0) == 0) {
                std::string twin = (lang[0] == 'E' ? "CN_" : "EN_") + name.substr(3);
                EXPECT_TRUE(manifest().hasFrame(twin)) << name << " has no " << twin;
            }
        }
    }
}

TEST_F(AssetPack, TheBattlesPanelsDrawFromTheOneInterfaceAtlasABattleHolds) {
    // A battle holds no menu atlas: its pause and result panels, with the
    // keyboard highlight over their buttons, must come from the battle's own.
    for (const char* name : {"FocusBar.png", "EN_Paused.png", "EN_Continue.png", "EN_BackMain.png",
                             "EN_TouchBack.png", "PauseBG.png"}) {
        auto it = manifest().atlasOfFrame.find(name);
        ASSERT_NE(it, manifest().atlasOfFrame.end()) << name;
        EXPECT_EQ(it->second, "UI/UI_3.plist") << name;
    }
}

TEST_F(AssetPack, PlainFilesExistAndHaveTheirFormats) {
    for (const std::string& file : manifest().files) {
        fs::path path = fs::path(kAssetDir) / file;
        ASSERT_TRUE(fs::is_regular_file(path)) << file;
        std::string ext = path.extension().string();
        if (ext == ".png") {
            EXPECT_TRUE(pngSize(path)) << file << " is not a PNG picture";
        } else if (ext == ".ogg") {
            std::ifstream in(path, std::ios::binary);
            std::string head(64, '\0');
            in.read(head.data(), head.size());
            EXPECT_EQ(head.compare(0, 4, "OggS"), 0) << file;
            EXPECT_NE(head.find("vorbis"), std::string::npos) << file << " is not Vorbis";
        }
    }
}

// The number labels cut these pictures into equal cells from "/" on, one row.
TEST_F(AssetPack, NumberFontsHoldSlashAndDigitsInOneRowOfCells) {
    struct Font {
        const char* path;
        int glyphW, glyphH;
    };
    for (const Font& f : {Font{"font/Number_20.png", 11, 14}, Font{"font/Number_32.png", 15, 19}}) {
        SCOPED_TRACE(f.path);
        ASSERT_TRUE(manifest().files.count(f.path));
        auto size = pngSize(fs::path(kAssetDir) / f.path);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->second, f.glyphH);
        EXPECT_EQ(size->first % f.glyphW, 0);
        EXPECT_GE(size->first / f.glyphW, '9' - '/' + 1);
    }
}

// Series whose length the game's rules depend on (counted from 1 as the game
// does): banking needs the middle frame and three on each side, the landing
// and low clouds use fixed numbers, the badges and hatches fixed ranges.
TEST_F(AssetPack, AnimationSeriesAreLongEnough) {
    struct Series {
        const char* fmt;
        int minimum;
        int first;
    };
    const Series table[] = {
        {"PC_Plane01_%04d.png", 9, 1},  {"PC_Plane02_%04d.png", 9, 1},
        {"PC_Plane03_%04d.png", 9, 1},  {"PC_Plane04_%04d.png", 9, 1},
        {"PC_Plane05_%04d.png", 9, 1},  {"PC_Plane06_%04d.png", 9, 1},
        {"NPC_Plane01_%04d.png", 7, 1}, {"NPC_Plane02_%04d.png", 7, 1},
        {"NPC_Plane03_%04d.png", 7, 1}, {"NPC_Plane04_%04d.png", 7, 1},
        {"NPC_Plane05_%04d.png", 7, 1}, {"NPC_Plane06_%04d.png", 7, 1},
        {"NPC_Plane09_%04d.png", 2, 1}, {"Explode01_%02d.png", 8, 1},
        {"Explode02_%02d.png", 8, 1},   {"Explode03_%02d.png", 8, 1},
        {"Flash01_%02d.png", 2, 1},     {"Cloud_%02d.png", 4, 1},
        {"LevelMap%02d.png", 4, 1},     {"EN_Assess%02d.png", 14, 1},
        {"CN_Assess%02d.png", 14, 1},   {"EN_Mission%02d.png", 8, 1},
        {"CN_Mission%02d.png", 8, 1},   {"EN_Level%02d.png", 8, 1},
        {"CN_Level%02d.png", 8, 1},     {"EN_Plane%02d.png", 6, 1},
        {"CN_Plane%02d.png", 6, 1},     {"NPC_Tank03_%02d.png", 7, 10},
        {"NPC_Tank04_%02d.png", 7, 10}, {"Item_HP_%02d.png", 2, 1},
        {"Bullet05_%02d.png", 2, 1},    {"Bullet09_%02d.png", 2, 1},
    };
    for (const Series& s : table)
        EXPECT_GE(seriesLength(s.fmt, s.first), s.minimum) << s.fmt;
    // The fighter's wingmen take the middle frame, so the count must be odd.
    EXPECT_EQ(seriesLength("PC_Plane01_%04d.png") % 2, 1);
}

TEST_F(AssetPack, DamagedBossPartsHaveTheirIntactTwins) {
    for (const auto& [name, atlas] : manifest().atlasOfFrame) {
        if (name.rfind("Boss", 0) != 0)
            continue;
        for (const char* pair : {"_01.png", "_02.png"}) {
            size_t at = name.size() - 7;
            if (name.size() > 7 && name.compare(at, 7, pair) == 0) {
                std::string twin = name.substr(0, at) + (pair[2] == '1' ? "_02.png" : "_01.png");
                EXPECT_TRUE(manifest().hasFrame(twin)) << name << " has no " << twin;
            }
        }
    }
}

// --- the pack against the game's sources ----------------------------------------

TEST_F(AssetPack, EveryFrameNameOfTheGameIsInThePack) {
    const std::set<std::string> frames = allFrames();
    for (const Literal& lit : gameLiterals()) {
        if (!isNameLiteral(lit.text, ".png"))
            continue;
        // Frame names start with a capital (or a prefix format); other
        // pictures are named by their path in the pack. Anything else, such
        // as a screenshot written to disk, is not ours.
        const char first = lit.text[0];
        const bool isPath = lit.text.find('/') != std::string::npos;
        if (isPath ? first == '/'
                   : !(std::isupper(static_cast<unsigned char>(first)) || first == '%'))
            continue;
        const std::set<std::string>& names = isPath ? manifest().files : frames;
        if (!hasAny(lit.text, "%")) {
            // A name glued to a language prefix at run time counts when both exist.
            bool found = names.count(lit.text) || (!isPath && frames.count("EN_" + lit.text) &&
                                                   frames.count("CN_" + lit.text));
            EXPECT_TRUE(found) << lit.where << ": \"" << lit.text << "\" is not in the pack";
            continue;
        }
        std::string problem = checkPattern(lit.text, names);
        if (!problem.empty() && !isPath)
            if (checkPattern("%s" + lit.text, names).empty())
                problem.clear(); // a format glued to a language prefix
        EXPECT_TRUE(problem.empty()) << lit.where << ": \"" << lit.text << "\": " << problem;
    }
}

TEST_F(AssetPack, EveryAtlasSoundAndFontOfTheGameIsInThePack) {
    for (const Literal& lit : gameLiterals()) {
        if (isNameLiteral(lit.text, ".plist")) {
            EXPECT_TRUE(manifest().framesByAtlas.count(lit.text))
                << lit.where << ": atlas \"" << lit.text << "\" is not in the pack";
        } else if (isNameLiteral(lit.text, ".ogg")) {
            EXPECT_TRUE(manifest().files.count(lit.text))
                << lit.where << ": \"" << lit.text << "\" is not in the pack";
        }
    }
}

// The pattern matching above, on a small pack of its own.
TEST(NamePatterns, ResolveFormatsAsTheGameFillsThem) {
    const std::set<std::string> names = {
        "EN_Assess01.png",     "CN_Assess01.png", "EN_Back.png",        "PC_Plane01_0001.png",
        "PC_Plane01_0002.png", "Bullet05_01.png", "Bullet_01.png",      "NPC_Plane07.png",
        "dialog_frame_0.png",  "LevelMap01.png",  "CN_OnlyChinese.png", "Tank_02.png",
    };
    struct Case {
        const char* fmt;
        bool resolves;
    };
    const Case cases[] = {
        {"%s%s%02d.png", true},         // prefix, stem "Assess", number
        {"%sAssess%02d.png", true},     //
        {"%sBack.png", false},          // English only
        {"%sOnlyChinese.png", false},   // Chinese only
        {"%s%02d_%04d.png", true},      // stem "PC_Plane"
        {"Bullet%02d_%%02d.png", true}, // two formatting stages
        {"%s_%02d.png", true},          // stem "Bullet"
        {"NPC_Plane%02d.png", true},    // a picture number, not a series
        {"dialog_frame_%d.png", true},  // plain "%d" may start at 0
        {"Tank_%02d.png", false},       // starts at 2
        {"Explode01_%02d.png", false},  // absent
        {"Missing_%04d.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkPattern(c.fmt, names).empty(), c.resolves) << c.fmt;
}

TEST(NamePatterns, LiteralsAreReadLikeTheCompilerReadsThem) {
    const std::string src = "// \"Comment.png\"\n"
                            "auto a = \"Item_\" \"HP_01.png\"; char q = '\"';\n"
                            "/* \"Block.png\" */ f(\"Bullet%02d_%%02d.png\", \"x\\\"y\");";
    std::vector<std::string> lits = stringLiterals(src);
    ASSERT_EQ(lits.size(), 3u);
    EXPECT_EQ(lits[0], "Item_HP_01.png");
    EXPECT_EQ(lits[1], "Bullet%02d_%%02d.png");
    EXPECT_EQ(lits[2], "x\"y");
}

} // namespace
