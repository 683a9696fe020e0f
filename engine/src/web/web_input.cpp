#include "web/web_input.h"

#include "core/show_all.h"
#include "engine/director.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

extern "C" {
/// Called by the page's history handler when the player navigates back.
EMSCRIPTEN_KEEPALIVE void eng_web_back_navigation(eng::web::WebInput* input) {
    if (input)
        input->backNavigation();
}
}

namespace eng::web {

namespace {

constexpr const char* kCanvas = "#canvas";

// The page keeps one extra history entry of its own, so the browser's back
// navigation stays on the page and arrives here as the back key instead. The
// entry counts the page's own entries behind it ("depth"), so leaving the game
// can go back past all of them, a reload's included.
// clang-format off
EM_JS(void, watchBackNavigation, (void* input), {
    const own = state => state && state.korvanta == "back" ? state.depth : 0;
    const guard = () => history.pushState({korvanta: "back", depth: own(history.state) + 1}, "");
    guard();
    Module.korvantaBack = () => {
        guard();
        Module._eng_web_back_navigation(input);
    };
    window.addEventListener("popstate", Module.korvantaBack);
});
// clang-format on

// clang-format off
EM_JS(void, unwatchBackNavigation, (), {
    if (Module.korvantaBack)
        window.removeEventListener("popstate", Module.korvantaBack);
    Module.korvantaBack = null;
});
// clang-format on

// Some phones give orientation readings only after the player allows it, and
// the question may be asked only while handling a gesture.
// clang-format off
EM_JS(void, askOrientationPermission, (), {
    if (typeof DeviceOrientationEvent == "undefined" ||
        typeof DeviceOrientationEvent.requestPermission != "function")
        return;
    DeviceOrientationEvent.requestPermission()
        .then(answer => {
            if (answer != "granted")
                console.log("input: tilt steering needs the motion sensor, which was not allowed");
        })
        .catch(() => console.log("input: the motion sensor cannot be asked for here"));
});
// clang-format on

// The phone keys the game reacts to; every other key is left to the browser.
bool phoneKey(const char* key, KeyCode& out) {
    struct Entry {
        const char* name;
        KeyCode code;
    };
    static constexpr Entry kKeys[] = {
        {"Escape", KeyCode::Back},      {"GoBack", KeyCode::Back},
        {"BrowserBack", KeyCode::Back}, {"Backspace", KeyCode::Backspace},
        {"Enter", KeyCode::Return},     {"ContextMenu", KeyCode::Menu}};
    for (const Entry& e : kKeys) {
        if (std::strcmp(key, e.name) == 0) {
            out = e.code;
            return true;
        }
    }
    return false;
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

WebInput::WebInput() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    // A drag that leaves the canvas still moves and ends.
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_deviceorientation_callback(this, EM_TRUE, onOrientation);
    watchBackNavigation(this);
}

WebInput::~WebInput() {
    unwatchBackNavigation();
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_deviceorientation_callback(nullptr, EM_TRUE, nullptr);
}

Vec2 WebInput::toDesign(double x, double y, const CanvasGeometry& g) {
    if (g.cssWidth <= 0 || g.cssHeight <= 0)
        return {};
    const ShowAllView view = showAll(Director::get().getDesignSize(), g.pixelWidth, g.pixelHeight);
    if (view.scale <= 0)
        return {};
    const auto px = static_cast<float>(x * g.pixelWidth / g.cssWidth);
    const auto py = static_cast<float>(y * g.pixelHeight / g.cssHeight);
    return view.designPoint(px, py);
}

EM_BOOL WebInput::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    static_cast<WebInput*>(self)->touch(type, *e);
    return EM_TRUE; // no scrolling, zooming, or mouse copies of the touch
}

void WebInput::touch(int type, const EmscriptenTouchEvent& e) {
    if (!m_active)
        return;
    InputDispatcher& input = InputDispatcher::get();
    for (int t = 0; t < e.numTouches; ++t) {
        const EmscriptenTouchPoint& p = e.touches[t];
        if (!p.isChanged)
            continue;
        // The canvas covers the viewport from its top left corner.
        const Vec2 at =
            toDesign(static_cast<double>(p.clientX), static_cast<double>(p.clientY), m_geometry);
        int slot = -1;
        for (int i = 0; i < kFingers; ++i) {
            if (m_fingers[i].down && m_fingers[i].browserId == p.identifier)
                slot = i;
        }
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (slot >= 0)
                continue; // already known
            for (int i = 0; i < kFingers && slot < 0; ++i) {
                if (!m_fingers[i].down)
                    slot = i;
            }
            if (slot < 0)
                continue; // more fingers than a hand has: ignored
            m_fingers[slot] = {p.identifier, true};
            input.touchBegan(slot + 1, at);
        } else if (slot >= 0 && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            input.touchMoved(slot + 1, at);
        } else if (slot >= 0) {
            m_fingers[slot].down = false;
            if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
                input.touchCancelled(slot + 1);
            else
                input.touchEnded(slot + 1, at);
        }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND)
        askForTiltDuringGesture();
}

