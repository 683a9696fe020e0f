#include "engine/input.h"

#include "core/node_visibility.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

#include <algorithm>

namespace eng {

namespace {

template <class B> bool isRegistered(const std::vector<B>& bindings, const void* listener) {
    return std::any_of(bindings.begin(), bindings.end(),
                       [listener](const B& b) { return b.listener.get() == listener; });
}

template <class B> void eraseNode(std::vector<B>& bindings, const Node* node) {
    std::erase_if(bindings, [node](const B& b) { return b.node.get() == node; });
}

template <class B> void eraseDead(std::vector<B>& bindings) {
    std::erase_if(bindings, [](const B& b) { return b.node.get() == nullptr; });
}

// Whether a listener picked from a snapshot may still be called: an earlier
// handler of the same event may have removed it, its node, or hidden the node.
template <class B> bool mayReceive(const std::vector<B>& current, const B& b) {
    Node* node = b.node.get();
    return node && node->isRunning() && isShownOnScreen(node) &&
           isRegistered(current, b.listener.get());
}

} // namespace

void InputDispatcher::addTouchListener(TouchListener* l, Node* node) {
    // A node that enters the scene again re-adds its listener; it must not
    // then hear every touch twice.
    if (l && node && !isRegistered(m_touch, l))
        m_touch.push_back({RefPtr<TouchListener>(l), WeakRef<Node>(node)});
}

void InputDispatcher::addAccelerationListener(AccelerationListener* l, Node* node) {
    if (l && node && !isRegistered(m_accel, l))
        m_accel.push_back({RefPtr<AccelerationListener>(l), WeakRef<Node>(node)});
}

void InputDispatcher::addKeyListener(KeyListener* l, Node* node) {
    if (l && node && !isRegistered(m_key, l))
        m_key.push_back({RefPtr<KeyListener>(l), WeakRef<Node>(node)});
}

void InputDispatcher::removeListeners(Node* node) {
    // A touch kept by this node just ends for it: the node is leaving or dying,
    // so none of its handlers may run any more.
    eraseNode(m_touch, node);
    eraseNode(m_accel, node);
    eraseNode(m_key, node);
    eraseNode(m_claims, node);
}

void InputDispatcher::removeAll() {
    setObserver(nullptr);
    m_touch.clear();
    m_accel.clear();
    m_key.clear();
    m_claims.clear();
    m_keysLead = false;
}

std::vector<InputDispatcher::Binding<TouchListener>>
InputDispatcher::orderedTouchListeners() const {
    std::vector<Binding<TouchListener>> ordered;
    Scene* scene = Director::get().getRunningScene();
    if (!scene)
        return ordered;
    // Numbered now, so the order matches the scene as it stands at this touch
    // even when nodes were added since the last drawn frame.
    uint32_t next = 1;
    scene->assignDrawOrder(next);
    for (const auto& b : m_touch) {
        Node* node = b.node.get();
        if (node && node->isRunning() && node->getScene() == scene && isShownOnScreen(node))
            ordered.push_back(b);
    }
    // Drawn last is in front; a node's own listeners keep the order they were added in.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return a.node.get()->getDrawOrder() > b.node.get()->getDrawOrder();
    });
    return ordered;
}

void InputDispatcher::setObserver(std::function<bool(const InputEvent&)> observer) {
    // The running observer must not be destroyed under itself.
    if (m_observing) {
        m_nextObserver = std::move(observer);
        m_observerChanged = true;
        return;
    }
    m_observer = std::move(observer);
}

bool InputDispatcher::admit(const InputEvent& event) {
    if (m_delivering > 0 || !m_observer)
        return true;
    m_observing = true;
    const bool admitted = m_observer(event);
    m_observing = false;
    if (m_observerChanged) {
        m_observerChanged = false;
        m_observer = std::move(m_nextObserver);
        m_nextObserver = nullptr;
    }
    return admitted;
}

void InputDispatcher::deliver(const InputEvent& e) {
    ++m_delivering;
    switch (e.type) {
    case InputEvent::Type::TouchBegan:
        beginTouch(e.id, e.point);
        break;
    case InputEvent::Type::TouchMoved:
        moveTouch(e.id, e.point);
        break;
    case InputEvent::Type::TouchEnded:
        endTouch(e.id, e.point);
        break;
    case InputEvent::Type::TouchCancelled:
        cancelTouch(e.id);
        break;
    case InputEvent::Type::Acceleration:
        deliverAcceleration(e.acceleration);
        break;
    case InputEvent::Type::Key:
        deliverKey(e.key);
        break;
    }
    --m_delivering;
}

void InputDispatcher::touchBegan(int id, Vec2 designPoint) {
    InputEvent e{InputEvent::Type::TouchBegan, id, designPoint, {}, KeyCode::Other};
    if (admit(e))
        deliver(e);
}

