/*
 * Keeps a tree of reference-counted nodes, where a parent holds its children in a list sorted by z
 * and then by arrival, and each child remembers its slot there. A child that leaves is first
 * nulled in place, so the list can hold holes, which readers skip or close. Local transforms and
 * boxes are cached and rebuilt on demand. Entering and leaving pass the running state down the
 * tree, while actions, schedules and listeners live in outside managers and have to be removed
 * there. Drawing and draw numbering walk the same sorted list.
 */
#include "engine/node.h"

#include "common/GameMath.h"

#include "engine/actions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

} // namespace

Node::~Node() {
    // Normally a node is cleaned up when it leaves its parent; one removed
    // without clean-up must still not leave the scheduler or the action
    // manager calling into freed memory, nor the input dispatcher a dangling node.
    if (m_scheduleCount > 0)
        Scheduler::get().unscheduleAll(this);
    if (m_actionCount > 0)
        ActionManager::get().removeAll(this);
    InputDispatcher::get().removeListeners(this);
    // Gives back only the parent's reference; a child held elsewhere lives on, and its cleared
    // parent pointer keeps it from reaching this freed node.
    for (Node* child : m_children) {
        if (!child)
            continue;
        child->m_parent = nullptr;
        child->release();
    }
}

// --- Hierarchy -------------------------------------------------------------

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("node: addChild of a null node ignored");
        return;
    }
    if (child->m_parent || child == this) {
        log("node: addChild of a node that already has a parent ignored");
        return;
    }
    // The child has no parent at this point, so only the root above this node can match. Linking
    // it would close a loop, and walks to the root such as getScene would never end.
    for (const Node* p = m_parent; p; p = p->m_parent) {
        if (p == child) {
            log("node: addChild of an ancestor ignored");
            return;
        }
    }
    child->retain();
    child->m_parent = this;
    child->m_zOrder = zOrder;
    // Set directly and before insertChild, so the observer first meets the child with its final
    // tag. kNoTag keeps a tag given earlier.
    if (tag != kNoTag)
        child->m_tag = tag;
    insertChild(child);
    if (m_running && !child->m_running)
        child->onEnter();
}

void Node::insertChild(Node* child) {
    child->m_arrival = m_nextArrival++;
    // After every child of the same or a lower z: arrival order within a z.
    // Most arrivals are last in the list and need no search.
    if (m_children.empty() || m_children.back()->m_zOrder <= child->m_zOrder) {
        child->m_slot = static_cast<uint32_t>(m_children.size());
        m_children.push_back(child);
    } else {
        // The search below reads the z of the entries it visits, so no null may remain. With z
        // values 0, 0, 5, a new child of z 0 goes in at index 2, and the slots from 2 on are
        // renumbered.
        if (m_holes > 0)
            closeHoles();
        auto at = std::upper_bound(m_children.begin(), m_children.end(), child->m_zOrder,
                                   [](int z, const Node* n) { return z < n->m_zOrder; });
        const size_t from = static_cast<size_t>(at - m_children.begin());
        m_children.insert(at, child);
        for (size_t i = from; i < m_children.size(); ++i)
            m_children[i]->m_slot = static_cast<uint32_t>(i);
    }
    if (m_childObserver)
        m_childObserver->childAdded(child);
}

// Takes an entry out without shifting the others, so their slots stay valid unless the holes get
// closed. The child's reference is left for the caller to settle.
void Node::vacate(size_t index) {
    m_children[index] = nullptr;
    ++m_holes;
    // Trimming the tail keeps the last entry a real child, which insertChild relies on when it
    // reads the z of back() unchecked.
    while (!m_children.empty() && !m_children.back()) {
        m_children.pop_back();
        --m_holes;
    }
    // Closing once the holes are half the list keeps it from growing without
    // readers, at a constant cost per leaving child.
    if (m_holes > 16 && m_holes * 2 > m_children.size())
        closeHoles();
}

