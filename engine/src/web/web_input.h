#pragma once
// Turns the page's input events into the engine's touches, tilt readings and
// keys: fingers touch (each its own touch), the left mouse button touches as
// on the desktop, Escape / Backspace / Enter / the context-menu key are the
// phone's keys, the browser's back navigation is the back key, and the
// phone's orientation is the tilt reading while the game listens for tilt.

#include "engine/input.h"

#include <emscripten/html5.h>

namespace eng::web {

/// The canvas in CSS pixels (event positions) and in drawing-buffer pixels.
struct CanvasGeometry {
    double cssWidth = 0, cssHeight = 0;
    int pixelWidth = 0, pixelHeight = 0;
};

class WebInput {
public:
    /// Starts listening on the canvas "#canvas", the page and the window.
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    void setGeometry(const CanvasGeometry& g) { m_geometry = g; }
    /// Input is dropped while the page is hidden.
    void setActive(bool active) { m_active = active; }
    /// Ends every touch in progress (the page was hidden mid-drag).
    void cancelTouches();
    /// Hands the tilt to the listeners; called once per logic step, as a
    /// phone's sensor keeps reporting while held still.
    void emitTilt(double timestamp);
    /// A point on the canvas (CSS pixels, origin top left) in design coordinates.
    static Vec2 toDesign(double x, double y, const CanvasGeometry& g);

    /// The tilt an orientation of `beta` / `gamma` degrees (front-back and
    /// left-right, as the browser reports them) stands for, measured from
    /// the neutral orientation: in g, x right, y up, together at most 1 long.
    static Acceleration tiltFrom(double beta, double gamma, double neutralBeta,
                                 double neutralGamma);

    /// The browser's back navigation arrived.
    void backNavigation();

private:
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL onOrientation(int type, const EmscriptenDeviceOrientationEvent* e, void* self);
    void touch(int type, const EmscriptenTouchEvent& e);
    void mouse(int type, const EmscriptenMouseEvent& e);
    /// Asks for the orientation sensor where the browser wants a gesture first.
    void askForTiltDuringGesture();

    CanvasGeometry m_geometry;
    bool m_active = true;
    bool m_mouseDown = false;
    /// Fingers by slot; a finger's touch id is its slot + 1 (0 is the mouse).
    static constexpr int kFingers = 10;
    struct Finger {
        long browserId = 0;
        bool down = false;
    };
    Finger m_fingers[kFingers] = {};

    // The latest orientation, and the one held when the game began to listen.
    bool m_haveOrientation = false;
    double m_beta = 0, m_gamma = 0;
    bool m_listening = false, m_haveNeutral = false;
    double m_neutralBeta = 0, m_neutralGamma = 0;
    bool m_askedForTilt = false;
};

} // namespace eng::web
