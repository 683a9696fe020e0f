// The browser's check of a whole PNG file, with stb: the decoder its picture
// loader uses. stb reads no chunk checksums, so a picture passes when all its
// pixels decode.

#include "engine/picture.h"

#include <stb/stb_image.h>

namespace eng {

bool decodesWhole(const std::string& fullPath, std::string& problem) {
    if (!readPngSize(fullPath, problem))
        return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(fullPath.c_str(), &w, &h, &channels, 0);
    if (!pixels) {
        problem = std::string("is damaged: ") + stbi_failure_reason();
        return false;
    }
    stbi_image_free(pixels);
    return true;
}

} // namespace eng