// Packs the list in order and renumbers the slots: A, null, B becomes A in slot 0 and B in slot 1.
// An index taken before this call may be stale after it.
void Node::closeHoles() const {
    size_t kept = 0;
    for (Node* child : m_children) {
        if (child) {
            child->m_slot = static_cast<uint32_t>(kept);
            m_children[kept++] = child;
        }
    }
    m_children.resize(kept);
    m_holes = 0;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this)
        return;
    detachChild(child->m_slot, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    // Read first, because vacate clears the entry and may renumber the rest.
    Node* child = m_children[index];
    vacate(index);
    // Unlinked before the hooks run, so a removeFromParent from within onExit does nothing and the
    // child is not released twice.
    child->m_parent = nullptr;
    if (m_childObserver)
        m_childObserver->childRemoved(child);
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // Whoever is still looking at the child (its own update, a snapshot of the
    // child list, an action call-back) may go on using it until the frame ends.
    child->autorelease();
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The loop below uses each entry without a null check.
    closeHoles();
    std::vector<Node*> leaving;
    leaving.swap(m_children);
    for (Node* child : leaving) {
        child->m_parent = nullptr;
        if (m_childObserver)
            m_childObserver->childRemoved(child);
        if (child->m_running)
            child->onExit();
        if (cleanup)
            child->cleanup();
        child->autorelease();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this)
        return;
    // The child stays on stage and keeps its reference throughout. Even with an unchanged z it
    // moves behind its equals in the list, and so is drawn after them.
    vacate(child->m_slot);
    // The observer hears the removal while the child still has its old z, then the addition with
    // the new one.
    if (m_childObserver)
        m_childObserver->childRemoved(child);
    child->m_zOrder = zOrder;
    insertChild(child);
}

void Node::setTag(int tag) {
    const int old = m_tag;
    m_tag = tag;
    if (old != tag && m_parent && m_parent->m_childObserver)
        m_parent->m_childObserver->childRetagged(this, old);
}

void Node::setChildObserver(std::unique_ptr<ChildObserver> observer) {
    m_childObserver = std::move(observer);
}

// With duplicate tags the first in list order wins: the lowest z, then the earliest arrival.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child && child->m_tag == tag)
            return child;
    }
    return nullptr;
}

// Gives null when the topmost node is not a Scene, as in a subtree that has been detached.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Transform ---------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    m_position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    m_anchor = a;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setSkew(float skewX, float skewY) {
    m_skewX = skewX;
    m_skewY = skewY;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    // The anchor is a fraction of the size, so a new size shifts the origin and makes the
    // transform stale too.
    m_contentSize = s;
    markTransformDirty();
}

const Affine& Node::getNodeToParentTransform() const {
    if (!m_transformDirty)
        return m_transform;
    // translate(position) * rotate(clockwise) * skew * scale * translate(-anchor point)
    float cosR = 1, sinR = 0;
    if (m_rotation != 0) {
        float r = m_rotation * kRadiansPerDegree;
        cosR = GameMath::cos(r);
        sinR = GameMath::sin(r);
    }
    float tanX = m_skewX != 0 ? GameMath::tan(m_skewX * kRadiansPerDegree) : 0.0f;
    float tanY = m_skewY != 0 ? GameMath::tan(m_skewY * kRadiansPerDegree) : 0.0f;

    Affine t;
    // A point maps to (a*x + c*y + tx, b*x + d*y + ty). At 90 degrees, unscaled and unskewed, a =
    // 0, b = -1, c = 1, d = 0, so (1, 0) turns to (0, -1).
    t.a = (cosR + sinR * tanY) * m_scaleX;
    t.b = (cosR * tanY - sinR) * m_scaleX;
    t.c = (cosR * tanX + sinR) * m_scaleY;
    t.d = (cosR - sinR * tanX) * m_scaleY;
    Vec2 anchor{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    // Puts the anchor point exactly on the position. Size 100 by 40, anchor 0.5, 0.5, scale 2 and
    // position (200, 100) give tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
    t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each parent is applied after what lies below it, so the order of the product matters.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

void Node::refreshBoundingBox() const {
    m_boundingBox =
        getNodeToParentTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
    m_boxDirty = false;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getNodeToWorldTransform().inverse().apply(world);
}

// --- Actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("node: runAction of a null action ignored");
        return nullptr;
    }
    ActionManager::get().add(action, this);
    return action;
}

