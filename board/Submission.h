#pragma once
// What a submission must be before the board stores it.

#include <cstddef>
#include <optional>
#include <string>

namespace board {

/// A replay file is at most this big; larger bodies are refused unread.
constexpr size_t MAX_REPLAY_BYTES = 64 * 1024;
/// A player's name: 1 to 24 characters after trimming.
constexpr size_t MAX_NAME_LENGTH = 24;

/// The name trimmed of spaces at both ends, or nothing when it is empty,
/// too long or holds anything but ASCII letters, digits, space, '-' and '_'.
std::optional<std::string> checkedName(const std::string& raw);

/// The SHA-256 of `data` in lower-case hexadecimal: two equal files are one battle.
std::string sha256Hex(const std::string& data);

} // namespace board
