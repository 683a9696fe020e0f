/*
 * Turns SDL mouse, finger, keyboard and controller events into touches, key reports and tilt
 * readings for InputDispatcher. handleEvent() sorts the events and updates the state kept between
 * them: the mouse button, the finger slots, the held arrow and the open controllers. Arrows are
 * reported when pressed and repeat through stepKeyRepeat(); other keys are reported on release.
 * Held arrow keys and the active stick also steer the tilt, which emitTilt() sends from the
 * current state. stepKeyRepeat() and emitTilt() act only when called, so they have to be called
 * steadily, apart from the events.
 */
#include "sdl/sdl_input.h"

#include "core/show_all.h"
#include "engine/director.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng::sdl {

namespace {

// A stick at rest never reads exactly zero; this much of its travel counts as centred.
constexpr float kStickDeadZone = 0.15f;

float axisValue(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is held at -1.
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

// The keys the game reacts to; every other key is not reported.
bool gameKey(SDL_Keycode key, KeyCode& out) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        out = KeyCode::Back;
        return true;
    case SDLK_BACKSPACE:
        out = KeyCode::Backspace;
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        out = KeyCode::Return;
        return true;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        out = KeyCode::Menu;
        return true;
    case SDLK_SPACE:
        out = KeyCode::Space;
        return true;
    case SDLK_p:
    case SDLK_PAUSE:
        out = KeyCode::Pause;
        return true;
    case SDLK_LEFT:
        out = KeyCode::Left;
        return true;
    case SDLK_RIGHT:
        out = KeyCode::Right;
        return true;
    case SDLK_UP:
        out = KeyCode::Up;
        return true;
    case SDLK_DOWN:
        out = KeyCode::Down;
        return true;
    default:
        return false;
    }
}

// A controller's buttons as the keys they stand for.
bool padKey(Uint8 button, KeyCode& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        out = KeyCode::Return;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        out = KeyCode::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = KeyCode::Pause;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = KeyCode::Left;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = KeyCode::Right;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = KeyCode::Up;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = KeyCode::Down;
        return true;
    default:
        return false;
    }
}

bool isArrow(KeyCode code) {
    return code == KeyCode::Left || code == KeyCode::Right || code == KeyCode::Up ||
           code == KeyCode::Down;
}

} // namespace

SdlInput::~SdlInput() {
    for (Controller& c : m_controllers)
        SDL_GameControllerClose(c.handle);
}

Vec2 SdlInput::toDesign(float x, float y, const WindowGeometry& window) {
    // Window units become pixels first, then design coordinates: with an 800-wide window drawn at
    // 1600 pixels, x 400 is pixel 800. A window without size would divide by zero, so it gives a
    // default point.
    if (window.windowWidth <= 0 || window.windowHeight <= 0)
        return {};
    const ShowAllView view =
        showAll(Director::get().getDesignSize(), window.pixelWidth, window.pixelHeight);
    if (view.scale <= 0)
        return {};
    const float px =
        x * static_cast<float>(window.pixelWidth) / static_cast<float>(window.windowWidth);
    const float py =
        y * static_cast<float>(window.pixelHeight) / static_cast<float>(window.windowHeight);
    return view.designPoint(px, py);
}

