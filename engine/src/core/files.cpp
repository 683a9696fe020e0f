/*
 * Turns the game's relative paths into places under the resource root, reads files from there, and
 * provides a directory for saved data. Lookups and reads go through fullPath(), while
 * isInResourceRoot() expects a path that is already full. Failures come back as false or a log
 * line.
 */
#include "engine/files.h"

#include "core/user_dirs.h"
#include "engine/log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

void FileUtils::setResourceRoot(const std::string& dir) {
    // An empty root would make fullPath() build paths from "/".
    m_root = dir.empty() ? "." : dir;
}

std::string FileUtils::fullPath(const std::string& path) const {
    if (path.empty() || path[0] == '/')
        return path;
    return withTrailingSlash(m_root) + path;
}

bool FileUtils::exists(const std::string& path) const {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(fullPath(path), ec);
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    std::ifstream in(fullPath(path), std::ios::binary);
    if (!in)
        return false;
    // Read into a buffer first, so out keeps its old content on failure. An empty file succeeds
    // with an empty string.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return false;
    out = std::move(buffer).str();
    return true;
}

std::string FileUtils::getWritablePath() {
    if (m_writable.empty())
        m_writable = withTrailingSlash(userDataHome() + "/korvanta");
    std::error_code ec;
    // Checked on each call, so a directory deleted meanwhile is made again. The path is returned
    // even if that fails.
    if (!std::filesystem::is_directory(m_writable, ec)) {
        std::filesystem::create_directories(m_writable, ec);
        if (ec)
            log("files: cannot create the writable directory %s: %s", m_writable.c_str(),
                ec.message().c_str());
    }
    return m_writable;
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writable = dir.empty() ? std::string() : withTrailingSlash(dir);
}

bool FileUtils::isInResourceRoot(const std::string& fullPath) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolves ".." and symbolic links before comparing: with root "/pack", "/pack/../x.png"
    // becomes "/x.png" and is outside.
    const fs::path root = fs::weakly_canonical(fs::absolute(m_root, ec), ec);
    if (ec)
        return false;
    const fs::path file = fs::weakly_canonical(fs::absolute(fullPath, ec), ec);
    if (ec)
        return false;
    // Component by component: "/pack-old/x.png" is not inside "/pack".
    auto r = root.begin(), f = file.begin();
    for (; r != root.end() && !r->empty(); ++r, ++f)
        if (f == file.end() || *r != *f)
            return false;
    // The root itself does not count as inside.
    return f != file.end();
}

} // namespace eng