void InputDispatcher::touchMoved(int id, Vec2 designPoint) {
    InputEvent e{InputEvent::Type::TouchMoved, id, designPoint, {}, KeyCode::Other};
    if (admit(e))
        deliver(e);
}

void InputDispatcher::touchEnded(int id, Vec2 designPoint) {
    InputEvent e{InputEvent::Type::TouchEnded, id, designPoint, {}, KeyCode::Other};
    if (admit(e))
        deliver(e);
}

void InputDispatcher::touchCancelled(int id) {
    InputEvent e{InputEvent::Type::TouchCancelled, id, {}, {}, KeyCode::Other};
    if (admit(e))
        deliver(e);
}

void InputDispatcher::acceleration(const Acceleration& a) {
    InputEvent e{InputEvent::Type::Acceleration, 0, {}, a, KeyCode::Other};
    if (admit(e))
        deliver(e);
}

void InputDispatcher::keyReleased(KeyCode key) {
    InputEvent e{InputEvent::Type::Key, 0, {}, {}, key};
    if (admit(e))
        deliver(e);
}

void InputDispatcher::beginTouch(int id, Vec2 designPoint) {
    // A finger id that begins again lost its end somewhere: close the old touch first.
    cancelTouch(id);
    eraseDead(m_touch);
    m_keysLead = false;

    Touch touch{id, designPoint, designPoint, designPoint};
    for (const auto& b : orderedTouchListeners()) {
        if (!mayReceive(m_touch, b))
            continue;
        TouchListener& l = *b.listener;
        if (!l.enabled || !l.onBegan)
            continue;
        if (!l.onBegan(touch))
            continue;
        m_claims.push_back({id, b.listener, b.node, touch});
        if (l.swallow)
            break;
    }
}

void InputDispatcher::moveTouch(int id, Vec2 designPoint) {
    // Taken out while in use: a handler that feeds input back in gets a fresh one.
    std::vector<Claim> moved;
    moved.swap(m_claimScratch);
    for (Claim& c : m_claims) {
        if (c.touchId != id)
            continue;
        c.touch.previousLocation = c.touch.location;
        c.touch.location = designPoint;
        moved.push_back(c);
    }
    for (const Claim& c : moved) {
        Node* node = c.node.get();
        if (node && node->isRunning() && isRegistered(m_touch, c.listener.get()) &&
            c.listener->onMoved)
            c.listener->onMoved(c.touch);
    }
    moved.clear();
    m_claimScratch.swap(moved);
}

void InputDispatcher::endTouch(int id, Vec2 designPoint) {
    std::vector<Claim> ended;
    for (Claim& c : m_claims) {
        if (c.touchId != id)
            continue;
        c.touch.previousLocation = c.touch.location;
        c.touch.location = designPoint;
        ended.push_back(c);
    }
    std::erase_if(m_claims, [id](const Claim& c) { return c.touchId == id; });
    for (const Claim& c : ended) {
        Node* node = c.node.get();
        if (node && node->isRunning() && isRegistered(m_touch, c.listener.get()) &&
            c.listener->onEnded)
            c.listener->onEnded(c.touch);
    }
}

void InputDispatcher::cancelTouch(int id) {
    std::vector<Claim> cancelled;
    for (const Claim& c : m_claims) {
        if (c.touchId == id)
            cancelled.push_back(c);
    }
    std::erase_if(m_claims, [id](const Claim& c) { return c.touchId == id; });
    for (const Claim& c : cancelled) {
        Node* node = c.node.get();
        if (node && node->isRunning() && isRegistered(m_touch, c.listener.get()) &&
            c.listener->onCancelled)
            c.listener->onCancelled(c.touch);
    }
}

void InputDispatcher::deliverAcceleration(const Acceleration& a) {
    eraseDead(m_accel);
    // A snapshot: a handler may add or remove listeners.
    std::vector<Binding<AccelerationListener>> snapshot;
    snapshot.swap(m_accelScratch);
    snapshot.assign(m_accel.begin(), m_accel.end());
    for (const auto& b : snapshot) {
        if (mayReceive(m_accel, b) && b.listener->onAcceleration)
            b.listener->onAcceleration(a);
    }
    snapshot.clear();
    m_accelScratch.swap(snapshot);
}

void InputDispatcher::deliverKey(KeyCode key) {
    m_keysLead = true;
    eraseDead(m_key);
    std::vector<Binding<KeyListener>> snapshot = m_key;
    for (const auto& b : snapshot) {
        if (mayReceive(m_key, b) && b.listener->onKeyReleased)
            b.listener->onKeyReleased(key);
    }
}

} // namespace eng
