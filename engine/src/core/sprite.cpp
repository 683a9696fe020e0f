/*
 * Turns picture files and atlas descriptions into shared textures and named frames, and draws a
 * sprite's frame as one textured quad. An atlas goes through readDescription, its picture through
 * TextureCache::load, and forEachFrame passes the usable records on to become frames in the name
 * table. Frames count as users of their texture, which decides what removeUnused may free, while
 * holders and the kept flag decide when an atlas's names are dropped. Clearing the textures starts
 * a new generation, so that older frames no longer touch the texture they pointed to.
 */
#include "engine/sprite.h"

#include "core/xml_tree.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace eng {

// --- Textures ------------------------------------------------------------

namespace {

// Without a renderer the default limit applies, so a headless run refuses oversized pictures too.
int textureLimit(const Renderer* renderer) {
    return renderer ? renderer->maxTextureSize() : Renderer::kDefaultMaxTextureSize;
}

} // namespace

// Textures are keyed by full path, so different spellings that resolve to the same file share one.
// The cache keeps ownership of what it returns. A failure is not remembered, so the next call
// tries the file again. With no renderer the texture carries just its path and size, which is
// enough to lay out frames.
Texture* TextureCache::load(const std::string& path) {
    std::string full = FileUtils::get().fullPath(path);
    auto it = m_textures.find(full);
    if (it != m_textures.end())
        return it->second;

    // The header decides before anything is decoded. Pictures from outside
    // the pack come from other programs and are held to what a screen shows.
    std::string problem;
    const std::optional<PictureSize> size = readPngSize(full, problem);
    if (!size) {
        logOnce("texture: %s %s", full.c_str(), problem.c_str());
        return nullptr;
    }
    Renderer* renderer = Director::get().renderer();
    const bool inPack = FileUtils::get().isInResourceRoot(full);
    // An outside picture must meet both limits: the smaller one counts, so a weak renderer still
    // lowers the bound.
    const int limit = inPack ? textureLimit(renderer)
                             : std::min(kOutsidePackPictureLimit, textureLimit(renderer));
    if (size->width > limit || size->height > limit) {
        logOnce(
            "texture: %s declares %d x %d pixels, more than the %d x %d allowed for a picture %s; "
            "not loaded",
            full.c_str(), size->width, size->height, limit, limit,
            inPack ? "of the asset pack" : "from outside the asset pack");
        return nullptr;
    }

    Texture* texture = nullptr;
    if (renderer) {
        texture = renderer->loadTexture(full); // the backend logs its own failure
        if (texture)
            m_makers.emplace(texture, renderer);
    } else {
        texture = new Texture(full, size->width, size->height);
    }
    if (texture)
        m_textures.emplace(full, texture);
    return texture;
}

// Ends one texture and forgets its maker, but leaves the entry in m_textures to the caller. The
// path serves the log line alone.
void TextureCache::destroy(const std::string& path, Texture* texture) {
    Renderer* current = Director::get().renderer();
    auto maker = m_makers.find(texture);
    if (maker != m_makers.end() && maker->second == current) {
        current->destroyTexture(texture);
    } else if (!texture->backendHandle()) {
        // Headless, or its renderer has already freed what it held.
        delete texture;
    } else {
        // Its renderer was swapped out but may still hold the handle;
        // freeing it here would leave that renderer a dangling texture.
        log("texture: %s outlived the renderer that made it; left unfreed", path.c_str());
    }
    // The maker entry must go with the texture: a later texture may get the same address, and
    // emplace would not overwrite an old entry, leaving the wrong renderer recorded.
    if (maker != m_makers.end())
        m_makers.erase(maker);
}

void TextureCache::clear() {
    for (auto& [path, texture] : m_textures)
        destroy(path, texture);
    m_textures.clear();
    m_makers.clear();
    // Frames may outlive this call. They compare their stored generation with this one before
    // giving back their use, so their destructors leave the old texture alone.
    ++m_generation;
}

