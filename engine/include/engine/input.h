#pragma once
// Touch, tilt and key input, routed to listeners attached to nodes.

#include "engine/geometry.h"
#include "engine/ref.h"

#include <functional>
#include <vector>

namespace eng {

class Node;

/// One finger (or the mouse), in design coordinates.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 startLocation;
    Vec2 previousLocation;
};

/// Tilt reading in g along the screen's axes (x right, y up), as a phone gives it.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

/// Back, Menu, Backspace and Return are the phone's keys; the rest come from
/// a keyboard or a game controller (Pause: the P key or the pad's Start).
enum class KeyCode { Back, Menu, Backspace, Return, Other, Space, Left, Right, Up, Down, Pause };
/// One past the last key code (a code added at the end moves it too).
constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::Pause) + 1;

/// Began answers whether to keep the touch; only kept touches get moved and
/// ended. With `swallow`, a kept touch reaches no listener further back.
struct TouchListener : Ref {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallow = false;
    bool enabled = true;
};

struct AccelerationListener : Ref {
    std::function<void(const Acceleration&)> onAcceleration;
};

struct KeyListener : Ref {
    std::function<void(KeyCode)> onKeyReleased;
};

/// One event as the dispatcher is handed it: what a recording keeps and a
/// playback hands back.
struct InputEvent {
    enum class Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, Acceleration, Key };
    Type type = Type::TouchBegan;
    int id = 0; ///< the finger, for touches
    Vec2 point; ///< design coordinates, for touches (not for a cancel)
    Acceleration acceleration;
    KeyCode key = KeyCode::Other; ///< released
};

/// Delivers input to listeners front to back in draw order of their nodes.
/// Listeners go away with their node (when it leaves the scene or dies).
/// Only nodes that are running and shown (with every ancestor) receive
/// touches that begin, tilt and keys; a touch already kept still gets its
/// moves and its end. Input arrives whether or not the director is paused.
class InputDispatcher {
public:
    static InputDispatcher& get();
    /// Adding a listener that is already registered does nothing.
    void addTouchListener(TouchListener* l, Node* node);
    void addAccelerationListener(AccelerationListener* l, Node* node);
    void addKeyListener(KeyListener* l, Node* node);
    /// Removes every listener of `node`.
    void removeListeners(Node* node);
    /// Every listener and the observer (director reset).
    void removeAll();

    void touchBegan(int id, Vec2 designPoint);
    void touchMoved(int id, Vec2 designPoint);
    void touchEnded(int id, Vec2 designPoint);
    void touchCancelled(int id);
    void acceleration(const Acceleration& a);
    void keyReleased(KeyCode key);

    /// Sees each event handed in from outside before it is delivered, and
    /// drops it by returning false (a playback shuts the live mouse out).
    /// Events that a handler feeds back in while another is delivered are
    /// neither shown nor dropped: they come again when the first one does.
    /// One observer; an empty function removes it, and so does removeAll.
    /// The observer may replace or remove itself while it runs: the change
    /// takes effect once it has returned.
    void setObserver(std::function<bool(const InputEvent&)> observer);
    /// Delivers `event` as the matching call above would, without showing it
    /// to the observer (a playback's own events).
    void deliver(const InputEvent& event);

    /// True when the player's last input was a key rather than a touch
    /// (a screen that opens then shows its keyboard highlight at once).
    bool keysLead() const { return m_keysLead; }

    size_t touchListenerCount() const { return m_touch.size(); }
    size_t accelerationListenerCount() const { return m_accel.size(); }

private:
    // Nodes are held weakly: a node that dies without saying so reads as
    // null and its listeners are dropped instead of being called.
    template <class L> struct Binding {
        RefPtr<L> listener;
        WeakRef<Node> node;
    };
    struct Claim {
        int touchId;
        RefPtr<TouchListener> listener;
        WeakRef<Node> node;
        Touch touch;
    };
    /// Listeners whose nodes are in the running scene, front first.
    std::vector<Binding<TouchListener>> orderedTouchListeners() const;
    /// Whether an event handed in from outside goes on to the listeners.
    bool admit(const InputEvent& event);
    void beginTouch(int id, Vec2 designPoint);
    void moveTouch(int id, Vec2 designPoint);
    void endTouch(int id, Vec2 designPoint);
    void cancelTouch(int id);
    void deliverAcceleration(const Acceleration& a);
    void deliverKey(KeyCode key);

    std::vector<Binding<TouchListener>> m_touch;
    std::vector<Binding<AccelerationListener>> m_accel;
    std::vector<Binding<KeyListener>> m_key;
    std::vector<Claim> m_claims;
    bool m_keysLead = false;
    // Reused snapshots for the events that come every frame (tilt, drags),
    // so delivering them allocates nothing once grown.
    std::vector<Binding<AccelerationListener>> m_accelScratch;
    std::vector<Claim> m_claimScratch;
    std::function<bool(const InputEvent&)> m_observer;
    std::function<bool(const InputEvent&)> m_nextObserver; ///< set while the observer ran
    bool m_observing = false;
    bool m_observerChanged = false;
    int m_delivering = 0; ///< events being delivered right now (nested ones count)
};

} // namespace eng
