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

// Positions arrive already in clip space, worked out in render(), so there is no matrix to set.
// The attribute names must match those bound in linkProgram().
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

// GLSL ES has no default float precision in fragment shaders, so the precision line is required
// for this to compile.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Opaque, untinted quads (the map, the HUD's panels): their colour is white,
// and the texture times 1.0 is the texture, so they skip the product.
const char* const kPlainVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
varying vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* const kPlainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)";

// A quad is drawn in parts of its own only when they spare more pixels than
// this per draw call they add: about what a call costs the browser, counted
// in pixels blended by software GL.
constexpr long kPixelsPerCall = 4096;

// Fixed attribute slots, bound before linking, so drawRun() need not ask the program for them.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2 };

// Gives 0 after logging the reason; otherwise the caller has to delete the shader.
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

GLuint linkProgram(const char* vertexShader, const char* fragmentShader) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShader);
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
    // Every texture is drawn from unit 0.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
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
    // From 0.50 towards 0.52 by 0.05 gives 0.52, not 0.55. Equal ends give that same value.
    if (from < to)
        return std::min(from + by, to);
    return std::max(from - by, to);
}

long areaOf(const PixelRect& r) {
    return r.w > 0 && r.h > 0 ? static_cast<long>(r.w) * r.h : 0;
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Every pixel a quad may touch within `clip`: a pixel wider on each side
// than its corners.
PixelRect reachOf(const PixelPoint v[4], const PixelRect& clip) {
    const PixelBounds b = boundsOf(v);
    const PixelRect reach{static_cast<int>(std::floor(b.minX)) - 1,
                          static_cast<int>(std::floor(b.minY)) - 1, 0, 0};
    return intersection(clip, {reach.x, reach.y, static_cast<int>(std::ceil(b.maxX)) + 1 - reach.x,
                               static_cast<int>(std::ceil(b.maxY)) + 1 - reach.y});
}

// Where the rasteriser takes a quad's texels to (texture columns and rows
// to pixels): the one affine map its two triangles share, as the quad is a
// parallelogram and its texture corners a rectangle.
struct TexelMap {
    PixelPoint origin; ///< where texel point (tx, ty) goes
    float tx, ty;
    float a, b, c, d; ///< pixel x = a tx + b ty, pixel y = c tx + d ty, from the origin
    PixelPoint at(float x, float y) const {
        return {origin.x + a * (x - tx) + b * (y - ty), origin.y + c * (x - tx) + d * (y - ty)};
    }
};

// The map from corners `v` and their texel points `t` (corners 0, 1 and 3
// fix it); false for a quad without area in either.
bool texelMap(const PixelPoint v[4], const float t[4][2], TexelMap* map) {
    const float e1x = t[1][0] - t[0][0], e1y = t[1][1] - t[0][1];
    const float e2x = t[3][0] - t[0][0], e2y = t[3][1] - t[0][1];
    const float det = e1x * e2y - e2x * e1y;
    if (std::abs(det) < 1e-6f)
        return false;
    const float f1x = v[1].x - v[0].x, f1y = v[1].y - v[0].y;
    const float f2x = v[3].x - v[0].x, f2y = v[3].y - v[0].y;
    *map = {v[0],
            t[0][0],
            t[0][1],
            (f1x * e2y - f2x * e1y) / det,
            (f2x * e1x - f1x * e2x) / det,
            (f1y * e2y - f2y * e1y) / det,
            (f2y * e1x - f1y * e2x) / det};
    return true;
}

// The pixels of band `i` of `bands` (texels, stacked top to bottom) under
// `map`: the box around its corners a pixel wider on each side, so no pixel
// left out samples anything of it. Of a stack of bands in an upright quad,
// neighbours meet at a shared line halfway between them, so no pixel is
// blended twice; each side of it samples only rows on its own side.
PixelRect bandPixels(const TexelMap& map, const std::vector<PixelRect>& bands, size_t i,
                     bool stacked) {
    const PixelRect& band = bands[i];
    const float x0 = static_cast<float>(band.x), x1 = static_cast<float>(band.x + band.w);
    const float y0 = static_cast<float>(band.y), y1 = static_cast<float>(band.y + band.h);
    const PixelPoint at[4] = {map.at(x0, y0), map.at(x1, y0), map.at(x1, y1), map.at(x0, y1)};
    const PixelBounds box = boundsOf(at);
    int left = static_cast<int>(std::floor(box.minX)) - 1;
    int top = static_cast<int>(std::floor(box.minY)) - 1;
    int right = static_cast<int>(std::ceil(box.maxX)) + 1;
    int bottom = static_cast<int>(std::ceil(box.maxY)) + 1;
    if (stacked && bands.size() > 1) {
        // Texel rows run down the pixels' y, or along their x in a quarter turn.
        const bool down = std::abs(map.d) >= std::abs(map.b);
        const float step = down ? map.d : map.b;
        const float column = static_cast<float>(bands.front().x); // one for every cut
        auto cutAt = [&](float row) {
            const PixelPoint p = map.at(column, row);
            return static_cast<int>(std::lround(down ? p.y : p.x));
        };
        int* before = step > 0 ? (down ? &top : &left) : (down ? &bottom : &right);
        int* after = step > 0 ? (down ? &bottom : &right) : (down ? &top : &left);
        if (i > 0) {
            const PixelRect& up = bands[i - 1];
            *before = cutAt(0.5f * static_cast<float>(up.y + up.h + band.y));
        }
        if (i + 1 < bands.size())
            *after = cutAt(0.5f * static_cast<float>(band.y + band.h + bands[i + 1].y));
    }
    return {left, top, right - left, bottom - top};
}

} // namespace

