#pragma once
// The recommendation lists that the app's Java side leaves in the settings
// store. They come from outside the game, so every name is checked before it
// can reach a file path or a store link, and a damaged list gives fewer
// entries (one log line), never a crash.

#include <cstddef>
#include <string>
#include <vector>

namespace RecommendList {

/// Longer lists are refused whole: a sane list of a few dozen apps is far
/// below this, and the cap bounds the work of splitting an unexpected blob.
inline constexpr size_t MAX_LIST_LENGTH = 16384;
/// Longest package id or picture file name accepted.
inline constexpr size_t MAX_NAME_LENGTH = 128;
/// Weights are percentages of a draw from 0 to 100; a larger one reaches
/// every draw, so it is held at this value.
inline constexpr int MAX_WEIGHT = 100;

/// An app of the exit dialog's list ("package-weight-picture").
struct EXIT_ENTRY {
    std::string strPackage;
    int nWeight = 0;
    std::string strPicture;
};

/// An app of the icon strip's list ("package-icon").
struct ICON_ENTRY {
    std::string strPackage;
    std::string strIcon;
};

/// Letters, digits, "_" and "." in dot-separated parts that each start with a
/// letter: nothing that could leave the "market://details?id=" link.
bool isSafePackageId(const std::string& id);
/// Letters, digits, "_" and ".", not starting with ".": a plain name inside
/// the writable directory (no separators, no "..", no hidden files).
bool isSafeFileName(const std::string& name);
/// The writable directory followed by `name`, or empty when the name is not
/// safe. The only way the recommendation layers make a picture path.
std::string picturePath(const std::string& name);

/// Every well-formed entry of an "exit_key" list, in order. Pieces with a
/// missing or extra field, a weight that is not a whole number, or an unsafe
/// name are passed over; one log line counts them.
std::vector<EXIT_ENTRY> parseExitList(const std::string& text);
/// Every well-formed entry of an "icon_key" list before its last ";", in
/// order (the piece after the last separator never becomes an icon).
std::vector<ICON_ENTRY> parseIconList(const std::string& text);

/// The first entry whose running sum of weights reaches `draw`, or -1 when
/// the sum never does.
int chooseByWeight(const std::vector<EXIT_ENTRY>& entries, int draw);

} // namespace RecommendList
