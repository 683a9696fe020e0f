#include "web/webgl_renderer.h"

#include "core/show_all.h"
#include "engine/director.h"
#include "engine/log.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace eng::web {

namespace {

// Quads per draw call: 16-bit indices reach 65536 vertices.
constexpr size_t kMaxQuadsPerCall = 65536 / 4;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2 };

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("webgl: a shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("webgl: the drawing program does not link");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// What stands for GL texture `id` in the opacity masks.
const void* maskKey(GLuint id) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(id));
}

// Whether corners 0-1-2-3 form a rectangle along the pixel axes, turned or
// not (a quarter turn in floating point leaves them a hair off).
bool isUpright(const PixelPoint v[4]) {
    constexpr float kHair = 0.01f;
    auto same = [](float p, float q) {
        return std::abs(p - q) < kHair;
    };
    return (same(v[0].y, v[1].y) && same(v[1].x, v[2].x) && same(v[2].y, v[3].y) &&
            same(v[3].x, v[0].x)) ||
           (same(v[0].x, v[1].x) && same(v[1].y, v[2].y) && same(v[2].x, v[3].x) &&
            same(v[3].y, v[0].y));
}

// The pixels an upright quad surely paints: those whose centres lie inside
// it by more than a hair, as the rasteriser fills pixels by their centres.
PixelRect centresInside(const PixelPoint v[4]) {
    const PixelBounds b = boundsOf(v);
    constexpr float kHair = 0.01f;
    const int x0 = static_cast<int>(std::ceil(b.minX - 0.5f + kHair));
    const int y0 = static_cast<int>(std::ceil(b.minY - 0.5f + kHair));
    const int x1 = static_cast<int>(std::ceil(b.maxX - 0.5f - kHair));
    const int y1 = static_cast<int>(std::ceil(b.maxY - 0.5f - kHair));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// `from` moved `by` towards `to`, but never past it (a region under a texel wide).
float towards(float from, float to, float by) {
    if (from < to)
        return std::min(from + by, to);
    return std::max(from - by, to);
}

} // namespace

WebGlRenderer::WebGlRenderer() : m_program(linkProgram()) {
    if (!m_program)
        return;
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    m_samplerUniform = glGetUniformLocation(m_program, "u_texture");
}

WebGlRenderer::~WebGlRenderer() {
    if (Director::get().renderer() == this)
        Director::get().setRenderer(nullptr);
    for (auto& [texture, id] : m_owned) {
        deleteTexture(id);
        const_cast<Texture*>(texture)->setBackendHandle(nullptr); // the cache deletes the object
    }
    for (auto& [texture, foreign] : m_foreign)
        deleteTexture(foreign.texture);
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteBuffers(1, &m_indexBuffer);
    if (m_program)
        glDeleteProgram(m_program);
}

GLuint WebGlRenderer::glTextureFromFile(const std::string& path, int* width, int* height) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        log("texture: %s cannot be loaded (%s)", path.c_str(), stbi_failure_reason());
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The design area is scaled to the canvas: smooth rather than blocky.
    // Pictures of any size need clamping and no mipmaps in WebGL 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        stbi_image_free(pixels);
        log("texture: %s (%d x %d) cannot be made into a texture", path.c_str(), w, h);
        glDeleteTextures(1, &id);
        return 0;
    }
    m_opaque.add(maskKey(id), w, h, pixels, static_cast<size_t>(w) * 4);
    stbi_image_free(pixels);
    *width = w;
    *height = h;
    return id;
}

Texture* WebGlRenderer::loadTexture(const std::string& fullPath) {
    int w = 0, h = 0;
    GLuint id = glTextureFromFile(fullPath, &w, &h);
    if (!id)
        return nullptr;
    auto* texture = new Texture(fullPath, w, h);
    texture->setBackendHandle(this);
    m_owned.emplace(texture, id);
    return texture;
}