WebGlRenderer::WebGlRenderer()
    : m_program(linkProgram(kVertexShader, kFragmentShader)),
      m_plainProgram(linkProgram(kPlainVertexShader, kPlainFragmentShader)) {
    if (!isValid())
        return;
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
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
    if (m_plainProgram)
        glDeleteProgram(m_plainProgram);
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
    m_visible.add(maskKey(id), w, h, pixels, static_cast<size_t>(w) * 4);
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
    // This handle marks the texture as made here; textureFor() chooses between the two maps by it.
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
    m_visible.remove(maskKey(id));
    glDeleteTextures(1, &id);
}

void WebGlRenderer::setSurfaceSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void WebGlRenderer::growIndices(size_t quads) {
    if (quads <= m_indexQuads)
        return;
    // At least doubles, to rebuild rarely: 100 quads held and 120 wanted make 200. The cap keeps
    // the highest index at 16383 * 4 + 3 = 65535, the largest a GLushort holds.
    quads = std::min(std::max(quads, m_indexQuads * 2), kMaxQuadsPerCall);
    // Every run starts its vertices at 0 (the attribute pointers move instead),
    // so one pattern serves every draw call.
    std::vector<GLushort> indices(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        GLushort* out = &indices[q * 6];
        // Two triangles share the diagonal from corner 0 to corner 2; quad 2 gets 8, 9, 10 and 8,
        // 10, 11.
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

// Needs the vertex and index buffers bound. A run beyond the index range is split: 40000 quads
// become calls of 16384, 16384 and 7232.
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
        // Normalized: bytes 0 to 255 reach the shader as 0 to 1.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++m_drawCalls;
        firstQuad += count;
        quadCount -= count;
    }
}

