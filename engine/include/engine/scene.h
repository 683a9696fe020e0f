#pragma once
// Scenes and layers. A layer carries the input hooks a screen overrides.

#include "engine/input.h"
#include "engine/node.h"

namespace eng {

/// Root of a screen; sized to the visible area.
class Scene : public Node {
public:
    static Scene* create() { return createAutoreleased<Scene>(); }

protected:
    bool init() override;
};

/// A full-screen node with overridable input hooks. The hooks get events only
/// once the matching listener is added (addTouchListener and so on).
class Layer : public Node {
public:
    static Layer* create() { return createAutoreleased<Layer>(); }

    virtual bool onTouchBegan(const Touch&) { return false; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch& t) { onTouchEnded(t); }
    virtual void onAcceleration(const Acceleration&) {}
    virtual void onKeyReleased(KeyCode) {}

    /// A one-by-one touch listener calling the touch hooks; never swallows.
    TouchListener* addTouchListener();
    AccelerationListener* addAccelerationListener();
    KeyListener* addKeyListener();

protected:
    bool init() override;
};

} // namespace eng
