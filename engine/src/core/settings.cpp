/*
 * Keeps typed settings in memory and stores them as one flat JSON object. Construction clears
 * leftovers of interrupted saves and loads the file; the getters then read the map and return the
 * caller's fallback when a key is missing or holds an unsuitable type. Saving writes the whole map
 * to a temporary file and renames it over the old one. A file that cannot be used is moved aside,
 * and if even that fails the path is cleared, which turns the store into a memory-only one.
 */
#include "engine/settings.h"

#include "core/user_dirs.h"
#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A float read where an int is asked counts only when it holds a whole number
// that fits (a file edited by hand may write 3 as 3.0); 2.5 is another type.
bool wholeInt(float f, int& out) {
    // The range test comes before the cast because converting a float that does not fit is
    // undefined. 2147483648 is 2^31, one more than the largest int, so it is refused, while -2^31
    // itself still fits.
    if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f || std::trunc(f) != f)
        return false;
    out = static_cast<int>(f);
    return true;
}

std::string errnoText() {
    return std::strerror(errno);
}

// One write may take only part of the data, so this goes on until nothing is left. After a false
// return errno still holds the cause.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename durable: the directory entry itself must reach the disk.
bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// "<path>.corrupt", or "<path>.corrupt.N" with the first N not taken, so an
// older damaged copy is never replaced.
std::string quarantineTarget(const std::string& path) {
    // With settings.json.corrupt and settings.json.corrupt.1 taken, the loop ends at
    // settings.json.corrupt.2.
    std::error_code ec;
    std::string target = path + ".corrupt";
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".corrupt." + std::to_string(n);
    return target;
}

// The name mkstemp gives a save's temporary file: "<file>.tmp." and six
// letters or digits.
bool isTemporaryOf(const std::string& name, const std::string& file) {
    // For settings.json, "settings.json.tmp.a1B2c3" matches, but "settings.json.tmp.backup1" has
    // seven characters at the end and is left alone.
    const std::string prefix = file + ".tmp.";
    constexpr size_t kSuffix = 6;
    if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The character is taken as unsigned because isalnum is undefined for negative values, which
    // bytes of a UTF-8 name can have.
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A save killed between creating its temporary file and the rename leaves the
// file behind; nothing else ever reads it.
void removeStaleTemporaries(const std::string& path) {
    const fs::path target(path);
    // A bare file name has no parent path, and an empty path cannot be listed, so the current
    // directory stands in.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string file = target.filename().string();
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Separate from ec, so a file that cannot be checked or removed does not end the loop.
        std::error_code typeEc;
        if (isTemporaryOf(name, file) && it->is_regular_file(typeEc) &&
            fs::remove(it->path(), typeEc))
            ++removed;
    }
    if (removed > 0)
        log("settings: removed %d temporary file(s) of an interrupted save beside %s", removed,
            path.c_str());
}

} // namespace

Settings::Settings(std::string path) : m_path(std::move(path)) {
    if (m_path.empty())
        return;
    removeStaleTemporaries(m_path);
    load();
}

// Only worked out here; the directories are made by the first flush.
std::string Settings::defaultPath() {
    return userDataHome() + "/korvanta/settings.json";
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    if (const bool* b = std::get_if<bool>(&it->second))
        return *b;
    return fallback;
}

// A stored 3.0 gives 3, while a stored 2.5 gives the fallback.
int Settings::getInt(const std::string& key, int fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    if (const int* i = std::get_if<int>(&it->second))
        return *i;
    int whole = 0;
    if (const float* f = std::get_if<float>(&it->second); f && wholeInt(*f, whole))
        return whole;
    return fallback;
}

// The loader stores a number written as 2 as an int, so ints are accepted here too. Above 2^24 the
// conversion may round: 16777217 becomes 16777216.
float Settings::getFloat(const std::string& key, float fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    if (const float* f = std::get_if<float>(&it->second))
        return *f;
    if (const int* i = std::get_if<int>(&it->second))
        return static_cast<float>(*i);
    return fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    if (const std::string* s = std::get_if<std::string>(&it->second))
        return *s;
    return fallback;
}

// A double holds any int or float exactly, and the empty result tells a missing number from a
// stored zero.
std::optional<double> Settings::getNumber(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    if (const int* i = std::get_if<int>(&it->second))
        return *i;
    if (const float* f = std::get_if<float>(&it->second))
        return *f;
    return std::nullopt;
}