// Frees the textures that no frame uses and returns how many it dropped. A texture just loaded has
// no user until a frame is made from it, so a bare pointer from load must not be kept across this
// call. A frame still waiting in the autorelease pool counts as a user.
int TextureCache::removeUnused() {
    int freed = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->users() > 0) {
            ++it;
            continue;
        }
        destroy(it->first, it->second);
        it = m_textures.erase(it);
        ++freed;
    }
    return freed;
}

// Reads exactly four words from `key` and copies them, so the caller's array may go afterwards.
void TextureCache::setTextureKey(const uint32_t key[4]) {
    std::copy(key, key + 4, m_key);
}

// --- Sprite frames ----------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    if (!texture)
        return nullptr;
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    // Noted together with the added use, so that the destructor takes the use back just once and
    // only while this texture generation still stands.
    frame->m_textureGeneration = TextureCache::get().generation();
    texture->addUser();
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    // The caller gets a borrowed frame: unless something takes a reference, it dies when the pool
    // is next drained.
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture && m_textureGeneration == TextureCache::get().generation())
        m_texture->removeUser();
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture)
        return nullptr;
    // The whole picture becomes one upright frame; its original size equals its rectangle, so
    // nothing counts as trimmed and the offset is zero.
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return create(texture, Rect(0, 0, w, h), false, Vec2(), Size(w, h));
}

namespace {

// Property-list reading: a <dict> holds <key> elements, each followed by its value.
xml::Node dictValue(xml::Node dict, const char* key) {
    // The first matching key wins, and the value is whatever element follows it. Callers must
    // therefore check the element's kind themselves.
    for (xml::Node k = dict.child("key"); k; k = k.nextSibling("key")) {
        if (std::strcmp(k.text(), key) == 0)
            return k.nextSibling();
    }
    return {};
}

// The order of `keys` is the order of preference: given "frame" and "textureRect", an entry
// holding both is read by "frame".
xml::Node firstValue(xml::Node dict, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (xml::Node v = dictValue(dict, key))
            return v;
    }
    return {};
}

bool isDict(xml::Node n) {
    return n && std::strcmp(n.name(), "dict") == 0;
}

// "{{x,y},{w,h}}" or "{x,y}": exactly `count` finite numbers between braces and commas.
bool parseNumbers(xml::Node n, float* out, int count) {
    if (!n || std::strcmp(n.name(), "string") != 0)
        return false;
    std::string text = n.text();
    // Braces become blanks and the text is then split at commas: "{{2,3},{10,20}}" gives the
    // pieces "  2", "3 ", " 10" and "20  ". strtof skips the blanks in front and the loop below
    // those behind. The nesting of the braces is not checked.
    for (char& c : text) {
        if (c == '{' || c == '}')
            c = ' ';
    }
    int found = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? comma : comma - start);
        // Tested before anything is stored, so a surplus number fails the parse and is never
        // written past the end of `out`.
        if (found == count)
            return false;
        const char* begin = piece.c_str();
        char* end = nullptr;
        float v = std::strtof(begin, &end);
        // An empty piece, as in "1,,2", leaves `end` at `begin` and fails here, as do infinities
        // and NaN.
        if (end == begin || !std::isfinite(v))
            return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
            ++end;
        if (*end != '\0')
            return false;
        out[found++] = v;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return found == count;
}

std::optional<Rect> parseRect(xml::Node n) {
    float v[4];
    // Negative sizes are refused here, but a negative origin passes; parseFrame rejects it for the
    // stored region.
    if (!parseNumbers(n, v, 4) || v[2] < 0 || v[3] < 0)
        return std::nullopt;
    return Rect(v[0], v[1], v[2], v[3]);
}

std::optional<Vec2> parsePair(xml::Node n) {
    float v[2];
    if (!parseNumbers(n, v, 2))
        return std::nullopt;
    return Vec2(v[0], v[1]);
}

// <true/> or <false/>; anything else is not a boolean.
std::optional<bool> parseBool(xml::Node n) {
    if (!n)
        return std::nullopt;
    if (std::strcmp(n.name(), "true") == 0)
        return true;
    if (std::strcmp(n.name(), "false") == 0)
        return false;
    return std::nullopt;
}