void WebGlRenderer::destroyTexture(Texture* texture) {
    if (!texture)
        return;
    if (auto owned = m_owned.find(texture); owned != m_owned.end()) {
        deleteTexture(owned->second);
        m_owned.erase(owned);
    }
    if (auto foreign = m_foreign.find(texture); foreign != m_foreign.end()) {
        deleteTexture(foreign->second.texture);
        m_foreign.erase(foreign);
    }
    delete texture;
}

GLuint WebGlRenderer::textureFor(const Texture* texture) {
    if (!texture)
        return 0;
    if (texture->backendHandle() == this) {
        auto owned = m_owned.find(texture);
        return owned == m_owned.end() ? 0 : owned->second;
    }
    auto it = m_foreign.find(texture);
    // The same address may come back for another file after the cache was cleared.
    if (it != m_foreign.end() && it->second.path == texture->path())
        return it->second.texture;
    if (it != m_foreign.end())
        deleteTexture(it->second.texture);
    Foreign& entry = m_foreign[texture];
    entry.path = texture->path();
    int w = 0, h = 0;
    entry.texture = glTextureFromFile(texture->path(), &w, &h);
    return entry.texture;
}

void WebGlRenderer::deleteTexture(GLuint id) {
    if (!id)
        return;
    m_opaque.remove(maskKey(id));
    glDeleteTextures(1, &id);
}

void WebGlRenderer::setSurfaceSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void WebGlRenderer::growIndices(size_t quads) {
    if (quads <= m_indexQuads)
        return;
    quads = std::min(std::max(quads, m_indexQuads * 2), kMaxQuadsPerCall);
    // Every run starts its vertices at 0 (the attribute pointers move instead),
    // so one pattern serves every draw call.
    std::vector<GLushort> indices(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        GLushort* out = &indices[q * 6];
        out[0] = v;
        out[1] = static_cast<GLushort>(v + 1);
        out[2] = static_cast<GLushort>(v + 2);
        out[3] = v;
        out[4] = static_cast<GLushort>(v + 2);
        out[5] = static_cast<GLushort>(v + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    m_indexQuads = quads;
}

void WebGlRenderer::drawRun(GLuint texture, size_t firstQuad, size_t quadCount) {
    glBindTexture(GL_TEXTURE_2D, texture);
    while (quadCount > 0) {
        const size_t count = std::min(quadCount, kMaxQuadsPerCall);
        const size_t offset = firstQuad * 4 * sizeof(Vertex);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, x)));
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, u)));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++m_drawCalls;
        firstQuad += count;
        quadCount -= count;
    }
}

