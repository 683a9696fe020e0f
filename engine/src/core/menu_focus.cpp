#include "engine/menu_focus.h"

#include "core/node_visibility.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

/// Bar thickness and the gap between the frame and its target, in points.
constexpr float kBarWidth = 4;
constexpr float kGap = 3;
/// A target off to the side counts this many times its sideways distance, so
/// the highlight prefers what lies straight ahead.
constexpr float kSidewaysWeight = 2;

/// The box of `node`'s content in the space of `space`.
Rect boxIn(const Node* node, const Node* space) {
    // All four corners are converted because rotation or skew can make any of them the outermost;
    // the result is the upright box that encloses the turned content.
    const Size s = node->getContentSize();
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Vec2& c : corners) {
        const Vec2 p = space->convertToNodeSpace(node->convertToWorldSpace(c));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vec2 centreOf(const Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/// Whether the spans [a, a + aLength] and [b, b + bLength] share more than a point.
bool overlap(float a, float aLength, float b, float bLength) {
    return std::min(a + aLength, b + bLength) - std::max(a, b) > 1;
}

/// How a target ranks as the next one: in line first, then nearer, then
/// less to the side.
struct Rank {
    bool inLine = false;
    float distance = 0;
    float sideways = 0;
    bool before(const Rank& other) const {
        if (inLine != other.inLine)
            return inLine;
        if (distance != other.distance)
            return distance < other.distance;
        return sideways < other.sideways;
    }
};

} // namespace

MenuFocus* MenuFocus::create(const std::string& barFrame, Color3 colour) {
    return createAutoreleasedWith<MenuFocus>(
        [&](MenuFocus* focus) { return focus->initWithBar(barFrame, colour); });
}

bool MenuFocus::initWithBar(const std::string& barFrame, Color3 colour) {
    // The reference stores each sprite straight into m_bars. One missing frame fails the whole
    // creation, so later code can use the four bars without null checks.
    for (Sprite*& bar : m_bars) {
        bar = Sprite::createWithSpriteFrameName(barFrame); // logs a missing frame
        if (!bar)
            return false;
        // With the anchor at the lower-left corner, refresh can place a bar by its origin and
        // stretch it up and to the right.
        bar->setAnchorPoint({0, 0});
        bar->setColor(colour);
        bar->setVisible(false);
        addChild(bar);
    }
    // The frame follows a target that moves or goes (a page opening); it
    // costs a few checks a frame while shown.
    schedule("focus", [this](float) {
        if (m_shown)
            refresh();
    });
    return true;
}

void MenuFocus::onEnter() {
    Node::onEnter();
    if (!m_listener) {
        auto* listener = new TouchListener();
        m_listener = RefPtr<TouchListener>(listener);
        listener->release();
        // Whoever uses the pointer needs no highlight; the touch goes on.
        listener->onBegan = [this](const Touch&) {
            hideHighlight();
            return false;
        };
    }
    // The listener object is made once, but it is registered on each entry because Node::onExit
    // removes the node's listeners. A target must already be running, so nodes that enter after
    // this one are not found by showFirst here.
    InputDispatcher::get().addTouchListener(m_listener.get(), this);
    // Whoever came here with the keys goes on with them.
    if (m_showAtOnce && !m_shown && InputDispatcher::get().keysLead())
        showFirst();
}

// The scope is asked for at each use, so a change in what it returns takes effect at the next
// check. Without one, the search covers the parent's subtree.
Node* MenuFocus::scopeRoot() const {
    Node* scope = m_scope ? m_scope() : nullptr;
    return scope ? scope : getParent();
}

bool MenuFocus::isTarget(const Node* node) const {
    if (!node || !node->isRunning() || !isShownOnScreen(node))
        return false;
    // Buttons under an open dialog are out of reach, as they are for a finger.
    const Node* root = scopeRoot();
    // The climb starts at the node itself, so the root may be a target. Running out of parents
    // means the node lies outside the scope; a null root ends the same way.
    const Node* up = node;
    while (up && up != root)
        up = up->getParent();
    if (!up)
        return false;
    if (const auto* item = dynamic_cast<const MenuItem*>(node)) {
        // An item counts only directly under an enabled Menu, which also rules out the sub-items
        // of a toggle.
        const auto* menu = dynamic_cast<const Menu*>(item->getParent());
        return menu && menu->isEnabled() && item->isEnabled();
    }
    if (const auto* slider = dynamic_cast<const Slider*>(node))
        return slider->isEnabled();
    return false;
}

// Walks depth first in child order, so the first entry is the earliest target in the tree, not the
// topmost on screen. A hidden child drops its whole subtree.
void MenuFocus::collectTargets(Node* node, std::vector<Node*>& out) const {
    for (Node* child : node->getChildren()) {
        if (!child->isVisible() || child == this)
            continue;
        if (isTarget(child))
            out.push_back(child);
        // A slider's parts and a toggle's states are not targets of their own.
        if (!dynamic_cast<Slider*>(child) && !dynamic_cast<MenuItem*>(child))
            collectTargets(child, out);
    }
}

Node* MenuFocus::firstTarget() const {
    if (m_preferred) {
        Node* preferred = m_preferred();
        if (isTarget(preferred))
            return preferred;
    }
    std::vector<Node*> targets;
    // With neither a parent nor a scope the root would be null, and collectTargets would
    // dereference it.
    if (getParent())
        collectTargets(scopeRoot(), targets);
    return targets.empty() ? nullptr : targets.front();
}

bool MenuFocus::showFirst() {
    Node* first = firstTarget();
    if (!first)
        return false;
    focus(first);
    return true;
}

Node* MenuFocus::getFocused() const {
    Node* node = m_focused.get();
    return m_shown && isTarget(node) ? node : nullptr;
}

// An unsuitable target is ignored and leaves the present highlight as it was.
void MenuFocus::focus(Node* target) {
    if (!isTarget(target) || !getParent())
        return;
    m_focused = WeakRef<Node>(target);
    m_shown = true;
    refresh();
}

// m_focused keeps its node, but getFocused returns null while m_shown is false.
void MenuFocus::hideHighlight() {
    m_shown = false;
    for (Sprite* bar : m_bars)
        bar->setVisible(false);
}

void MenuFocus::refresh() {
    Node* target = m_focused.get();
    if (!m_shown || !isTarget(target) || !getParent()) {
        hideHighlight();
        return;
    }
    // The bars are children of this node, so the box is worked out in its space. For a target at
    // (100, 50) of 80 by 20, the frame starts at (93, 43) and measures 94 by 34; the top bar lies
    // at y = 73, three points above the target's edge at 70.
    const Rect box = boxIn(target, this);
    const float x0 = box.origin.x - kGap - kBarWidth, y0 = box.origin.y - kGap - kBarWidth;
    const float w = box.size.width + 2 * (kGap + kBarWidth);
    const float h = box.size.height + 2 * (kGap + kBarWidth);
    // Bottom, top, left, right.
    const Rect bars[4] = {Rect(x0, y0, w, kBarWidth), Rect(x0, y0 + h - kBarWidth, w, kBarWidth),
                          Rect(x0, y0, kBarWidth, h), Rect(x0 + w - kBarWidth, y0, kBarWidth, h)};
    for (int i = 0; i < 4; ++i) {
        Sprite* bar = m_bars[i];
        const Size picture = bar->getContentSize();
        if (picture.width <= 0 || picture.height <= 0)
            continue;
        bar->setPosition(bars[i].origin);
        // The scale is wanted size over picture size: a picture 2 points wide needs a factor of 47
        // to span 94. The check above avoids dividing by zero.
        bar->setScale(bars[i].size.width / picture.width, bars[i].size.height / picture.height);
        bar->setVisible(true);
    }
}

bool MenuFocus::move(int dx, int dy) {
    // The first key shows the highlight where it starts and moves it as well.
    Node* from = getFocused();
    if (!from && showFirst())
        from = getFocused();
    if (!from)
        return false;
    const Rect fromBox = boxIn(from, this);
    const Vec2 at = centreOf(fromBox);
    std::vector<Node*> targets;
    collectTargets(scopeRoot(), targets);
    Node* best = nullptr;
    Rank bestRank;
    for (Node* target : targets) {
        if (target == from)
            continue;
        const Rect box = boxIn(target, this);
        const Vec2 d = centreOf(box) - at;
        const float ahead = d.x * static_cast<float>(dx) + d.y * static_cast<float>(dy);
        const float sideways =
            std::fabs(d.x * static_cast<float>(dy) - d.y * static_cast<float>(dx));
        if (ahead < 1)
            continue;
        // A target level with the highlight across the way it moves (the
        // next row of a column, however far to the side its centre lies)
        // comes before any off to the side, nearest first; so Up retraces
        // every step Down took.
        const bool inLine =
            dx != 0 ? overlap(fromBox.origin.y, fromBox.size.height, box.origin.y, box.size.height)
                    : overlap(fromBox.origin.x, fromBox.size.width, box.origin.x, box.size.width);
        const Rank rank{inLine, inLine ? ahead : ahead + kSidewaysWeight * sideways, sideways};
        if (!best || rank.before(bestRank)) {
            bestRank = rank;
            best = target;
        }
    }
    if (!best)
        return false;
    focus(best);
    return true;
}

bool MenuFocus::activate() {
    // The first key shows the highlight where it starts and presses it as well.
    Node* target = getFocused();
    if (!target && showFirst())
        target = getFocused();
    if (!target)
        return false;
    RefPtr<Node> keep(target);
    RefPtr<Node> self(this);
    if (auto* item = dynamic_cast<MenuItem*>(target))
        item->activate();
    // The press may have changed the screen (opened a page, closed a
    // dialog): follow the target, or go on where the new view prefers; a
    // view that prefers none (a fight resumed) shows no highlight.
    if (isRunning()) {
        refresh();
        if (!getFocused() && m_preferred)
            focus(m_preferred());
    }
    return true;
}

// A handled key returns true even if the focus could not move. Left and right change a focused
// slider instead of leaving it; up and down still move away from it.
bool MenuFocus::handleKey(KeyCode key) {
    Node* focused = getFocused();
    auto* slider = dynamic_cast<Slider*>(focused);
    switch (key) {
    case KeyCode::Left:
    case KeyCode::Right:
        if (slider) {
            const float step = (slider->getMaximum() - slider->getMinimum()) * kSliderStep;
            slider->setValue(slider->getValue() + (key == KeyCode::Left ? -step : step));
            return true;
        }
        move(key == KeyCode::Left ? -1 : 1, 0);
        return true;
    case KeyCode::Up:
        // Y grows upwards, so up is +1.
        move(0, 1);
        return true;
    case KeyCode::Down:
        move(0, -1);
        return true;
    case KeyCode::Return:
    case KeyCode::Space:
        activate();
        return true;
    default:
        return false;
    }
}

} // namespace eng
