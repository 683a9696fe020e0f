// The picture and sound decoders' own code, compiled once, and the deflate
// of stb's picture writer (the game packs its replays with it).

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

// Without STB_VORBIS_HEADER_ONLY this brings the decoder itself.
#include <stb/stb_vorbis.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
