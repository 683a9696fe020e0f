#pragma once
// Where the per-user data of the game lives, shared by the writable
// directory and the settings file.

#include <string>

namespace eng {

/// $XDG_DATA_HOME when it is an absolute path (relative values are ignored),
/// otherwise ~/.local/share; "." when no home directory is known. No slash at
/// the end; nothing is created.
std::string userDataHome();

} // namespace eng
