/*
 * Three independent checks for picking a renderer: the user's override, whether an OpenGL renderer
 * string names a CPU rasteriser, and whether a GPU device node can be opened.
 */
#include "sdl/renderer_choice.h"

#include "engine/log.h"

#include <SDL2/SDL_stdinc.h>

#include <filesystem>
#include <string>
#if defined(__linux__)
#include <unistd.h>
#endif

namespace eng::sdl {

std::optional<RendererKind> rendererOverride(const char* value) {
    if (!value || !*value)
        return std::nullopt;
    if (SDL_strcasecmp(value, "software") == 0)
        return RendererKind::Software;
    if (SDL_strcasecmp(value, "accelerated") == 0)
        return RendererKind::Accelerated;
    log("desktop: KORVANTA_RENDERER=%s is neither software nor accelerated; choosing by the GPU",
        value);
    return std::nullopt;
}

bool isSoftwareGl(const char* glRenderer) {
    if (!glRenderer)
        return false;
    // Mesa's rasterisers on the CPU: llvmpipe, softpipe and the old swrast
    // ("Software Rasterizer").
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        const size_t length = SDL_strlen(name);
        // Tries the name at each position, ignoring case: "Mesa llvmpipe" matches at offset 5. The
        // comparison stops at the string's end, so a short tail is not overrun.
        for (const char* at = glRenderer; *at; ++at) {
            if (SDL_strncasecmp(at, name, length) == 0)
                return true;
        }
    }
    return false;
}

bool hasRenderNode() {
#if defined(__linux__)
    std::error_code error;
    // With the error code given, a missing directory yields an empty loop instead of an exception,
    // and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        // Accepts names such as renderD128 but not card0, and needs both read and write
        // permission.
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
#else
    return true; // elsewhere the OpenGL renderer string alone tells
#endif
}

} // namespace eng::sdl
