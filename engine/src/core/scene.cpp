/*
 * Gives scenes and layers the size of the director's visible area and connects a layer's input
 * handlers to the dispatcher. Each add method builds a listener whose call-backs forward to the
 * layer, registers it with the layer as its node, then gives up its own reference.
 */
#include "engine/scene.h"

#include "engine/director.h"

namespace eng {

bool Scene::init() {
    if (!Node::init())
        return false;
    setContentSize(Director::get().getVisibleSize());
    return true;
}

bool Layer::init() {
    if (!Node::init())
        return false;
    setContentSize(Director::get().getVisibleSize());
    return true;
}

// The call-backs capture the layer without holding a reference, so the listener must not fire once
// the layer is gone.
TouchListener* Layer::addTouchListener() {
    auto* listener = new TouchListener();
    listener->onBegan = [this](const Touch& t) {
        return onTouchBegan(t);
    };
    listener->onMoved = [this](const Touch& t) {
        onTouchMoved(t);
    };
    listener->onEnded = [this](const Touch& t) {
        onTouchEnded(t);
    };
    listener->onCancelled = [this](const Touch& t) {
        onTouchCancelled(t);
    };
    InputDispatcher::get().addTouchListener(listener, this);
    // The dispatcher holds the only reference from here on.
    listener->release();
    // A borrowed pointer: the caller must not release it.
    return listener;
}

AccelerationListener* Layer::addAccelerationListener() {
    auto* listener = new AccelerationListener();
    listener->onAcceleration = [this](const Acceleration& a) {
        onAcceleration(a);
    };
    InputDispatcher::get().addAccelerationListener(listener, this);
    listener->release();
    return listener;
}

KeyListener* Layer::addKeyListener() {
    auto* listener = new KeyListener();
    listener->onKeyReleased = [this](KeyCode k) {
        onKeyReleased(k);
    };
    InputDispatcher::get().addKeyListener(listener, this);
    listener->release();
    return listener;
}

} // namespace eng
