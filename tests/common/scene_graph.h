#pragma once
// Finding a screen's nodes the way a player sees them: by the picture they
// show, by tag, by kind, instead of through accessors kept for tests.

#include "engine/engine.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace test {

/// True when `node` is a sprite showing the frame `name`, or a button whose picture does.
inline bool showsFrame(const eng::Node* node, const std::string& name) {
    const eng::SpriteFrame* frame = eng::SpriteFrameCache::get().getFrame(name);
    if (!frame || !node)
        return false;
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node))
        return sprite->getSpriteFrame() == frame;
    if (auto* item = dynamic_cast<const eng::MenuItemSprite*>(node))
        return item->normalImage() && item->normalImage()->getSpriteFrame() == frame;
    return false;
}

/// The first node under `root` (depth first, in draw order) for which `match` holds, or null.
inline eng::Node* findNode(eng::Node* root, const std::function<bool(eng::Node*)>& match) {
    if (!root)
        return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (match(child))
            return child;
        if (eng::Node* found = findNode(child, match))
            return found;
    }
    return nullptr;
}

/// The first T under `root` that shows the frame `name`, or null.
template <class T = eng::Node> T* findByFrame(eng::Node* root, const std::string& name) {
    return dynamic_cast<T*>(
        findNode(root, [&](eng::Node* n) { return dynamic_cast<T*>(n) && showsFrame(n, name); }));
}

/// Every T under `root` (depth first, in draw order) for which `match` holds.
template <class T = eng::Node>
std::vector<T*> findAll(eng::Node* root, const std::function<bool(T*)>& match = {}) {
    std::vector<T*> out;
    if (!root)
        return out;
    for (eng::Node* child : root->getChildren()) {
        auto* t = dynamic_cast<T*>(child);
        if (t && (!match || match(t)))
            out.push_back(t);
        for (T* below : findAll<T>(child, match))
            out.push_back(below);
    }
    return out;
}

/// The first T under `root`, or null.
template <class T> T* findKind(eng::Node* root) {
    const std::vector<T*> all = findAll<T>(root);
    return all.empty() ? nullptr : all.front();
}

/// True when `node` shows one of the frames "<stem>01.png" to "<stem><last>.png".
inline bool showsSeries(const eng::Node* node, const char* stem, int last) {
    char name[96];
    for (int n = 1; n <= last; ++n) {
        std::snprintf(name, sizeof name, "%s%02d.png", stem, n);
        if (showsFrame(node, name))
            return true;
    }
    return false;
}

/// A frame name of the running language: "EN_" or "CN_" in place of the %s of `format`.
inline std::string langFrame(const char* format) {
    const bool chinese = eng::Director::get().getLanguage() == eng::Language::Chinese;
    char name[160];
    std::snprintf(name, sizeof name, format, chinese ? "CN_" : "EN_");
    return name;
}

} // namespace test
