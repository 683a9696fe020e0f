#pragma once
// The browser renderer: draws the frame's quads with WebGL 1, one draw call
// per run of quads that share a texture and a blending, from vertex and index
// buffers that grow to the busiest frame and are then reused (one upload of
// the frame's vertices). Opaque pictures (the map) are drawn unblended, and
// untinted ones by a shader that only reads the texture; quads hidden under
// a later opaque one or off the canvas are left out, and a frame the map
// covers is not cleared first. A large quad fills only what shows of it: the
// pixels a later opaque quad paints over (the HUD's top panel) and those
// its frame's fully transparent texels would leave as they were (the
// corners around a cloud) are held out by the scissor, which changes no
// pixel inside it.

#include "core/covered_quads.h"
#include "core/opaque_regions.h"
#include "core/visible_bands.h"
#include "engine/render.h"

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::web {

class WebGlRenderer final : public Renderer {
public:
    /// Needs the WebGL context current; false from isValid() when its shader
    /// cannot be built.
    WebGlRenderer();
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    bool isValid() const { return m_program != 0 && m_plainProgram != 0; }
    Texture* loadTexture(const std::string& fullPath) override;
    void destroyTexture(Texture* texture) override;
    /// Draws into the canvas (the browser shows it when the pass ends),
    /// unless drawing is held back.
    void render(const RenderQueue& queue) override;
    /// While held, render() does nothing: catch-up logic steps of a pass are
    /// not drawn, only the last one is.
    void setHoldBack(bool hold) { m_holdBack = hold; }
    /// The canvas's drawing-buffer size in pixels.
    void setSurfaceSize(int width, int height);
    /// Draw calls of the last drawn frame (a quad filled in bands counts one
    /// per band).
    int lastDrawCalls() const { return m_drawCalls; }
    /// Quads of the last drawn frame left out, hidden by opaque ones drawn
    /// after them.
    int lastCoveredQuads() const { return m_coveredQuads; }

private:
    struct Vertex {
        float x, y; ///< clip space
        float u, v;
        uint8_t r, g, b, a;
    };
    /// How a run of quads is drawn: blended; opaque with their colour;
    /// opaque and untinted, by the texture alone.
    enum class Mode : uint8_t { kBlended, kOpaque, kPlain };
    /// The frame's quads with their texture and pixel corners, in draw order.
    struct Placed {
        GLuint texture;
        bool opaque; ///< every texel it reads is opaque and it is not faded
        PixelPoint corners[4];
        PixelRect showing; ///< the pixels it may touch that later opaque quads leave showing
    };
    /// The most scissored parts one quad is drawn in.
    static constexpr int kMaxParts = 8;
    GLuint textureFor(const Texture* texture);
    GLuint glTextureFromFile(const std::string& path, int* width, int* height);
    void growIndices(size_t quads);
    void drawRun(GLuint texture, size_t firstQuad, size_t quadCount);
    /// Where quad `q`, placed as `p` with vertices `out` and touching at most
    /// the pixels of `reach`, must be drawn: -1
    /// when simply with the others (anything it would spare costs more
    /// than a draw call of its own), 0 when nowhere (nothing of it shows),
    /// else the count of `parts` (pixels, y down) to draw it in, one by one.
    int partsToDraw(const Quad& q, const Placed& p, const Vertex out[4], const PixelRect& reach,
                    PixelRect parts[]);
    void deleteTexture(GLuint id);
    /// Clears the canvas to black; only the bars around `clip` (pixels, y
    /// down) when `clipCovered`, the frame's pictures painting all of it.
    void clear(const PixelRect& clip, bool clipCovered);

    GLuint m_program = 0;      ///< texture times colour
    GLuint m_plainProgram = 0; ///< texture alone
    GLuint m_vertexBuffer = 0, m_indexBuffer = 0;
    size_t m_vertexCapacity = 0; ///< vertices the GL buffer holds
    size_t m_indexQuads = 0;     ///< quads the index buffer covers
    int m_width = 0, m_height = 0;
    bool m_holdBack = false;
    int m_drawCalls = 0;
    int m_coveredQuads = 0;
    /// Texels read once per picture at load, by GL texture name.
    OpaqueRegions m_opaque;
    VisibleBands m_visible;
    CoveredQuads m_covered;
    std::unordered_map<const Texture*, GLuint> m_owned;
    /// Textures made without this renderer (loaded before it existed), read
    /// from their files on first sight; 0 remembers a file that failed.
    struct Foreign {
        std::string path;
        GLuint texture = 0;
    };
    std::unordered_map<const Texture*, Foreign> m_foreign;
    // Grown to the busiest frame, then reused.
    std::vector<Vertex> m_vertices;
    /// A run of quads drawn with one texture and one mode within one
    /// scissor (pixels, y down), in quads from the frame's first.
    struct RunSpan {
        GLuint texture;
        Mode mode;
        size_t first, count;
        PixelRect scissor;
        bool own; ///< the scissor of one quad's part, which no other quad joins
    };
    std::vector<Placed> m_placed;
    std::vector<RunSpan> m_runs;
};

} // namespace eng::web
