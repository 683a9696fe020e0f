#pragma once
// The key-value settings store: booleans, integers, floats and strings by key.
//
// Kept as a JSON object in one file. A flush writes a temporary file beside
// it, syncs it to disk and renames it over the old one, so a crash at any
// moment leaves either the old or the new content. A file that cannot be
// read as a settings object is moved aside (".corrupt" suffix) with a log
// line and the store starts empty; it is never overwritten unread. A number
// that does not fit a float is left out when the file is read, with a line
// naming its key.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace eng {

class Settings {
public:
    /// A store backed by `path`; an empty path keeps everything in memory.
    explicit Settings(std::string path = "");
    /// The default file: $XDG_DATA_HOME (or ~/.local/share) /korvanta/settings.json.
    static std::string defaultPath();

    /// A missing key (or one holding another type) reads as `fallback`.
    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    /// An int (exactly) or float value, for a reader that checks the range
    /// itself; none when the key is missing or holds another type.
    std::optional<double> getNumber(const std::string& key) const;
    bool hasKey(const std::string& key) const { return m_values.count(key) != 0; }

    void setBool(const std::string& key, bool v) { m_values[key] = v; }
    void setInt(const std::string& key, int v) { m_values[key] = v; }
    void setFloat(const std::string& key, float v) { m_values[key] = v; }
    void setString(const std::string& key, const std::string& v) { m_values[key] = v; }

    /// Writes the store to its file (atomically). False, with a log line, when
    /// it could not be written; the old file then stays as it was. A float
    /// that is not finite is left out, with a line naming its key.
    bool flush();
    const std::string& path() const { return m_path; }
    /// Where a damaged file was moved, or empty.
    const std::string& quarantinedPath() const { return m_quarantined; }
    /// Called after every flush that wrote the file (a platform whose files
    /// live in memory copies them to lasting storage here).
    void setFlushHook(std::function<void()> hook) { m_flushHook = std::move(hook); }

private:
    using Value = std::variant<bool, int, float, std::string>;
    void load();
    std::string m_path;
    std::string m_quarantined;
    std::unordered_map<std::string, Value> m_values;
    std::function<void()> m_flushHook;
};

} // namespace eng
