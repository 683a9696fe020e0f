/*
 * Trims and checks a player's name, and turns a file's bytes into the hash text that identifies
 * it.
 */
#include "board/Submission.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace board {

std::optional<std::string> checkedName(const std::string& raw) {
    const size_t first = raw.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    // Inner spaces stay: for "  ace 7 " the first letter is at 2 and the last at 6, so 5
    // characters are kept, "ace 7".
    const std::string name = raw.substr(first, raw.find_last_not_of(' ') - first + 1);
    if (name.size() > MAX_NAME_LENGTH)
        return std::nullopt;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_';
        if (!allowed)
            return std::nullopt;
    }
    return name;
}

std::string sha256Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 is not available");
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0xA7 gives "a7" and the 32-byte digest gives 64 characters.
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}

} // namespace board