int WebGlRenderer::partsToDraw(const Quad& q, const Placed& p, const Vertex out[4],
                               const PixelRect& reach, PixelRect parts[]) {
    const long shown = areaOf(p.showing);
    if (shown == 0)
        return 0;
    const PixelPoint* v = p.corners;
    const float spanned =
        std::abs((v[1].x - v[0].x) * (v[3].y - v[0].y) - (v[3].x - v[0].x) * (v[1].y - v[0].y));
    const long whole = std::min(areaOf(reach), static_cast<long>(spanned) + 1);
    // Drawn apart, a quad costs its parts' pixels and a call for each, and
    // one more for the quads after it, which cannot join the run before.
    if (whole < 3 * kPixelsPerCall)
        return -1;
    int count = 1;
    parts[0] = p.showing;
    long cost = shown + 2 * kPixelsPerCall;
    if (!p.opaque) {
        const float w = static_cast<float>(q.texture->width());
        const float h = static_cast<float>(q.texture->height());
        float texels[4][2];
        for (int c = 0; c < 4; ++c) {
            texels[c][0] = out[c].u * w;
            texels[c][1] = out[c].v * h;
        }
        TexelMap map;
        const bool mapped = texelMap(v, texels, &map);
        // Bands stacked side by side need the quad upright: their shared
        // lines then run along the pixels' rows or columns.
        const bool stacked = isUpright(v);
        // Its samples stay half a texel inside its texels; a texel beyond
        // them, rounding aside, weighs nothing. A texel's margin around them
        // leaves nothing to rounding.
        const PixelRect read = texelsRead(q);
        const PixelRect region = intersection({read.x - 1, read.y - 1, read.w + 2, read.h + 2},
                                              {0, 0, q.texture->width(), q.texture->height()});
        for (int asked = 1; mapped && asked <= kMaxParts; asked *= 2) {
            if (asked > 1 && !stacked)
                break;
            // Smooth sampling reads a texel's neighbours too: a reach of one.
            const std::vector<PixelRect>* bands =
                m_visible.bands(maskKey(p.texture), region, asked, 1);
            if (!bands)
                break;
            PixelRect tried[kMaxParts];
            int n = 0;
            long area = 0;
            for (size_t b = 0; b < bands->size(); ++b) {
                const PixelRect r = intersection(bandPixels(map, *bands, b, stacked), p.showing);
                if (areaOf(r) == 0)
                    continue;
                tried[n++] = r;
                area += areaOf(r);
            }
            if (n == 0)
                return 0; // every texel it reads is transparent, or none of them shows
            const long triedCost = area + (n + 1) * kPixelsPerCall;
            if (triedCost < cost) {
                cost = triedCost;
                count = n;
                std::copy(tried, tried + n, parts);
            }
        }
    }
    return cost < whole ? count : -1;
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
    if (m_holdBack || !isValid())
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
        Placed& p = m_placed[i];
        if (!p.texture || isOutside(p.corners, clip)) {
            m_covered.see(i, p.corners, nullptr);
            continue;
        }
        p.showing = m_covered.uncovered(reachOf(p.corners, clip));
        const bool paintsOver = p.opaque && isUpright(p.corners);
        const PixelRect painted = paintsOver ? centresInside(p.corners) : PixelRect{};
        m_covered.see(i, p.corners, paintsOver ? &painted : nullptr);
    }
    m_coveredQuads = m_covered.hiddenCount();
    clear(clip, m_covered.coversClip());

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
        const bool white = q.color.r == 255 && q.color.g == 255 && q.color.b == 255;
        const Mode mode = !p.opaque ? Mode::kBlended : white ? Mode::kPlain : Mode::kOpaque;
        PixelRect parts[kMaxParts];
        const int partCount = partsToDraw(q, p, out, reachOf(p.corners, clip), parts);
        if (partCount == 0)
            continue; // nothing of it would show
        if (partCount > 0) {
            for (int k = 0; k < partCount; ++k)
                m_runs.push_back({p.texture, mode, used, 1, parts[k], true});
        } else {
            const RunSpan* last = m_runs.empty() ? nullptr : &m_runs.back();
            if (!last || last->own || last->texture != p.texture || last->mode != mode)
                m_runs.push_back({p.texture, mode, used, 0, clip, false});
            ++m_runs.back().count;
        }
        ++used;
    }
    if (used == 0)
        return;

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
    // Pictures reaching past the design area must not paint the bars, nor a
    // quad drawn in parts past its part (GL counts scissor rows from the bottom).
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    bool blending = false;
    GLuint program = 0;
    PixelRect scissor{0, 0, -1, -1};
    for (const RunSpan& run : m_runs) {
        const bool blend = run.mode == Mode::kBlended;
        if (blend != blending) {
            blending = blend;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        const GLuint wanted = run.mode == Mode::kPlain ? m_plainProgram : m_program;
        if (wanted != program) {
            program = wanted;
            glUseProgram(program);
        }
        const PixelRect& s = run.scissor;
        if (s.x != scissor.x || s.y != scissor.y || s.w != scissor.w || s.h != scissor.h) {
            scissor = s;
            glScissor(s.x, m_height - s.y - s.h, s.w, s.h);
        }
        drawRun(run.texture, run.first, run.count);
    }
}

} // namespace eng::web