EM_BOOL WebInput::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* input = static_cast<WebInput*>(self);
    input->mouse(type, *e);
    // Only presses on the canvas are kept from the browser (no text selection).
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

void WebInput::mouse(int type, const EmscriptenMouseEvent& e) {
    if (!m_active)
        return;
    InputDispatcher& input = InputDispatcher::get();
    const Vec2 at =
        toDesign(static_cast<double>(e.clientX), static_cast<double>(e.clientY), m_geometry);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e.button == 0 && !m_mouseDown) {
        m_mouseDown = true;
        input.touchBegan(0, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && m_mouseDown) {
        input.touchMoved(0, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e.button == 0 && m_mouseDown) {
        m_mouseDown = false;
        input.touchEnded(0, at);
        askForTiltDuringGesture();
    }
}

EM_BOOL WebInput::onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    KeyCode code;
    if (!phoneKey(e->key, code))
        return EM_FALSE;
    auto* input = static_cast<WebInput*>(self);
    if (type == EMSCRIPTEN_EVENT_KEYUP && input->m_active)
        InputDispatcher::get().keyReleased(code);
    return EM_TRUE; // Backspace and the rest do nothing else on the page
}

EM_BOOL WebInput::onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* self) {
    auto* input = static_cast<WebInput*>(self);
    if (!std::isfinite(e->beta) || !std::isfinite(e->gamma))
        return EM_FALSE; // a browser without the sensor reports nothing usable
    input->m_haveOrientation = true;
    input->m_beta = e->beta;
    input->m_gamma = e->gamma;
    return EM_FALSE;
}

void WebInput::askForTiltDuringGesture() {
    if (m_askedForTilt || InputDispatcher::get().accelerationListenerCount() == 0)
        return;
    m_askedForTilt = true;
    askOrientationPermission();
}

void WebInput::backNavigation() {
    if (m_active)
        InputDispatcher::get().keyReleased(KeyCode::Back);
}

void WebInput::cancelTouches() {
    InputDispatcher& input = InputDispatcher::get();
    if (m_mouseDown) {
        m_mouseDown = false;
        input.touchCancelled(0);
    }
    for (int i = 0; i < kFingers; ++i) {
        if (m_fingers[i].down) {
            m_fingers[i].down = false;
            input.touchCancelled(i + 1);
        }
    }
}

Acceleration WebInput::tiltFrom(double beta, double gamma, double neutralBeta,
                                double neutralGamma) {
    Acceleration a;
    // Tipping the top away raises the reading, as pushing a stick forward does.
    a.x = std::sin(radians(gamma - neutralGamma));
    a.y = std::sin(radians(neutralBeta - beta));
    const double length = std::sqrt(a.x * a.x + a.y * a.y);
    if (length > 1) {
        a.x /= length;
        a.y /= length;
    }
    // Gravity takes the rest, pointing into the screen of a phone held face up.
    a.z = -std::sqrt(std::max(0.0, 1.0 - a.x * a.x - a.y * a.y));
    return a;
}

void WebInput::emitTilt(double timestamp) {
    InputDispatcher& input = InputDispatcher::get();
    const bool listening = input.accelerationListenerCount() > 0;
    if (listening && !m_listening)
        m_haveNeutral = false; // a battle with tilt steering begins: hold this angle as level
    m_listening = listening;
    if (!listening || !m_haveOrientation)
        return;
    if (!m_haveNeutral) {
        m_haveNeutral = true;
        m_neutralBeta = m_beta;
        m_neutralGamma = m_gamma;
    }
    Acceleration a = tiltFrom(m_beta, m_gamma, m_neutralBeta, m_neutralGamma);
    a.timestamp = timestamp;
    input.acceleration(a);
}

} // namespace eng::web
