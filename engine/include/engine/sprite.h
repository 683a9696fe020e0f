#pragma once
// Textures, sprite frames from atlases, and the sprite node.

#include "engine/node.h"
#include "engine/render.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// Loads each picture file once; owned by the director.
class TextureCache {
public:
    static TextureCache& get();
    /// The texture of `path` (relative to the resource root, or absolute);
    /// null after one log line when it cannot be loaded.
    Texture* load(const std::string& path);
    /// Drops every texture (used when the renderer changes and at shut-down).
    void clear();
    /// Frees every texture nothing draws from any more (no sprite frame, no
    /// label); the director calls it once a scene has been torn down.
    /// Returns how many were freed.
    int removeUnused();
    /// Textures loaded now.
    size_t size() const { return m_textures.size(); }
    /// Counts the clear() calls: a user made before the last one must not
    /// touch its texture any more, which is gone.
    uint64_t generation() const { return m_generation; }
    /// The key of the encrypted texture files (four 32-bit words). Our pack
    /// is stored in the clear, so the loader only keeps it.
    void setTextureKey(const uint32_t key[4]);
    const uint32_t* textureKey() const { return m_key; }

private:
    /// Hands `texture` back to the renderer that made it, or deletes it.
    void destroy(const std::string& path, Texture* texture);

    std::unordered_map<std::string, Texture*> m_textures;
    /// The renderer that made each backend texture (absent for headless ones),
    /// so clear() hands it back to its maker and never to another renderer.
    std::unordered_map<const Texture*, Renderer*> m_makers;
    uint32_t m_key[4] = {0, 0, 0, 0};
    uint64_t m_generation = 0;
};

/// A named rectangle of an atlas texture.
class SpriteFrame : public Ref {
public:
    ~SpriteFrame() override;
    /// `rect` is in texture pixels (top-left origin) with the unrotated size;
    /// `rotated` means it is stored turned 90 degrees clockwise. `offset` is the
    /// trimmed rectangle's centre relative to the original's centre (y up).
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                               Size originalSize);
    /// The whole of a texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    Texture* texture() const { return m_texture; }
    const Rect& rect() const { return m_rect; }
    bool rotated() const { return m_rotated; }
    Vec2 offset() const { return m_offset; }
    Size originalSize() const { return m_originalSize; }

private:
    Texture* m_texture = nullptr;
    uint64_t m_textureGeneration = 0; ///< of the texture cache, when made
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

/// Frames by name, filled from atlas descriptions (".plist").
class SpriteFrameCache {
public:
    static SpriteFrameCache& get();
    /// Adds the frames of an atlas; its picture is the file named in the
    /// description, beside it. A missing or malformed atlas is logged and adds
    /// nothing; loading the same atlas twice does nothing. Returns the number
    /// of frames added. Frames added this way stay until removeAll().
    int addFramesFromFile(const std::string& plistPath);
    /// Loads the atlas if needed (as addFramesFromFile) and counts one more
    /// holder of it: a screen holds the atlases it draws from while it lives.
    /// Returns the number of frames added now (0 when already loaded).
    int holdAtlas(const std::string& plistPath);
    /// One holder fewer. When none is left (and it was not loaded for good
    /// by addFramesFromFile) the atlas's frames leave the cache; its picture
    /// goes with TextureCache::removeUnused once no sprite shows it.
    void releaseAtlas(const std::string& plistPath);
    /// True while the atlas's frames are in the cache.
    bool isAtlasLoaded(const std::string& plistPath) const;
    /// Parses atlas XML text; `imageDir` is where its picture lies.
    int addFramesFromText(const std::string& text, const std::string& imageDir,
                          const std::string& sourceName);
    /// The frame, or null when the cache lacks it (not an error: animations
    /// are built frame by frame until the first missing name).
    SpriteFrame* getFrame(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return getFrame(name) != nullptr; }
    void addFrame(const std::string& name, SpriteFrame* frame);
    void removeAll();
    size_t size() const { return m_frames.size(); }
    /// Logs that a picture asked for by name is missing, once per name until
    /// the engine's reset: a missing bullet picture would otherwise fill the
    /// log every frame.
    void reportMissing(const std::string& name);

private:
    struct LoadedAtlas {
        std::vector<std::string> names; ///< the frames it added
        const Texture* texture = nullptr;
        int holders = 0;
        bool kept = false; ///< loaded by addFramesFromFile: never released
    };
    /// Reads an atlas not loaded yet; its record is made only when frames came.
    int load(const std::string& fullPath, const std::string& plistPath);
    int addFrames(const std::string& text, const std::string& imageDir,
                  const std::string& sourceName, LoadedAtlas* record);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::unordered_map<std::string, LoadedAtlas> m_atlases; ///< by full path
};

