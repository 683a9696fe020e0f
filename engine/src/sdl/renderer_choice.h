#pragma once
// Which SDL renderer draws the window. A GPU draws with the accelerated
// (OpenGL) renderer; where the only OpenGL is a software rasteriser, SDL's
// own software renderer costs less CPU and far less memory (no shader
// compiler loaded). KORVANTA_RENDERER=software or =accelerated overrides.

#include <optional>

namespace eng::sdl {

enum class RendererKind { Accelerated, Software };

/// What the KORVANTA_RENDERER value asks for; nothing when it is unset or
/// empty, and nothing (with one log line) when it names neither kind.
std::optional<RendererKind> rendererOverride(const char* value);
/// Whether an OpenGL renderer string (GL_RENDERER) names a software
/// rasteriser rather than a GPU.
bool isSoftwareGl(const char* glRenderer);
/// Whether this process may open a GPU's render node; without one any
/// OpenGL it gets is a software rasteriser.
bool hasRenderNode();

} // namespace eng::sdl
