#include "app/AssetPack.h"

#include "engine/picture.h"
#include "engine/sprite.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* MANIFEST = "manifest.txt";
/// Files named in the message; the rest are counted.
constexpr size_t NAMED_FILES = 5;
/// Threads that check files at once: the largest picture takes a quarter of
/// the whole pack's decoding time, so more would wait for it.
constexpr unsigned MAX_CHECKERS = 4;

bool endsWith(const std::string& name, const char* end) {
    const std::string tail = end;
    return name.size() > tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

/// What the manifest lists: "file<TAB>path" lines name the pack's files,
/// "atlas<TAB>frame" lines the frames each atlas holds.
struct MANIFEST_DATA {
    std::vector<std::string> vFiles;
    std::map<std::string, std::vector<std::string>> framesByAtlas;
};

MANIFEST_DATA readManifest(std::istream& in) {
    MANIFEST_DATA manifest;
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string kind = line.substr(0, tab), name = line.substr(tab + 1);
        if (kind == "file")
            manifest.vFiles.push_back(name);
        else
            manifest.framesByAtlas[kind].push_back(name);
    }
    return manifest;
}

/// What is wrong with an atlas: it must read as one, and hold every frame
/// the manifest lists for it.
std::string atlasProblem(const fs::path& file, const std::vector<std::string>& listed) {
    const eng::AtlasListing atlas = eng::listAtlas(file.string());
    if (!atlas.problem.empty())
        return atlas.problem;
    const std::set<std::string> held(atlas.frames.begin(), atlas.frames.end());
    std::vector<std::string> lacking;
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(lacking),
                 [&](const std::string& frame) { return held.count(frame) == 0; });
    if (lacking.empty())
        return "";
    std::string problem = "lacks the frame " + lacking.front();
    if (lacking.size() > 1)
        problem += " and " + std::to_string(lacking.size() - 1) + " more";
    return problem;
}

/// What is wrong with one listed file, or empty. Pictures are decoded whole
/// and atlases read: a file cut short or damaged inside is found here rather
/// than in the middle of a battle.
/// Whether `file` starts as a PNG picture does.
bool hasPngSignature(const fs::path& file) {
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[sizeof SIGNATURE] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in.gcount() == sizeof head && std::equal(head, head + sizeof head, SIGNATURE);
}

std::string fileProblem(const fs::path& dir, const std::string& name, const MANIFEST_DATA& manifest,
                        PACK_CHECK check) {
    const fs::path file = dir / name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return "missing";
    if (fs::file_size(file, ec) == 0 || ec)
        return "empty";
    std::string problem;
    if (endsWith(name, ".png") && check == PACK_CHECK::PICTURE_SIGNATURES)
        return hasPngSignature(file) ? "" : "is damaged: no PNG picture";
    if (endsWith(name, ".png"))
        return eng::decodesWhole(file.string(), problem) ? "" : problem;
    if (endsWith(name, ".plist")) {
        auto frames = manifest.framesByAtlas.find(name);
        return atlasProblem(file, frames == manifest.framesByAtlas.end()
                                      ? std::vector<std::string>()
                                      : frames->second);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "cannot be read";
    return "";
}

} // namespace

std::string findAssetPackProblem(const std::string& dir, PACK_CHECK check) {
    const std::string pack = "the asset pack " + dir;
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return pack + " is missing (no such folder)";
    if (!fs::is_directory(dir, ec))
        return pack + " is not a folder";
    std::ifstream in(fs::path(dir) / MANIFEST);
    if (!in)
        return pack + " has no " + MANIFEST + ": it is no asset pack of this game";
    const MANIFEST_DATA manifest = readManifest(in);
    if (manifest.vFiles.empty())
        return pack + ": its " + MANIFEST + " lists no files";

    // Decoding the pictures is nearly all of the check's time: the files are
    // checked side by side, each worker taking the next one on the list.
    const std::vector<std::string>& files = manifest.vFiles;
    std::vector<std::string> found(files.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++)
            found[i] = fileProblem(dir, files[i], manifest, check);
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::thread::hardware_concurrency();
    for (unsigned n = 1; n < std::min(cores, MAX_CHECKERS); ++n) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer workers: the list is still checked whole
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();

    std::vector<std::string> problems;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!found[i].empty())
            problems.push_back(files[i] + " (" + found[i] + ")");
    }
    if (problems.empty())
        return "";
    std::ostringstream out;
    out << pack << " is incomplete: " << problems.size() << " of its " << manifest.vFiles.size()
        << " files are missing or unusable: ";
    for (size_t i = 0; i < problems.size() && i < NAMED_FILES; ++i)
        out << (i ? ", " : "") << problems[i];
    if (problems.size() > NAMED_FILES)
        out << " and " << problems.size() - NAMED_FILES << " more";
    return out.str();
}
