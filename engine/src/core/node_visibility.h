#pragma once
// Whether a node can be seen: a hidden ancestor hides everything below it.
// Input goes only to what the player can see.

#include "engine/node.h"

namespace eng {

inline bool isShownOnScreen(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

} // namespace eng