void Settings::load() {
    std::error_code ec;
    if (!fs::exists(m_path, ec))
        return; // first start: nothing saved yet

    std::string problem;
    std::string text;
    // Opening a pipe or a device would wait for ever or read garbage.
    const fs::file_status status = fs::status(m_path, ec);
    // The status is that of a symbolic link's target, so a link to a regular file is accepted.
    if (fs::is_directory(status))
        problem = "is a directory, not a file";
    else if (!fs::is_regular_file(status))
        problem = "is not a regular file";
    else {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream buffer;
        if (in)
            buffer << in.rdbuf();
        // An empty file sets a failure flag on buffer but not on in, so it passes this test and is
        // reported below as empty.
        if (!in || in.bad())
            problem = "cannot be read";
        else
            text = std::move(buffer).str();
    }
    json doc;
    if (problem.empty()) {
        // The false turns exceptions off: a syntax error comes back as a discarded value.
        doc = json::parse(text, nullptr, false);
        if (doc.is_discarded())
            problem = text.empty() ? "is empty" : "is not valid JSON (damaged or cut short)";
        else if (!doc.is_object())
            problem = "does not hold a settings object";
    }

    if (!problem.empty()) {
        // Renaming keeps the damaged data for recovery and frees the path for the next save.
        std::string target = quarantineTarget(m_path);
        fs::rename(m_path, target, ec);
        if (ec) {
            // Still never overwrite what could not be read: keep this run in memory.
            log("settings: WARNING: %s %s and could not be moved aside (%s); using defaults, "
                "changes will not be saved",
                m_path.c_str(), problem.c_str(), ec.message().c_str());
            m_path.clear();
            return;
        }
        m_quarantined = target;
        log("settings: WARNING: %s %s; moved it to %s and started with defaults", m_path.c_str(),
            problem.c_str(), target.c_str());
        return;
    }

    // Values are judged one by one, so a bad one does not cost the others. A skipped key is not in
    // the map and so drops out of the file at the next save, unless it is set again.
    for (const auto& [key, value] : doc.items()) {
        if (value.is_boolean()) {
            m_values[key] = value.get<bool>();
        } else if (value.is_number_integer()) {
            // Without the cap an unsigned value above LLONG_MAX would wrap: 18446744073709551615
            // would become -1 and pass the range test.
            long long n = value.is_number_unsigned()
                              ? static_cast<long long>(std::min<unsigned long long>(
                                    value.get<unsigned long long>(), LLONG_MAX))
                              : value.get<long long>();
            if (n < INT_MIN || n > INT_MAX) {
                log("settings: ignoring %s: integer %lld out of range", key.c_str(), n);
                continue;
            }
            m_values[key] = static_cast<int>(n);
        } else if (value.is_number_float()) {
            const double d = value.get<double>();
            // Tested before narrowing, since a value such as 1e39 fits a double but not a float.
            if (!(std::fabs(d) <= FLT_MAX)) {
                log("settings: ignoring %s: number %g is too large", key.c_str(), d);
                continue;
            }
            m_values[key] = static_cast<float>(d);
        } else if (value.is_string()) {
            m_values[key] = value.get<std::string>();
        } else {
            log("settings: ignoring %s: not a boolean, number or string", key.c_str());
        }
    }
}

// True means the new file is in place, even if syncing its directory failed, which is only logged.
// On false the previous file is untouched. The hook runs only after a real save.
bool Settings::flush() {
    if (m_path.empty())
        return true; // an in-memory store has nowhere to go

    json doc = json::object();
    for (const auto& entry : m_values) {
        const std::string& key = entry.first;
        if (const float* f = std::get_if<float>(&entry.second); f && !std::isfinite(*f)) {
            // JSON has no such number: it would come back as null.
            log("settings: not saving %s: %g is not a finite number", key.c_str(), *f);
            continue;
        }
        // The held type decides the JSON type, so a float 3 is written as 3.0 and loads as a float
        // again.
        std::visit([&doc, &key](const auto& v) { doc[key] = v; }, entry.second);
    }
    // Strings set by the game are UTF-8; a stray invalid byte is replaced rather
    // than failing the whole save.
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    fs::path target(m_path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::error_code ec;
    // The result is not tested here: without the directory, mkstemp fails and that is logged.
    fs::create_directories(dir, ec);

    // The temporary file sits beside the target because rename cannot cross file systems. mkstemp
    // replaces the six X in place, so temp then holds the real name.
    std::string temp = m_path + ".tmp.XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log("settings: cannot save %s: cannot create a temporary file: %s", m_path.c_str(),
            errnoText().c_str());
        return false;
    }
    ::fchmod(fd, 0644);
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // incomplete content.
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Copied at once, because close may change errno.
    std::string writeError = written ? "" : errnoText();
    // Closing can report a delayed write error, so it counts as a failed save; an earlier error
    // keeps its own message.
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errnoText();
    }
    // The rename is tried only after a complete write, so if written is still true inside, the
    // rename failed and errno is its own.
    if (!written || ::rename(temp.c_str(), m_path.c_str()) != 0) {
        if (written)
            writeError = errnoText();
        ::unlink(temp.c_str());
        log("settings: cannot save %s: %s", m_path.c_str(), writeError.c_str());
        return false;
    }
    if (!syncDirectory(dir))
        log("settings: saved %s but could not sync its directory: %s", m_path.c_str(),
            errnoText().c_str());
    if (m_flushHook)
        m_flushHook();
    return true;
}

} // namespace eng