// Returns true for the kinds of event handled here, even when this one is ignored; false means it
// is of another kind.
bool SdlInput::handleEvent(const SDL_Event& e, const WindowGeometry& window) {
    InputDispatcher& input = InputDispatcher::get();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens report their fingers separately; their copies as mouse clicks are ignored.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        if (!m_mouseDown) {
            m_mouseDown = true;
            mouseCapture(true);
            input.touchBegan(0, toDesign(static_cast<float>(e.button.x),
                                         static_cast<float>(e.button.y), window));
        }
        return true;
    case SDL_MOUSEMOTION:
        if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            input.touchMoved(0, toDesign(static_cast<float>(e.motion.x),
                                         static_cast<float>(e.motion.y), window));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        if (m_mouseDown) {
            m_mouseDown = false;
            mouseCapture(false);
            input.touchEnded(0, toDesign(static_cast<float>(e.button.x),
                                         static_cast<float>(e.button.y), window));
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const Vec2 at = toDesign(e.tfinger.x * static_cast<float>(window.windowWidth),
                                 e.tfinger.y * static_cast<float>(window.windowHeight), window);
        // SDL's finger ids are arbitrary numbers; the game gets the slot instead, which a finger
        // keeps until it lifts or is cancelled.
        int slot = -1;
        for (int i = 0; i < kFingers; ++i) {
            if (m_fingers[i].down && m_fingers[i].sdlId == e.tfinger.fingerId)
                slot = i;
        }
        if (e.type == SDL_FINGERDOWN) {
            if (slot >= 0)
                return true; // a repeated down: the touch is already known
            for (int i = 0; i < kFingers && slot < 0; ++i) {
                if (!m_fingers[i].down)
                    slot = i;
            }
            if (slot < 0)
                return true; // more fingers than a hand has: ignored
            m_fingers[slot] = {e.tfinger.fingerId, true};
            // Touch 0 is the mouse, so the finger in slot 0 is reported as touch 1.
            input.touchBegan(slot + 1, at);
        } else if (slot >= 0 && e.type == SDL_FINGERMOTION) {
            // A finger without a slot, such as one dropped by cancelTouches(), reports neither
            // movement nor lifting.
            input.touchMoved(slot + 1, at);
        } else if (slot >= 0) {
            m_fingers[slot].down = false;
            input.touchEnded(slot + 1, at);
        }
        return true;
    }
    case SDL_KEYDOWN:
        keyDown(e.key);
        return true;
    case SDL_KEYUP:
        keyUp(e.key);
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device this number is a device index, while for the other controller events
        // it is the instance id.
        controllerAdded(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        controllerRemoved(e.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        Controller* c = controller(e.caxis.which);
        if (!c)
            return true;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            c->x = axisValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            c->y = -axisValue(e.caxis.value); // the stick reads down as positive
        else
            return true;
        // The left stick moved last steers the tilt; other axes have returned by now.
        m_activeStick = c->id;
        stickMoved(*c);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        KeyCode code;
        if (!controller(e.cbutton.which) || !padKey(e.cbutton.button, code))
            return true;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (isArrow(code))
            down ? pressArrow(code) : releaseArrow(code);
        else if (!down)
            input.keyReleased(code);
        return true;
    }
    default:
        return false;
    }
}

void SdlInput::keyDown(const SDL_KeyboardEvent& key) {
    // The system's own repeats are dropped, since stepKeyRepeat() makes them for the arrows.
    if (key.repeat)
        return;
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        // Return is still down after Alt+Return, so keyUp() is told to swallow its release;
        // otherwise the game would get a Return as well.
        m_returnToggled = sym != SDLK_F11;
        if (m_toggleFullScreen)
            m_toggleFullScreen();
        return;
    }
    keyChanged(sym, true);
    KeyCode code;
    if (gameKey(sym, code) && isArrow(code))
        pressArrow(code);
}

void SdlInput::keyUp(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    keyChanged(sym, false);
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && std::exchange(m_returnToggled, false))
        return;
    KeyCode code;
    if (!gameKey(sym, code))
        return;
    if (isArrow(code))
        releaseArrow(code);
    else
        InputDispatcher::get().keyReleased(code);
}

void SdlInput::pressArrow(KeyCode code) {
    // The latest arrow takes over the repeat. With Left held, pressing Up repeats Up; letting go
    // of Up then ends the repeat, and Left does not take it up again.
    m_heldArrow = code;
    m_heldSteps = 0;
    InputDispatcher::get().keyReleased(code);
}

void SdlInput::releaseArrow(KeyCode code) {
    if (m_heldArrow == code)
        m_heldArrow = KeyCode::Other;
}

void SdlInput::stepKeyRepeat() {
    if (m_heldArrow == KeyCode::Other)
        return;
    // Counts calls, not time. With a delay of 20 and an interval of 5, say, the arrow is reported
    // again at steps 20, 25 and 30.
    ++m_heldSteps;
    if (m_heldSteps >= kRepeatDelay && (m_heldSteps - kRepeatDelay) % kRepeatInterval == 0)
        InputDispatcher::get().keyReleased(m_heldArrow);
}

void SdlInput::stickMoved(Controller& c) {
    const float length = std::sqrt(c.x * c.x + c.y * c.y);
    // A pushed stick gives one arrow until it comes back to kStickRearm or nearer, so swinging it
    // from left to up without centring does not change the arrow.
    if (c.pushed) {
        c.pushed = length > kStickRearm;
        if (!c.pushed)
            releaseArrow(c.pushedArrow);
        return;
    }
    if (length < kStickPush)
        return;
    c.pushed = true;
    // The larger axis wins and a tie goes sideways: x -0.8, y 0.5 is Left, and 0.7, 0.7 is Right.
    // y was flipped on arrival, so negative is down.
    if (std::fabs(c.x) >= std::fabs(c.y))
        c.pushedArrow = c.x < 0 ? KeyCode::Left : KeyCode::Right;
    else
        c.pushedArrow = c.y < 0 ? KeyCode::Down : KeyCode::Up;
    pressArrow(c.pushedArrow);
}

