#pragma once
// What the core hands a renderer: textured, coloured quads in design space,
// in draw order. Backends batch consecutive quads of the same texture.

#include "engine/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// A loaded picture. The core only needs its size; backends keep their own
/// handle (an SDL texture, or nothing when headless).
class Texture {
public:
    Texture(std::string path, int width, int height)
        : m_path(std::move(path)), m_width(width), m_height(height) {}
    const std::string& path() const { return m_path; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void* backendHandle() const { return m_handle; }
    void setBackendHandle(void* h) { m_handle = h; }
    /// What draws from this picture (sprite frames, number labels) counts
    /// itself here; the texture cache frees the pictures nothing uses.
    void addUser() { ++m_users; }
    void removeUser() { --m_users; }
    int users() const { return m_users; }

private:
    std::string m_path;
    int m_width, m_height;
    void* m_handle = nullptr;
    int m_users = 0;
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

/// Corners in the order lower-left, lower-right, upper-right, upper-left.
/// Texture coordinates are normalised, origin at the texture's top left.
struct Quad {
    const Texture* texture = nullptr;
    Vec2 pos[4];
    Vec2 uv[4];
    Color4 color;
};

/// The frame's quads, reused from frame to frame so drawing allocates nothing
/// once it has grown to the busiest frame.
class RenderQueue {
public:
    void clear() { m_quads.clear(); }
    void push(const Quad& q) { m_quads.push_back(q); }
    const std::vector<Quad>& quads() const { return m_quads; }

private:
    std::vector<Quad> m_quads;
};

/// Implemented by each backend.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Makes a backend texture for a picture file. Returns null (after one log
    /// line) when the file is missing or unreadable.
    virtual Texture* loadTexture(const std::string& fullPath) = 0;
    virtual void destroyTexture(Texture* texture) = 0;
    /// Draws one frame: clears, draws the quads (design space, scaled with the
    /// show-all policy) and presents.
    virtual void render(const RenderQueue& queue) = 0;

    /// The largest width and height of a texture, in pixels: every renderer
    /// we run on makes textures this large.
    static constexpr int kDefaultMaxTextureSize = 8192;
    /// The largest width and height of a texture this renderer makes, in
    /// pixels; a pack picture beyond it is refused before it is decoded.
    virtual int maxTextureSize() const { return kDefaultMaxTextureSize; }
};

} // namespace eng