std::string directoryOf(const std::string& path) {
    // A path without a slash gives an empty directory, which joinPath takes to mean that the name
    // stands alone.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    // A name that starts with a slash is already absolute and ignores `dir`. Otherwise "art" and
    // "a.png" give "art/a.png", and "art/" gives the same.
    if (dir.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

/// One frame as an atlas describes it, in pixels of its picture.
struct FrameRecord {
    // The size is that of the upright picture. For a rotated frame the region in the texture has
    // width and height swapped, while the origin is still the region's top left corner.
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    // The size before trimming, which becomes the sprite's content size.
    Size original;
};

// Reads one frame record (either naming of the keys) of a picture of
// `picture` pixels; a reason when it is unusable.
std::optional<FrameRecord> parseFrame(xml::Node entry, PictureSize picture, std::string& problem) {
    if (!isDict(entry)) {
        problem = "is not a dict";
        return std::nullopt;
    }
    xml::Node rectNode = firstValue(entry, {"frame", "textureRect"});
    if (!rectNode) {
        problem = "has no frame rectangle";
        return std::nullopt;
    }
    std::optional<Rect> rect = parseRect(rectNode);
    if (!rect) {
        problem = std::string("has a bad frame rectangle \"") + rectNode.text() + "\"";
        return std::nullopt;
    }

    bool rotated = false;
    // Optional keys are looked up before they are parsed, so an absent one keeps its default while
    // a malformed one rejects the whole frame.
    if (xml::Node r = firstValue(entry, {"rotated", "textureRotated"})) {
        std::optional<bool> b = parseBool(r);
        if (!b) {
            problem = "has a bad rotated flag";
            return std::nullopt;
        }
        rotated = *b;
    }

    // With no source size given, the frame counts as untrimmed and its own size stands in.
    Size original = rect->size;
    if (xml::Node s = firstValue(entry, {"sourceSize", "spriteSourceSize"})) {
        std::optional<Vec2> size = parsePair(s);
        if (!size || size->x < 0 || size->y < 0) {
            problem = std::string("has a bad source size \"") + s.text() + "\"";
            return std::nullopt;
        }
        original = Size(size->x, size->y);
    }

    Vec2 offset;
    if (xml::Node o = firstValue(entry, {"offset", "spriteOffset"})) {
        std::optional<Vec2> pair = parsePair(o);
        if (!pair) {
            problem = std::string("has a bad offset \"") + o.text() + "\"";
            return std::nullopt;
        }
        offset = *pair;
    } else if (xml::Node c = dictValue(entry, "sourceColorRect")) {
        // Only the trimmed rect inside the original (top-left origin) is given.
        std::optional<Rect> inner = parseRect(c);
        if (!inner) {
            problem = std::string("has a bad source colour rect \"") + c.text() + "\"";
            return std::nullopt;
        }
        // The offset runs from the centre of the original to the centre of the trimmed rectangle,
        // with y turned to point up. For an original of 100 x 80 and an inner rectangle at (10,
        // 20) of 40 x 30, the centre (30, 35) gives (-20, 5). emitQuad turns that back into a left
        // margin of 10 and a bottom margin of 30.
        offset = Vec2(inner->midX() - original.width / 2, original.height / 2 - inner->midY());
    }

    // The stored region must lie inside the picture, or its corners would sample
    // outside the texture.
    float storedW = rotated ? rect->size.height : rect->size.width;
    float storedH = rotated ? rect->size.width : rect->size.height;
    // A rotated frame of 30 x 50 at (10, 10) takes up 50 x 30 texels, so it needs a picture of at
    // least 60 x 40. Touching the right or bottom edge is allowed.
    if (rect->origin.x < 0 || rect->origin.y < 0 ||
        rect->origin.x + storedW > static_cast<float>(picture.width) ||
        rect->origin.y + storedH > static_cast<float>(picture.height)) {
        problem = "lies outside its texture";
        return std::nullopt;
    }
    return FrameRecord{*rect, rotated, offset, original};
}

/// An atlas description read up to its frames. Its nodes point into `doc`:
/// it stays where it was read.
struct Description {
    xml::Element doc;
    xml::Node frames;
    std::string imageName; ///< as the description names it
    std::string imagePath; ///< beside the description
};

// A reason (for a log line after the atlas's name) when the text is no atlas.
bool readDescription(const std::string& text, const std::string& imageDir,
                     const std::string& sourceName, Description& out, std::string& problem) {
    std::string xmlProblem;
    if (!xml::parse(text, out.doc, xmlProblem)) {
        problem = "is not readable XML (" + xmlProblem + ")";
        return false;
    }
    xml::Node root = xml::root(out.doc).child("plist").child("dict");
    out.frames = dictValue(root, "frames");
    if (!isDict(out.frames)) {
        problem = "has no frames dict";
        return false;
    }
    // The picture named in the metadata, else the atlas's own name with ".png".
    xml::Node metadata = dictValue(root, "metadata");
    if (isDict(metadata)) {
        xml::Node name = firstValue(metadata, {"textureFileName", "realTextureFileName"});
        if (name && std::strcmp(name.name(), "string") == 0)
            out.imageName = name.text();
    }
    if (out.imageName.empty()) {
        // Without a slash, rfind returns npos and adding 1 wraps to 0, so the whole name is taken.
        // Cutting the directory first keeps a dot in a folder name from passing for the extension:
        // "ui.v/menu.plist" gives "menu.png".
        std::string base = sourceName.substr(sourceName.rfind('/') + 1);
        size_t dot = base.rfind('.');
        out.imageName = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
    }
    out.imagePath = joinPath(imageDir, out.imageName);
    return true;
}

/// Calls `use(name, record, aliases)` for each usable frame, in order, and
/// `skip(name, problem)` for each other one.
template <class Use, class Skip>
void forEachFrame(xml::Node frames, PictureSize picture, Use use, Skip skip) {
    std::vector<std::string> aliases;
    // Names are not checked for repeats. A repeated one reaches `use` again, and in the frame
    // cache the later frame replaces the earlier.
    for (xml::Node key = frames.child("key"); key; key = key.nextSibling("key")) {
        std::string name = key.text();
        std::string problem;
        std::optional<FrameRecord> record = parseFrame(key.nextSibling(), picture, problem);
        if (!record || name.empty()) {
            skip(name, name.empty() ? std::string("it has no name") : problem);
            continue;
        }
        // Format 3 lists other names of the same picture.
        aliases.clear();
        // The vector is refilled for each frame, so `use` must copy what it wants to keep.
        xml::Node list = dictValue(key.nextSibling(), "aliases");
        for (xml::Node alias = list.child("string"); alias; alias = alias.nextSibling("string")) {
            if (alias.text()[0] != '\0')
                aliases.emplace_back(alias.text());
        }
        use(name, *record, aliases);
    }
}

} // namespace

// The atlas is recorded only when at least one frame was added, so a failed one is tried afresh on
// the next request. The record sits under the full path, while the picture is looked up beside the
// path as it was given.
int SpriteFrameCache::load(const std::string& fullPath, const std::string& plistPath) {
    std::string text;
    if (!FileUtils::get().readFile(plistPath, text)) {
        logOnce("atlas: cannot read %s", fullPath.c_str());
        return 0;
    }
    LoadedAtlas record;
    int added = addFrames(text, directoryOf(plistPath), plistPath, &record);
    if (added > 0)
        m_atlases[fullPath] = std::move(record);
    return added;
}

// Loads an atlas to stay: `kept` stops releaseAtlas from dropping it, even if it was first loaded
// by a holder. The result counts frames added by this call, so 0 can also mean that the atlas was
// already there.
int SpriteFrameCache::addFramesFromFile(const std::string& plistPath) {
    std::string full = FileUtils::get().fullPath(plistPath);
    auto it = m_atlases.find(full);
    if (it != m_atlases.end()) {
        it->second.kept = true;
        return 0;
    }
    int added = load(full, plistPath);
    if (added > 0)
        m_atlases[full].kept = true;
    return added;
}

// Each call that finds or loads the atlas adds one holder and needs one releaseAtlas to match.
// Holding an atlas that is already kept changes the count but not its stay.
int SpriteFrameCache::holdAtlas(const std::string& plistPath) {
    std::string full = FileUtils::get().fullPath(plistPath);
    auto it = m_atlases.find(full);
    if (it != m_atlases.end()) {
        ++it->second.holders;
        return 0;
    }
    int added = load(full, plistPath);
    if (added > 0)
        m_atlases[full].holders = 1;
    return added;
}

void SpriteFrameCache::releaseAtlas(const std::string& plistPath) {
    auto it = m_atlases.find(FileUtils::get().fullPath(plistPath));
    if (it == m_atlases.end() || it->second.holders == 0)
        return; // never held (it failed to load), or already cleared
    LoadedAtlas& atlas = it->second;
    // With two holders the first release leaves 1 and returns; the second reaches 0 and drops the
    // names, unless the atlas is kept.
    if (--atlas.holders > 0 || atlas.kept)
        return;
    for (const std::string& name : atlas.names) {
        // A later atlas may have taken the name over; its frame stays.
        auto frame = m_frames.find(name);
        // Ownership of a name is told by the texture: a frame on another texture came from
        // elsewhere. Frames that sprites still reference live on after leaving the table, and the
        // texture waits for removeUnused.
        if (frame != m_frames.end() && frame->second->texture() &&
            frame->second->texture() == atlas.texture)
            m_frames.erase(frame);
    }
    // Must come after the loop, since `atlas` refers into this entry.
    m_atlases.erase(it);
}

bool SpriteFrameCache::isAtlasLoaded(const std::string& plistPath) const {
    return m_atlases.count(FileUtils::get().fullPath(plistPath)) != 0;
}

int SpriteFrameCache::addFramesFromText(const std::string& text, const std::string& imageDir,
                                        const std::string& sourceName) {
    // With no record the frames belong to no atlas, so releaseAtlas cannot drop them by this
    // source name; they stay until replaced or until removeAll.
    return addFrames(text, imageDir, sourceName, nullptr);
}

int SpriteFrameCache::addFrames(const std::string& text, const std::string& imageDir,
                                const std::string& sourceName, LoadedAtlas* record) {
    const char* source = sourceName.c_str();
    Description atlas;
    std::string problem;
    if (!readDescription(text, imageDir, sourceName, atlas, problem)) {
        log("atlas: %s %s", source, problem.c_str());
        return 0;
    }
    // Checked ahead of the load so that a missing picture is reported with the name the
    // description uses.
    if (!FileUtils::get().exists(atlas.imagePath)) {
        logOnce("atlas: %s: its picture %s is missing; no frames added", source,
                atlas.imageName.c_str());
        return 0;
    }
    // The picture is loaded before any frame is parsed, because the bounds test in parseFrame
    // needs its size.
    Texture* texture = TextureCache::get().load(atlas.imagePath); // logs why it cannot
    if (!texture) {
        logOnce("atlas: %s: no frames added", source);
        return 0;
    }
    if (record)
        record->texture = texture;

    int added = 0;
    forEachFrame(
        atlas.frames, PictureSize{texture->width(), texture->height()},
        [&](const std::string& name, const FrameRecord& r,
            const std::vector<std::string>& aliases) {
            SpriteFrame* frame =
                SpriteFrame::create(texture, r.rect, r.rotated, r.offset, r.original);
            // The table's reference keeps the frame alive once the pool lets go of it. Aliases
            // share the same frame object, so a frame with two aliases adds three names but counts
            // once in `added`.
            addFrame(name, frame);
            ++added;
            if (record)
                record->names.push_back(name);
            for (const std::string& alias : aliases) {
                addFrame(alias, frame);
                if (record)
                    record->names.push_back(alias);
            }
        },
        [&](const std::string& name, const std::string& why) {
            log("atlas: %s: skipping frame \"%s\": %s", source, name.c_str(), why.c_str());
        });
    return added;
}

// Reads an atlas with the same parsing and frame checks as loading does, but takes just the size
// from the picture's header and leaves both caches untouched.
AtlasListing listAtlas(const std::string& plistPath) {
    AtlasListing listing;
    std::string text;
    if (!FileUtils::get().readFile(plistPath, text)) {
        listing.problem = "cannot be read";
        return listing;
    }
    Description atlas;
    if (!readDescription(text, directoryOf(plistPath), plistPath, atlas, listing.problem))
        return listing;
    std::string pictureProblem;
    std::optional<PictureSize> picture =
        readPngSize(FileUtils::get().fullPath(atlas.imagePath), pictureProblem);
    if (!picture) {
        listing.problem = "names a picture " + atlas.imageName + " that " + pictureProblem;
        return listing;
    }
    listing.picturePath = atlas.imagePath;
    forEachFrame(
        atlas.frames, *picture,
        [&](const std::string& name, const FrameRecord&, const std::vector<std::string>& aliases) {
            listing.frames.push_back(name);
            listing.frames.insert(listing.frames.end(), aliases.begin(), aliases.end());
        },
        [&](const std::string& name, const std::string& why) {
            // Only the first bad frame is reported. The usable ones are still listed, so a result
            // can hold both frames and a problem.
            if (listing.problem.empty())
                listing.problem = "has a frame \"" + name + "\" that cannot be used: " + why;
        });
    return listing;
}

SpriteFrame* SpriteFrameCache::getFrame(const std::string& name) const {
    auto it = m_frames.find(name);
    // The pointer is borrowed from the table; a caller that keeps it beyond the entry needs its
    // own reference.
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
    if (frame)
        m_frames[name] = RefPtr<SpriteFrame>(frame);
}

void SpriteFrameCache::removeAll() {
    // Holder counts go along with the atlases, so a release that comes later finds no entry and
    // does nothing. Sprites keep the frames they show.
    m_frames.clear();
    m_atlases.clear();
}

void SpriteFrameCache::reportMissing(const std::string& name) {
    logOnce("sprite: no frame named \"%s\"", name.c_str());
}

// Gives back one hold for each path in the list, which pairs with the single holdAtlas call made
// when it was added.
AtlasHold::~AtlasHold() {
    for (const std::string& atlas : m_atlases)
        SpriteFrameCache::get().releaseAtlas(atlas);
}

int AtlasHold::add(const std::string& plistPath) {
    // Paths are compared as written. Two spellings of one atlas make two holds, and both are
    // released in the end.
    if (std::find(m_atlases.begin(), m_atlases.end(), plistPath) != m_atlases.end())
        return 0;
    m_atlases.push_back(plistPath);
    return SpriteFrameCache::get().holdAtlas(plistPath);
}

// Takes a hold only on an atlas that is already loaded and never reads a file for it; false tells
// the caller that the atlas would have to be loaded first.
bool AtlasHold::keepLoaded(const std::string& plistPath) {
    if (std::find(m_atlases.begin(), m_atlases.end(), plistPath) != m_atlases.end())
        return true;
    if (!SpriteFrameCache::get().isAtlasLoaded(plistPath))
        return false;
    add(plistPath);
    return true;
}

// --- Sprite ------------------------------------------------------------------

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::get().getFrame(name);
    if (!frame) {
        SpriteFrameCache::get().reportMissing(name);
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    // A failed sprite is deleted directly, which is right only because it has not been pooled yet;
    // the pool would otherwise release it a second time.
    if (!sprite->initWithFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithFile(const std::string& path) {
    Texture* texture = TextureCache::get().load(path); // logs when it fails
    // Each call wraps the shared texture in a new frame, which is not entered in the frame cache.
    return texture ? createWithSpriteFrame(SpriteFrame::createWithTexture(texture)) : nullptr;
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    if (!frame || !init())
        return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    m_frame = RefPtr<SpriteFrame>(frame);
    // The content takes the untrimmed size, so frames trimmed differently keep one layout box
    // during an animation. A null frame empties the sprite and sets its size to zero.
    setContentSize(frame ? frame->originalSize() : Size());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::get().getFrame(name);
    // An unknown name leaves the current frame and size as they were.
    if (!frame) {
        SpriteFrameCache::get().reportMissing(name);
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::draw(RenderQueue& queue, const Affine& toWorld) const {
    emitQuad(queue, toWorld, 0, 0, 1, 1);
}

// Draws the part of the content between the fractions u0..u1 and v0..v1, measured on the untrimmed
// size from the bottom left. Passing 0, 0, 1, 1 draws everything.
void Sprite::emitQuad(RenderQueue& queue, const Affine& toWorld, float u0, float v0, float u1,
                      float v1) const {
    const SpriteFrame* frame = m_frame.get();
    if (!frame || !frame->texture())
        return;
    const Rect& r = frame->rect();
    const Size original = frame->originalSize();
    if (r.size.width <= 0 || r.size.height <= 0)
        return;

    // Where the trimmed picture sits in the content (y up), mirrored when flipped.
    float x0 = (original.width - r.size.width) / 2 + frame->offset().x;
    float y0 = (original.height - r.size.height) / 2 + frame->offset().y;
    // Mirrors the margin inside the original: 100 wide with a 40 wide picture at 10 puts the
    // picture at 50. The texture is mirrored separately in uvAt, and a correct flip needs both.
    if (m_flipX)
        x0 = original.width - x0 - r.size.width;
    if (m_flipY)
        y0 = original.height - y0 - r.size.height;

    float left = std::max(u0 * original.width, x0);
    // The window is cut to the trimmed picture: with the picture at 10, 40 wide, in an original of
    // 100, u1 = 0.3 ends at 30, where s is 0.5. A window that covers only trimmed margin leaves no
    // area and pushes no quad.
    float right = std::min(u1 * original.width, x0 + r.size.width);
    float bottom = std::max(v0 * original.height, y0);
    float top = std::min(v1 * original.height, y0 + r.size.height);
    if (right <= left || top <= bottom)
        return;

    const float texW = static_cast<float>(frame->texture()->width());
    const float texH = static_cast<float>(frame->texture()->height());
    // A content point -> texture coordinates (top-left origin, normalised).
    auto uvAt = [&](float x, float y) {
        float s = (x - x0) / r.size.width;  // 0 at the picture's left edge
        float t = (y - y0) / r.size.height; // 0 at its bottom edge
        if (m_flipX)
            s = 1 - s;
        if (m_flipY)
            t = 1 - t;
        float px, py;
        if (frame->rotated()) {
            // Stored turned a quarter clockwise: the picture's left edge runs along
            // the top of the region, its bottom edge down the region's left side.
            px = r.origin.x + t * r.size.height;
            py = r.origin.y + s * r.size.width;
        } else {
            px = r.origin.x + s * r.size.width;
            // t grows upwards but texture rows grow downwards, hence 1 - t. In the rotated case
            // above, the picture's top left corner (s = 0, t = 1) lands on the region's top right.
            py = r.origin.y + (1 - t) * r.size.height;
        }
        return Vec2(px / texW, py / texH);
    };

    Quad q;
    q.texture = frame->texture();
    // Position and texture coordinate share an index, starting at the bottom left and going round
    // by the right side.
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = toWorld.apply(corners[i]);
        q.uv[i] = uvAt(corners[i].x, corners[i].y);
    }
    Color3 c = getColor();
    q.color = Color4{c.r, c.g, c.b, getDisplayedOpacity()};
    queue.push(q);
}

// --- Animation ---------------------------------------------------------------

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) {
        if (frame)
            animation->m_frames.emplace_back(frame);
    }
    // A negative delay becomes zero. Null frames were skipped above, so the animation may hold
    // fewer frames than were passed in, or none.
    animation->m_delay = std::max(0.0f, delayPerFrame);
    animation->autorelease();
    return animation;
}

Animation* Animation::createFromFormat(const char* format, int first, int last,
                                       float delayPerFrame) {
    // `format` must take exactly one int, and names are cut to 255 characters. With "walk_%02d", 1
    // to 4 and no walk_03, the result holds walk_01 and walk_02. If `first` is past `last` or its
    // frame is missing, the animation is empty, not null.
    std::vector<SpriteFrame*> frames;
    char name[256];
    for (int n = first; n <= last; ++n) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(name, sizeof name, format, n);
#pragma GCC diagnostic pop
        SpriteFrame* frame = SpriteFrameCache::get().getFrame(name);
        if (!frame)
            break; // the list ends at the first missing number
        frames.push_back(frame);
        if (n == last)
            break; // last may be INT_MAX
    }
    return create(frames, delayPerFrame);
}

} // namespace eng
