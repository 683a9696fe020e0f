// The picture and sound decoders' own code, compiled once.

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

// Without STB_VORBIS_HEADER_ONLY this brings the decoder itself.
#include <stb/stb_vorbis.h>
