#pragma once
// Finding a screen's nodes the way a player sees them: by the picture they
// show, by tag, by kind, instead of through accessors kept for tests.

#include "engine/engine.h"

#include <functional>
#include <string>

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

/// A frame name of the running language: "EN_" or "CN_" in place of the %s of `format`.
inline std::string langFrame(const char* format) {
    const bool chinese = eng::Director::get().getLanguage() == eng::Language::Chinese;
    char name[160];
    std::snprintf(name, sizeof name, format, chinese ? "CN_" : "EN_");
    return name;
}

} // namespace test
