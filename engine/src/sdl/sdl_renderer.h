#pragma once
// The desktop renderer: draws the frame's quads with SDL_RenderGeometry, one
// call per run of quads that share a texture, onto a window or a surface.

#include "../core/covered_quads.h"
#include "../core/opaque_regions.h"
#include "engine/render.h"
#include "pixel_rows.h"
#include "present_log.h"
#include "scaled_copies.h"

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::sdl {

/// How a renderer's frames are drawn: a window's one after another, or a
/// single frame (a screenshot, a test) that is read back.
enum class FrameUse { Single, Repeated };

class SdlRenderer final : public Renderer {
public:
    /// Draws with `renderer`, which the caller keeps and destroys after this
    /// object. With SDL's software renderer, Repeated frames draw upright
    /// pictures from copies scaled once (see scaled_copies.h): memory a
    /// single frame would never win back, and blends them onto the frame
    /// itself where its blend gives SDL's bytes (see pixel_alpha_blend.h):
    /// onto the window's surface, or onto `drawnOn`, the surface a software
    /// renderer made by SDL_CreateSoftwareRenderer draws on.
    explicit SdlRenderer(SDL_Renderer* renderer, FrameUse use = FrameUse::Single,
                         SDL_Surface* drawnOn = nullptr);
    /// Frees the SDL textures it made. Texture objects still held by the
    /// texture cache keep their size but lose their handle.
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Texture* loadTexture(const std::string& fullPath) override;
    void destroyTexture(Texture* texture) override;
    /// What the SDL renderer reports, or the default when it names no limit.
    int maxTextureSize() const override;
    /// Draws and presents (unless presenting is held back, or left for
    /// presentNow()).
    void render(const RenderQueue& queue) override;
    /// While on, render() draws the frame but leaves showing it to
    /// presentNow(), so the main loop can show it at its due time.
    void setPresentLater(bool later) { m_presentLater = later; }
    /// Shows the frame render() drew last, if it has not been shown; false
    /// when there was none.
    bool presentNow();

    /// Clears to black and draws `queue` without presenting, so the pixels
    /// can be read back (offscreen frames, benchmarks).
    void draw(const RenderQueue& queue);
    /// Draws `queue` over what the frame holds, without clearing it (a frame
    /// drawn in parts); the counts below add up over the parts.
    void drawOver(const RenderQueue& queue);
    /// While held, render() does nothing: catch-up logic steps of the main
    /// loop are not drawn, only the last one of a frame is.
    void setHoldBack(bool hold) { m_holdBack = hold; }

    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    /// The SDL texture this renderer draws `texture` with (loading a foreign
    /// one from its file); null when it cannot be read.
    SDL_Texture* sdlTexture(const Texture* texture) { return textureFor(texture); }
    /// The SDL pixel format of the textures made here from RGBA pictures.
    Uint32 pictureFormat();
    /// A texture of this renderer of `width` x `height` pixels in
    /// pictureFormat(), drawn like one loaded from a file; the caller fills
    /// its pixels (SDL_LockTexture on sdlTexture()). `name` stands for its
    /// path. Null, with a log line, when SDL cannot make it.
    Texture* blankTexture(const std::string& name, int width, int height);
    /// SDL draw calls of the last drawn frame: runs of geometry, and the
    /// rectangles copied one by one (see the constructor).
    int lastDrawCalls() const { return m_drawCalls; }
    /// Times the last drawn frame moved from one texture to another.
    int lastTextureSwitches() const { return m_textureSwitches; }
    /// Quads of the last drawn frame left out, hidden by opaque ones drawn
    /// after them (repeated frames of the software renderer).
    int lastCoveredQuads() const { return m_coveredQuads; }
    /// Scaled copies made while drawing the last frame (see scaled_copies.h).
    int lastCopiesMade() const { return m_copiesMade; }
    /// Copies and turned pictures of the last drawn frame blended here
    /// rather than by SDL.
    int lastOwnBlends() const { return m_ownBlendCount; }
    /// Whether hidden quads are left out (on by default); off, every quad is
    /// drawn, to compare the pixels.
    void setSkipCovered(bool skip) { m_skipCovered = skip; }
    /// Whether lasting tints and opacities are worked into copies of their
    /// own (on by default, see scaled_copies.h); off, every one is applied
    /// while drawing, to compare the pixels.
    void setTintCopies(bool on) { m_tintCopies = on; }
    /// Whether copies and turned pictures are blended onto the frame here
    /// rather than by SDL
    /// (on by default where it can be); off, SDL blends every one, to
    /// compare the pixels.
    void setOwnBlends(bool on) { m_ownBlends = on && m_ownBlendsPossible; }

private:
    struct Handle; // what a texture made here keeps as its backend handle
    SDL_Texture* textureFor(const Texture* texture);
    SDL_Texture* sdlTextureFromFile(const std::string& path);
    SDL_Texture* sdlTextureFromSurface(SDL_Surface* surface, const std::string& path);
    Texture* adopt(SDL_Texture* sdlTexture, const std::string& path);
    /// The transpose of `sdlTexture` (the picture of `texture`), made on
    /// first need; null when it cannot be made.
    SDL_Texture* transposedFor(const Texture* texture, SDL_Texture* sdlTexture);
    /// Makes the frame picture (`width` x `height` pixels) the target; false
    /// when it cannot be had and drawing goes straight to the window.
    bool selectFrame(int width, int height);
    /// Destroys `texture` and what was made from it.
    void forgetTexture(SDL_Texture* texture);
    /// Draws `queue`, clearing first (only what the pictures leave uncovered
    /// when that is known) if `clearFirst`.
    void paint(const RenderQueue& queue, bool clearFirst);
    /// Clears the frame of `width` x `height` pixels to black; only the bars
    /// around `clip` when `clipCovered` (the frame's pictures paint all of it).
    void clearFrame(const SDL_Rect& clip, int width, int height, bool clipCovered);
    /// The pixels an axis-aligned quad with corners `v` is copied onto.
    static SDL_Rect copyTarget(const SDL_Vertex v[4]);
    /// What copyRectangle() does with the copy of a quad: draws from it
    /// (made if need be) or only makes it.
    enum class CopyUse { Draw, Make };
    /// Draws an axis-aligned quad of the software renderer from a scaled
    /// copy, as `use` says; false when no copy can be made.
    bool copyRectangle(const SDL_Vertex v[4], SDL_Texture* texture, SDL_BlendMode blend,
                       CopyUse use);
    /// Blends `copy` onto the frame at `target` within the frame's clip;
    /// false, drawing nothing, when it is not done here (see setOwnBlends).
    bool blendOnFrame(SDL_Texture* copy, const SDL_Rect& target);
    /// Draws the turned quad `v` from `texture` onto the frame; false,
    /// drawing nothing, when it is not done here (see turned_quads.h).
    bool drawTurned(const SDL_Vertex v[4], SDL_Texture* texture);
    /// Locks the pixels of `texture` into `rows` when it can be drawn from
    /// here (a streaming ARGB8888 texture, and a frame to draw on), with
    /// what SDL holds drawn first; the caller unlocks it. False otherwise.
    bool lockPixels(SDL_Texture* texture, PixelRows& rows);
    /// This frame's surface for drawing done here (m_blendSurface, not null).
    PixelRows frameRows() const;
    /// The surface the frame is drawn on when copies can be blended onto it
    /// here: its format blends as SDL's does. Null otherwise.
    SDL_Surface* ownBlendSurface();
    /// Whether every texel the quad reads from `texture` is opaque.
    bool isOpaque(const Quad& q, const SDL_Texture* texture);

    SDL_Renderer* m_renderer;
    /// SDL's software renderer: quarter-turned rectangles are drawn from
    /// transposed pictures (SDL would mirror them).
    bool m_software = false;
    /// And with repeated frames, rectangles are copied from pictures scaled
    /// once, opaque ones unblended (see scaled_copies.h, core/opaque_regions.h).
    bool m_copyUpright = false;
    ScaledCopies m_copies;
    OpaqueRegions m_opaque;
    CoveredQuads m_covered;
    bool m_skipCovered = true;
    bool m_tintCopies = true;
    /// Copies are readable and the frame drawn straight onto a surface.
    bool m_ownBlendsPossible = false;
    bool m_ownBlends = false;
    SDL_Surface* m_drawnOn = nullptr;
    /// This frame's surface for blends done here (null: none), and its clip.
    SDL_Surface* m_blendSurface = nullptr;
    SDL_Rect m_clip{};
    /// Frame formats tried, and whether the blend here gave SDL's bytes.
    std::vector<std::pair<Uint32, bool>> m_blendChecked;
    const void* m_screen = nullptr; ///< the running scene of the last frame
    int m_coveredQuads = 0;
    int m_copiesMade = 0;
    int m_ownBlendCount = 0;
    /// The frame is drawn on `m_frame`, then copied to the window.
    bool m_drawOffWindow = false;
    /// The pixel format of what the frame is drawn on.
    Uint32 m_frameFormat = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* m_frame = nullptr;
    /// Transposed pictures, by the texture they were made from.
    std::unordered_map<const SDL_Texture*, SDL_Texture*> m_transposed;
    bool m_holdBack = false;
    bool m_presentLater = false;
    void* m_glFinish = nullptr; ///< OpenGL's glFinish, for an OpenGL renderer
    bool m_pending = false;     ///< a frame drawn and not yet shown
    size_t m_pendingQuads = 0;
    Uint32 m_pictureFormat = SDL_PIXELFORMAT_UNKNOWN; // found on first use
    int m_drawCalls = 0;
    int m_textureSwitches = 0;
    PresentLog m_presentLog;
    std::unordered_set<Texture*> m_owned;
    /// Textures made elsewhere (headless loads, another renderer), loaded
    /// here by path on first sight; null remembers a file that failed.
    struct Foreign {
        std::string path;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<const Texture*, Foreign> m_foreign;
    // Grown to the busiest frame, then reused.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

} // namespace eng::sdl