void SdlInput::mouseCapture(bool on) {
    // While the button is held the pointer keeps steering outside the window.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlInput::keyChanged(SDL_Keycode key, bool down) {
    // These four flags feed only tilt(), so the keyboard's arrows steer it, while a controller's
    // direction buttons, which do not come through here, do not.
    switch (key) {
    case SDLK_LEFT:
        m_left = down;
        break;
    case SDLK_RIGHT:
        m_right = down;
        break;
    case SDLK_UP:
        m_up = down;
        break;
    case SDLK_DOWN:
        m_down = down;
        break;
    default:
        break;
    }
}

void SdlInput::cancelTouches() {
    InputDispatcher& input = InputDispatcher::get();
    // The flags are cleared, so the late release of a finger or button reports nothing more.
    if (m_mouseDown) {
        m_mouseDown = false;
        mouseCapture(false);
        input.touchCancelled(0);
    }
    for (int i = 0; i < kFingers; ++i) {
        if (m_fingers[i].down) {
            m_fingers[i].down = false;
            input.touchCancelled(i + 1);
        }
    }
    // Keys released while another window had focus never report their release.
    m_left = m_right = m_up = m_down = false;
    m_heldArrow = KeyCode::Other;
}

Acceleration SdlInput::tilt() const {
    float x = static_cast<float>(m_right) - static_cast<float>(m_left);
    float y = static_cast<float>(m_up) - static_cast<float>(m_down);
    // Keys win over the stick. Left and Right together cancel out, and with no other arrow the
    // stick is read as if none were held.
    if (x == 0 && y == 0) {
        for (const Controller& c : m_controllers) {
            if (c.id == m_activeStick) {
                x = c.x;
                y = c.y;
            }
        }
        float length = std::sqrt(x * x + y * y);
        // Also keeps a length of zero away from the divisions below.
        if (length < kStickDeadZone) {
            x = y = 0;
        } else {
            // Rescaled so the reading starts from zero at the edge of the dead zone.
            float scaled = std::min(1.0f, (length - kStickDeadZone) / (1 - kStickDeadZone));
            // Dividing by the length keeps the direction and changes only the strength: a stick at
            // x 0.575, y 0 gives (0.575 - 0.15) / 0.85 = 0.5.
            x = x / length * scaled;
            y = y / length * scaled;
        }
    }
    float length = std::sqrt(x * x + y * y);
    // Right and Up together make (1, 1), which is 1.41 long; cut to length 1 it is about (0.71,
    // 0.71), so a diagonal is no stronger than one key.
    if (length > 1) {
        x /= length;
        y /= length;
    }
    Acceleration a;
    // The three parts have a length of 1: x 0.6 and y 0 leave z at -0.8. The max keeps a rounding
    // error from putting a negative number under the root.
    a.x = x;
    a.y = y;
    // Gravity takes the rest, pointing into the screen of a phone held face up.
    a.z = -std::sqrt(std::max(0.0, 1.0 - a.x * a.x - a.y * a.y));
    return a;
}

void SdlInput::emitTilt(double timestamp) const {
    Acceleration a = tilt();
    a.timestamp = timestamp;
    InputDispatcher::get().acceleration(a);
}

SdlInput::Controller* SdlInput::controller(SDL_JoystickID id) {
    for (Controller& c : m_controllers) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

void SdlInput::controllerAdded(int deviceIndex) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        log("input: game controller %d cannot be opened (%s)", deviceIndex, SDL_GetError());
        return;
    }
    // The device index can change as devices come and go, so the instance id, known once the
    // device is open, is what gets stored.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    if (controller(id)) {
        // Announced twice (present at start-up and reported again): keep one opening.
        SDL_GameControllerClose(handle);
        return;
    }
    m_controllers.push_back({id, handle});
}

void SdlInput::controllerRemoved(SDL_JoystickID id) {
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        // The arrow is let go first: no more events come from this stick, so it would repeat
        // without end.
        if (m_controllers[i].id == id) {
            // A stick held over as it goes is let go.
            if (m_controllers[i].pushed)
                releaseArrow(m_controllers[i].pushedArrow);
            SDL_GameControllerClose(m_controllers[i].handle);
            m_controllers.erase(m_controllers.begin() + static_cast<long>(i));
            break;
        }
    }
    // No controller has the id -1, so tilt() reads a centred stick until another one moves.
    if (m_activeStick == id)
        m_activeStick = -1;
}

} // namespace eng::sdl
