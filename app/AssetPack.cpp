/*
 * Tests a folder and its manifest first and returns at once if either fails; then it tests each
 * listed file on its own and collects the problems, so that one message can cover the whole pack.
 * An empty string means success at both levels, for a single file as for the pack. Nothing is kept
 * between calls.
 */
#include "app/AssetPack.h"

#include "engine/picture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* MANIFEST = "manifest.txt";
/// Files named in the message; the rest are counted.
constexpr size_t NAMED_FILES = 5;

bool isPicture(const std::string& name) {
    // The length test keeps `size() - 4` from wrapping on short names. The match is
    // case-sensitive: "a.PNG" gets the plain file checks but no PNG check.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

/// What is wrong with one listed file, or empty.
std::string fileProblem(const fs::path& dir, const std::string& name) {
    const fs::path file = dir / name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return "missing";
    // On failure file_size returns the largest value, not 0, so `ec` has to be looked at as well,
    // after the call.
    if (fs::file_size(file, ec) == 0 || ec)
        return "empty";
    std::string problem;
    if (isPicture(name) && !eng::readPngSize(file.string(), problem))
        return problem;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "cannot be read";
    return "";
}

} // namespace

std::string findAssetPackProblem(const std::string& dir) {
    const std::string pack = "the asset pack " + dir;
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return pack + " is missing (no such folder)";
    if (!fs::is_directory(dir, ec))
        return pack + " is not a folder";
    std::ifstream manifest(fs::path(dir) / MANIFEST);
    if (!manifest)
        return pack + " has no " + MANIFEST + ": it is no asset pack of this game";

    // "file<TAB>path" lines list the pack's files; other lines describe frames.
    std::vector<std::string> problems;
    size_t listed = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.rfind("file\t", 0) != 0)
            continue;
        // Drops the five characters of "file" and the tab: "file\tui/a.png" leaves "ui/a.png",
        // which is taken relative to the pack folder.
        const std::string name = line.substr(5);
        ++listed;
        const std::string problem = fileProblem(dir, name);
        if (!problem.empty())
            problems.push_back(name + " (" + problem + ")");
    }
    if (listed == 0)
        return pack + ": its " + MANIFEST + " lists no files";
    if (problems.empty())
        return "";
    std::ostringstream out;
    out << pack << " is incomplete: " << problems.size() << " of its " << listed
        << " files are missing or unusable: ";
    // With seven problems this names five and the line ends in " and 2 more".
    for (size_t i = 0; i < problems.size() && i < NAMED_FILES; ++i)
        out << (i ? ", " : "") << problems[i];
    if (problems.size() > NAMED_FILES)
        out << " and " << problems.size() - NAMED_FILES << " more";
    return out.str();
}
