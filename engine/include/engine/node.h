#pragma once
// The scene-graph node: hierarchy, transform, colour, actions and schedules.

#include "engine/geometry.h"
#include "engine/ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Action;
class Node;
class RenderQueue;
class Scene;

/// Tag of a node that has none.
constexpr int kNoTag = -1;

/// Hears of every change to one node's child list as it happens, so an index
/// of the children (by tag, by kind) stays in step with them without walking
/// the list. Calls come after the change; the child is still alive.
class ChildObserver {
public:
    virtual ~ChildObserver() = default;
    /// `child` now sits in the list at its draw-order place (also after a reorder).
    virtual void childAdded(Node* child) = 0;
    /// `child` has left the list (also before a reorder puts it back).
    virtual void childRemoved(Node* child) = 0;
    /// `child`, still in the list, changed its tag from `oldTag`.
    virtual void childRetagged(Node* child, int oldTag) = 0;
};

template <class T> T* createAutoreleased();

class Node : public Ref {
public:
    static Node* create() { return createAutoreleased<Node>(); }
    ~Node() override;

    // --- Hierarchy -------------------------------------------------------
    /// Adds and retains `child`. Children are kept in draw order: z-order, then
    /// order of arrival. A child added to a running node enters the scene at once.
    void addChild(Node* child, int zOrder = 0, int tag = kNoTag);
    /// Detaches `child`; its reference is auto-released, so it stays valid
    /// until the end of the frame. With `cleanup`, its actions and schedules
    /// (and those of its descendants) stop.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    /// Moves `child` to a new z-order; it counts as arriving last within that z.
    void reorderChild(Node* child, int zOrder);
    /// First child in draw order with this tag, or null.
    Node* getChildByTag(int tag) const;
    /// The children in draw order. Copy it (a snapshot) before walking it in
    /// code that may add or remove children.
    const std::vector<Node*>& getChildren() const {
        if (m_holes > 0)
            closeHoles();
        return m_children;
    }
    Node* getParent() const { return m_parent; }
    int getLocalZOrder() const { return m_zOrder; }
    int getTag() const { return m_tag; }
    void setTag(int tag);
    /// Order of arrival among its siblings; with the z-order it gives the
    /// child's place in its parent's draw order.
    uint32_t getOrderOfArrival() const { return m_arrival; }
    /// Gives the node an observer of its child list, owned by the node (null
    /// removes it). It hears nothing of the children already there.
    void setChildObserver(std::unique_ptr<ChildObserver> observer);
    ChildObserver* getChildObserver() const { return m_childObserver.get(); }
    /// True while the node is part of the running scene.
    bool isRunning() const { return m_running; }
    /// The scene this node belongs to, or null.
    Scene* getScene() const;

    // --- Transform -------------------------------------------------------
    /// Position of the anchor point, relative to the parent's lower-left corner.
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition({x, m_position.y}); }
    void setPositionY(float y) { setPosition({m_position.x, y}); }
    /// Anchor in units of the content size: (0,0) lower left, (1,1) upper right.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return m_anchor; }
    /// Degrees, clockwise, 0 = up.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    /// Uniform scale; for differing x and y, the x scale.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// Skew angles in degrees: x leans by skewX as y grows, y by skewY as x grows.
    void setSkew(float skewX, float skewY);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }
    void setContentSize(Size s);
    Size getContentSize() const { return m_contentSize; }

    /// Maps the node's own space (origin at its lower-left corner) to the parent's.
    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    /// The axis-aligned box of the content rectangle in the parent's space.
    /// Cached: a node that did not move answers at the cost of a copy.
    Rect getBoundingBox() const {
        if (m_boxDirty)
            refreshBoundingBox();
        return m_boundingBox;
    }
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpace(Vec2 world) const;

    // --- Look ------------------------------------------------------------
    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    /// 0 (clear) to 255 (opaque). A node's opacity reaches everything it
    /// holds: what is drawn is the product of its own and its ancestors'.
    void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    /// The opacity it was last drawn with: its own times its ancestors'.
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    /// Multiplied into the node's picture; white leaves it as drawn.
    void setColor(Color3 c) { m_color = c; }
    Color3 getColor() const { return m_color; }

    // --- Actions ---------------------------------------------------------
    /// Starts `action` on this node and returns it. The action stops by itself
    /// when the node is cleaned up.
    Action* runAction(Action* action);
    /// Stops `action` if it is one of this node's running actions. Safe with
    /// an action that has ended or been freed since: keep an
    /// eng::WeakRef<Action> to know whether it is still there.
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    /// Actions that have not finished yet.
    size_t getNumberOfRunningActions() const;

    // --- Schedules -------------------------------------------------------
    /// Calls `fn(dt)` every frame (interval 0) or every `interval` seconds,
    /// identified by `key`. Scheduling a key again replaces it.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    /// Stops actions and schedules of this node and all descendants.
    void cleanup();

    // --- Scene hooks -----------------------------------------------------
    /// Called when the node (or an ancestor) joins the running scene.
    virtual void onEnter();
    /// Called when it leaves; the base passes it on to the children.
    virtual void onExit();

    /// Draws the node and its visible descendants. Called by the director;
    /// `parentOpacity` is the displayed opacity of the parent.
    void visit(RenderQueue& queue, const Affine& parentToWorld, uint8_t parentOpacity = 255) const;
    /// Sets the displayed opacity from the parent's (drawing does this).
    void cascadeOpacity(uint8_t parentOpacity) const;

    /// Opaque user value for game code (for example a menu item's index).
    void setUserData(intptr_t v) { m_userData = v; }
    intptr_t getUserData() const { return m_userData; }

    /// Draw-order position among all nodes of the running scene, refreshed
    /// each drawn frame; used to route touches front to back.
    uint32_t getDrawOrder() const { return m_drawOrder; }
    /// Assigns draw-order positions to this subtree (depth first), from `next`.
    void assignDrawOrder(uint32_t& next);

