/*
 * Picks the per-user data directory from the environment and asks the password database only when
 * HOME is unset or empty.
 */
#include "core/user_dirs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace eng {

std::string userDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        // Null when the user has no entry.
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] == '\0')
        return ".";
    return std::string(home) + "/.local/share";
}

} // namespace eng
