#pragma once
// Turns SDL input events into the engine's touches, tilt readings and key
// presses: the left mouse button and fingers touch, Escape / Backspace /
// Return / the menu key are the phone's keys, Space, P and the arrows the
// desktop's own, and the arrow keys or a game controller's left stick also
// stand in for tilting the phone. A controller's d-pad and stick move
// through menus like the arrows; A is Return, B back and Start pause.
// Keys count when released, as a phone's do, except the arrows (keys,
// d-pad, stick): they count when pressed and again while held.

#include "engine/input.h"

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

namespace eng::sdl {

/// The window in its own units (mouse positions) and in drawing-surface
/// pixels; they differ on high-DPI screens.
struct WindowGeometry {
    int windowWidth = 0, windowHeight = 0;
    int pixelWidth = 0, pixelHeight = 0;
};

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Handles `e` when it is input; false for every other event.
    bool handleEvent(const SDL_Event& e, const WindowGeometry& window);
    /// Cancels every touch in progress (the window lost focus mid-drag).
    void cancelTouches();
    /// The tilt the held arrow keys (or else the stick) stand for, in g:
    /// x right, y up, each -1..1 and together at most 1 long.
    Acceleration tilt() const;
    /// Hands the current tilt to the listeners; called once per logic step,
    /// as a phone's sensor keeps reporting while held still.
    void emitTilt(double timestamp) const;
    /// Counts one logic step of a held arrow: it counts again once held
    /// kRepeatDelay steps, then every kRepeatInterval steps. Driven by the
    /// frame clock, so a hold repeats the same at any frame rate.
    void stepKeyRepeat();
    /// A window point (window units, origin top left) in design coordinates.
    static Vec2 toDesign(float x, float y, const WindowGeometry& window);
    size_t controllerCount() const { return m_controllers.size(); }
    /// Called when F11 or Alt+Return asks for full screen or back; those
    /// keys reach the game as nothing else.
    void setFullScreenToggle(std::function<void()> toggle) {
        m_toggleFullScreen = std::move(toggle);
    }
    /// A stick pushed this far from the centre counts as an arrow key once;
    /// it must come back within kStickRearm before it counts again.
    static constexpr float kStickPush = 0.6f;
    static constexpr float kStickRearm = 0.3f;
    /// 0.4 s and then ten a second, at 60 logic steps a second.
    static constexpr int kRepeatDelay = 24;
    static constexpr int kRepeatInterval = 6;

private:
    struct Controller {
        SDL_JoystickID id;
        SDL_GameController* handle;
        float x = 0, y = 0;                   ///< left stick, -1..1, y up
        bool pushed = false;                  ///< the stick counted as an arrow and is not yet back
        KeyCode pushedArrow = KeyCode::Other; ///< the arrow it counted as
    };
    struct Finger {
        SDL_FingerID sdlId;
        bool down = false;
    };
    void controllerAdded(int deviceIndex);
    void controllerRemoved(SDL_JoystickID id);
    Controller* controller(SDL_JoystickID id);
    void keyChanged(SDL_Keycode key, bool down);
    void keyDown(const SDL_KeyboardEvent& key);
    void keyUp(const SDL_KeyboardEvent& key);
    void stickMoved(Controller& c);
    /// An arrow pressed counts at once and is the one that repeats; its
    /// release stops the repeat (a later arrow takes over from an earlier).
    void pressArrow(KeyCode code);
    void releaseArrow(KeyCode code);
    void mouseCapture(bool on);

    bool m_mouseDown = false;
    /// Fingers by slot; a finger's touch id is its slot + 1 (0 is the mouse).
    static constexpr int kFingers = 10;
    Finger m_fingers[kFingers] = {};
    bool m_left = false, m_right = false, m_up = false, m_down = false;
    KeyCode m_heldArrow = KeyCode::Other; ///< the arrow that repeats; Other: none
    int m_heldSteps = 0;                  ///< logic steps it has been held
    std::vector<Controller> m_controllers;
    SDL_JoystickID m_activeStick = -1; ///< the controller moved last
    std::function<void()> m_toggleFullScreen;
    /// A Return pressed with Alt toggled full screen; its release is not a key.
    bool m_returnToggled = false;
};

} // namespace eng::sdl