void Node::stopAction(Action* action) {
    ActionManager::get().remove(action, this);
}

void Node::stopActionByTag(int tag) {
    ActionManager::get().removeByTag(this, tag);
}

void Node::stopAllActions() {
    ActionManager::get().removeAll(this);
}

size_t Node::getNumberOfRunningActions() const {
    return ActionManager::get().countFor(this);
}

// --- Schedules -------------------------------------------------------------------

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval) {
    Scheduler::get().schedule(this, key, std::move(fn), interval);
}

void Node::unschedule(const std::string& key) {
    Scheduler::get().unschedule(this, key);
}

void Node::unscheduleAll() {
    // A zero count saves the scheduler call, which cleanup would otherwise make for every node of
    // a subtree.
    if (m_scheduleCount > 0)
        Scheduler::get().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    return m_scheduleCount > 0 && Scheduler::get().isScheduled(this, key);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    // By index: stopping an action may run game code, but never frees a child
    // (removed children wait in the auto-release pool).
    for (size_t i = 0; i < m_children.size(); ++i)
        if (Node* child = m_children[i])
            child->cleanup();
}

// --- Scene hooks -------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from a hook enters at once through addChild.
    // An override has to call this method, or the node and its children stay off stage.
    m_running = true;
    if (m_children.empty())
        return;
    // A child's hook may add or remove siblings; walk a snapshot and skip the
    // ones that left or already entered on their own.
    std::vector<Node*> snapshot = getChildren();
    for (Node* child : snapshot) {
        if (child->m_parent == this && !child->m_running && m_running)
            child->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so a child added from a hook during the exit does not enter.
    m_running = false;
    // A node off the stage hears no more input.
    InputDispatcher::get().removeListeners(this);
    if (m_children.empty())
        return;
    std::vector<Node*> snapshot = getChildren();
    for (Node* child : snapshot) {
        if (child->m_parent == this && child->m_running)
            child->onExit();
    }
}

// --- Drawing -------------------------------------------------------------------

void Node::cascadeOpacity(uint8_t parentOpacity) const {
    // Adding 127 rounds to the nearest: 128 under 129 gives 16639 / 255 = 65, where plain division
    // would give 64.
    m_displayedOpacity = static_cast<uint8_t>((m_opacity * parentOpacity + 127) / 255);
}

void Node::visit(RenderQueue& queue, const Affine& parentToWorld, uint8_t parentOpacity) const {
    if (!m_visible)
        return;
    cascadeOpacity(parentOpacity);
    Affine toWorld = parentToWorld * getNodeToParentTransform();
    if (m_holes > 0)
        closeHoles();
    // The count is read once and the list indexed directly, so nothing called during this walk may
    // add or remove children of this node.
    size_t i = 0, n = m_children.size();
    for (; i < n && m_children[i]->m_zOrder < 0; ++i)
        m_children[i]->visit(queue, toWorld, m_displayedOpacity);
    draw(queue, toWorld);
    for (; i < n; ++i)
        m_children[i]->visit(queue, toWorld, m_displayedOpacity);
}

// Numbers nodes in the order visit draws them, hidden ones included, with one counter shared by
// the whole walk. Starting at 7, a leaf child of z -1 gets 7, this node 8 and a child of z 0 gets
// 9.
void Node::assignDrawOrder(uint32_t& next) {
    if (m_holes > 0)
        closeHoles();
    size_t i = 0, n = m_children.size();
    for (; i < n && m_children[i]->m_zOrder < 0; ++i)
        m_children[i]->assignDrawOrder(next);
    m_drawOrder = next++;
    for (; i < n; ++i)
        m_children[i]->assignDrawOrder(next);
}

// A plain node paints nothing itself and serves to group and move its children.
void Node::draw(RenderQueue&, const Affine&) const {}

} // namespace eng