protected:
    /// The set-up hook of the two-phase construction, run once by the
    /// factory; false aborts it. Set-ups with arguments have names of their
    /// own (`initWithSprite`, ...) and call this hook first.
    virtual bool init() { return true; }
    template <class T, class SetUp> friend T* setUpAutoreleased(T* object, SetUp&& setUp);

    /// Emits the node's own picture; the base draws nothing.
    virtual void draw(RenderQueue& queue, const Affine& toWorld) const;

private:
    void insertChild(Node* child);
    void markTransformDirty() { m_transformDirty = m_boxDirty = true; }
    void refreshBoundingBox() const;
    void detachChild(size_t index, bool cleanup);
    /// Empties the child's place in the list, which the next reader closes.
    void vacate(size_t index);
    void closeHoles() const;

    // Tag and box first: projectiles read them on every sibling each frame,
    // so they share the object's first cache line.
    int m_tag = kNoTag;
    mutable bool m_boxDirty = true;
    mutable Rect m_boundingBox;

    Node* m_parent = nullptr;
    // A child that leaves only nulls its place, so a crowded layer loses one
    // in constant time; whoever reads the list next closes the holes in one
    // pass. The last place is never a hole.
    mutable std::vector<Node*> m_children;
    mutable uint32_t m_holes = 0;
    mutable uint32_t m_slot = 0; // this node's place in its parent's list
    int m_zOrder = 0;
    uint32_t m_arrival = 0;
    uint32_t m_nextArrival = 0;
    bool m_running = false;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    mutable uint8_t m_displayedOpacity = 255;
    Color3 m_color;

    Vec2 m_position;
    Vec2 m_anchor;
    float m_rotation = 0;
    float m_scaleX = 1, m_scaleY = 1;
    float m_skewX = 0, m_skewY = 0;
    Size m_contentSize;
    mutable Affine m_transform;
    mutable bool m_transformDirty = true;

    intptr_t m_userData = 0;
    uint32_t m_drawOrder = 0;
    uint32_t m_actionCount = 0;   // actions registered with the action manager
    uint32_t m_scheduleCount = 0; // live entries in the scheduler
    std::unique_ptr<ChildObserver> m_childObserver;
    friend class ActionManager;
    friend class Scheduler;
};

/// Two-phase construction, the way every engine and game factory makes a
/// node: `object` (just made with new) runs the set-up hook init(), then
/// `setUp(object)`; it is auto-released, or deleted (and null returned) when
/// a step fails.
template <class T, class SetUp> T* setUpAutoreleased(T* object, SetUp&& setUp) {
    if (!static_cast<Node*>(object)->init() || !setUp(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// A new T set up by its hook alone (a class with a private constructor
/// befriends this).
template <class T> T* createAutoreleased() {
    return setUpAutoreleased(new T(), [](T*) { return true; });
}

/// A new T set up by its hook, then by a named set-up (`initWithFrames`...).
template <class T, class SetUp> T* createAutoreleasedWith(SetUp&& setUp) {
    return setUpAutoreleased(new T(), std::forward<SetUp>(setUp));
}

/// The first direct child of `parent` that is a T (a scene's screen layer,
/// say), or null; `parent` may be null.
template <class T> T* firstChildOf(const Node* parent) {
    if (!parent)
        return nullptr;
    for (Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child))
            return t;
    return nullptr;
}

} // namespace eng