/// What an atlas description offers, read without loading its picture
/// (only the picture's header is read, for its size).
struct AtlasListing {
    std::string picturePath;         ///< the picture it names, as a path beside it
    std::vector<std::string> frames; ///< the names it would add, aliases too, in order
    /// Why it would add nothing, or why it would skip a frame (the first such
    /// one); empty when every frame is usable.
    std::string problem;
};
/// The frames of the atlas at `plistPath` (resolved by FileUtils).
AtlasListing listAtlas(const std::string& plistPath);

/// The atlases one screen draws from, held while this object lives (a
/// member of the screen's layer): the next screen's holders come before this
/// one goes, so atlases both use are never reloaded.
class AtlasHold {
public:
    AtlasHold() = default;
    ~AtlasHold();
    AtlasHold(const AtlasHold&) = delete;
    AtlasHold& operator=(const AtlasHold&) = delete;
    /// Loads (if needed) and holds one more atlas; the number of frames added now.
    int add(const std::string& plistPath);
    /// Holds an atlas only if it is loaded already (a screen that draws from
    /// what an earlier screen loaded). False when it is not.
    bool keepLoaded(const std::string& plistPath);
    const std::vector<std::string>& atlases() const { return m_atlases; }

private:
    std::vector<std::string> m_atlases;
};

/// A node that draws a sprite frame. Anchor (0.5, 0.5); content size = the
/// frame's original size. A sprite without a frame draws nothing.
class Sprite : public Node {
public:
    /// An empty sprite (no picture, zero size).
    static Sprite* create();
    /// From a frame of the cache; null (and one log line) when it is missing.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// From a picture file; null (and one log line) when it cannot be loaded.
    static Sprite* createWithFile(const std::string& path);

    bool initWithFrame(SpriteFrame* frame);

    /// Shows another frame; the content size follows it. Null clears the picture.
    void setSpriteFrame(SpriteFrame* frame);
    /// By name; a missing name leaves the sprite as it is and returns false.
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return m_frame.get() == frame; }
    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }

    /// Emits this sprite's picture as a quad, cut to the fraction
    /// [u0,u1] x [v0,v1] of its content (0..1, y up). Used by progress bars.
    void emitQuad(RenderQueue& queue, const Affine& toWorld, float u0, float v0, float u1,
                  float v1) const;

protected:
    bool init() override;
    void draw(RenderQueue& queue, const Affine& toWorld) const override;

private:
    RefPtr<SpriteFrame> m_frame;
    bool m_flipX = false, m_flipY = false;
};

/// Frames played one after another with a fixed delay each.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame);
    /// Collects frames by formatting `format` (one integer conversion) with
    /// n = first, first + 1, ... up to `last`, stopping at the first missing one.
    static Animation* createFromFormat(const char* format, int first, int last,
                                       float delayPerFrame);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return m_frames; }
    float delayPerFrame() const { return m_delay; }
    float duration() const { return m_delay * static_cast<float>(m_frames.size()); }
    /// Show the frame the sprite had before, once the animation ends.
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
    bool restoreOriginalFrame() const { return m_restore; }

private:
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delay = 0;
    bool m_restore = false;
};

} // namespace eng
