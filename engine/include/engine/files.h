#pragma once
// Where files live: the read-only resource root and the writable directory.

#include <string>

namespace eng {

class FileUtils {
public:
    static FileUtils& get();
    /// Directory that relative resource paths ("UI/UI.plist") are read from.
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return m_root; }
    /// Absolute paths are kept; relative ones are joined to the resource root.
    std::string fullPath(const std::string& path) const;
    bool exists(const std::string& path) const;
    /// Reads a whole file; false when it cannot be read.
    bool readFile(const std::string& path, std::string& out) const;

    /// The app's writable directory, ending in '/': $XDG_DATA_HOME (or
    /// ~/.local/share) /korvanta/, created on first use.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);
    /// True when `fullPath` lies inside the resource root once links and ".."
    /// are resolved: a file of the asset pack, not one from elsewhere.
    bool isInResourceRoot(const std::string& fullPath) const;

private:
    std::string m_root = ".";
    std::string m_writable;
};

} // namespace eng