void WebGlRenderer::clear(const PixelRect& clip, bool clipCovered) {
    glClearColor(0, 0, 0, 1);
    if (!clipCovered) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Only the bars (GL counts scissor rows from the bottom).
    PixelRect bars[4];
    barsAround(clip, m_width, m_height, bars);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& bar : bars) {
        if (bar.w <= 0 || bar.h <= 0)
            continue;
        glScissor(bar.x, m_height - bar.y - bar.h, bar.w, bar.h);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void WebGlRenderer::render(const RenderQueue& queue) {
    if (m_holdBack || !m_program)
        return;
    m_drawCalls = 0;
    m_coveredQuads = 0;
    glViewport(0, 0, m_width, m_height);
    const ShowAllView view = showAll(Director::get().getDesignSize(), m_width, m_height);
    if (view.clipW <= 0 || view.clipH <= 0) {
        clear({}, false);
        return;
    }
    const PixelRect clip{view.clipX, view.clipY, view.clipW, view.clipH};

    // Each quad's texture, corners in pixels, and whether it paints opaque.
    const std::vector<Quad>& quads = queue.quads();
    m_placed.resize(quads.size());
    const Texture* seenTexture = nullptr;
    GLuint seenGl = 0;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad& q = quads[i];
        if (q.texture != seenTexture) {
            seenTexture = q.texture;
            seenGl = textureFor(q.texture);
        }
        Placed& p = m_placed[i];
        p.texture = seenGl;
        for (int c = 0; c < 4; ++c)
            p.corners[c] = {view.pixelX(q.pos[c].x), view.pixelY(q.pos[c].y)};
        p.opaque = seenGl && q.color.a == 255 && m_opaque.isOpaque(maskKey(seenGl), q);
    }
    // Seen from the last quad back: only what is drawn later covers.
    m_covered.begin(quads.size(), clip);
    for (size_t i = quads.size(); i-- > 0;) {
        const Placed& p = m_placed[i];
        if (!p.texture || isOutside(p.corners, clip)) {
            m_covered.see(i, p.corners, nullptr);
            continue;
        }
        const bool paintsOver = p.opaque && isUpright(p.corners);
        const PixelRect painted = paintsOver ? centresInside(p.corners) : PixelRect{};
        m_covered.see(i, p.corners, paintsOver ? &painted : nullptr);
    }
    m_coveredQuads = m_covered.hiddenCount();
    clear(clip, m_covered.coversClip());
    // Pictures reaching past the design area must not paint the bars (GL
    // counts scissor rows from the bottom).
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.x, m_height - clip.y - clip.h, clip.w, clip.h);

    if (m_vertices.size() < quads.size() * 4)
        m_vertices.resize(quads.size() * 4);
    // Pixels to clip space: x from -1 at the left, y from 1 at the top.
    const float toClipX = 2.0f / static_cast<float>(m_width);
    const float toClipY = 2.0f / static_cast<float>(m_height);

    // The vertices of every quad drawn, and where each run starts.
    size_t used = 0; // quads written
    m_runs.clear();
    for (size_t i = 0; i < quads.size(); ++i) {
        const Placed& p = m_placed[i];
        if (!p.texture || m_covered.isHidden(i) || isOutside(p.corners, clip))
            continue; // no picture (missing file), hidden, or off the canvas: draws nothing
        const Quad& q = quads[i];
        const bool blend = !p.opaque;
        if (m_runs.empty() || m_runs.back().texture != p.texture || m_runs.back().blend != blend)
            m_runs.push_back({p.texture, blend, used, 0});
        // Smooth scaling blends each sample with its neighbours; at a region's
        // edge those lie outside it (atlas padding, the next frame), which
        // shows as a dark seam between map tiles. Every corner is pulled half
        // a texel towards the region's middle, so only its own texels are read.
        const float halfU = 0.5f / static_cast<float>(q.texture->width());
        const float halfV = 0.5f / static_cast<float>(q.texture->height());
        const float midU = (q.uv[0].x + q.uv[1].x + q.uv[2].x + q.uv[3].x) * 0.25f;
        const float midV = (q.uv[0].y + q.uv[1].y + q.uv[2].y + q.uv[3].y) * 0.25f;
        Vertex* out = &m_vertices[used * 4];
        for (int c = 0; c < 4; ++c) {
            out[c].x = p.corners[c].x * toClipX - 1.0f;
            out[c].y = 1.0f - p.corners[c].y * toClipY;
            out[c].u = towards(q.uv[c].x, midU, halfU);
            out[c].v = towards(q.uv[c].y, midV, halfV);
            out[c].r = q.color.r;
            out[c].g = q.color.g;
            out[c].b = q.color.b;
            out[c].a = q.color.a;
        }
        ++m_runs.back().count;
        ++used;
    }
    if (used == 0)
        return;

    glUseProgram(m_program);
    glUniform1i(m_samplerUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    // Colour blends by the picture's alpha; the canvas itself stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The frame's vertices in one upload.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    const size_t bytes = used * 4 * sizeof(Vertex);
    if (used * 4 > m_vertexCapacity) {
        m_vertexCapacity = std::max(used * 4, m_vertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertexCapacity * sizeof(Vertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_vertices.data());
    size_t longest = 0;
    for (const RunSpan& run : m_runs)
        longest = std::max(longest, run.count);
    growIndices(longest);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    bool blending = false;
    glDisable(GL_BLEND);
    for (const RunSpan& run : m_runs) {
        if (run.blend != blending) {
            blending = run.blend;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        drawRun(run.texture, run.first, run.count);
    }
}

} // namespace eng::web
