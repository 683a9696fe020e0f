#pragma once
// What a picture file says about itself before a single pixel is decoded, and
// how large a picture may be. A file of a few kilobytes can claim a picture of
// gigabytes: the size in its header decides whether it is decoded at all.

#include <optional>
#include <string>

namespace eng {

struct PictureSize {
    int width = 0; ///< pixels
    int height = 0;
};

/// The size a PNG file declares in its header chunk, read without decoding.
/// None, with the reason in `problem`, when the file cannot be opened, is no
/// PNG picture or declares a size of zero or beyond 2^31 - 1.
std::optional<PictureSize> readPngSize(const std::string& fullPath, std::string& problem);

/// Whether the PNG file decodes whole: every row of its compressed stream
/// and, where the platform's decoder reads them, every chunk's checksum up to
/// the end chunk. False, with the reason in `problem`, for a file that is cut
/// short or damaged anywhere. No picture is kept: on the desktop one row is
/// held at a time (about 0.2 s for the 18 million pixels of the game's pack).
bool decodesWhole(const std::string& fullPath, std::string& problem);

/// The largest width and height (pixels) of a picture from outside the asset
/// pack, such as the app icons and exit-dialog pictures the writable directory
/// receives: far more than the 480 x 800 layout can show.
constexpr int kOutsidePackPictureLimit = 1024;

} // namespace eng
