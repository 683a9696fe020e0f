// Desktop input: mouse, fingers, keys, arrow-key and stick tilt, turned into
// the engine's touches (in design coordinates), key releases and tilt.

#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/src/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Vec2;
using eng::sdl::SdlInput;
using eng::sdl::WindowGeometry;

// Feeds hand-made SDL events to SdlInput and checks what reaches a layer in a running scene. The
// small builders make mouse, finger and key events; handleEvent turns them into touches and keys,
// which the director hands to RecordingLayer, whose lists the tests read. Tilt and key repeats do
// not come from events directly: SdlInput remembers what is held, and emitTilt or stepKeyRepeat
// must be called to send them. This record keeps one touch callback, with its place in design
// coordinates.
struct Heard {
    std::string what; // "began", "moved", "ended", "cancelled"
    int id;
    Vec2 at;
};

// Stands in for a game screen and writes down what it is sent, in order of arrival. The lists grow
// until a test clears them, so a test that checks one step at a time clears them first.
class RecordingLayer : public eng::Layer {
public:
    static RecordingLayer* create() { return eng::createAutoreleased<RecordingLayer>(); }
    bool init() override {
        if (!Layer::init())
            return false;
        // The three listeners are asked for separately; the overrides below depend on them to be
        // called.
        addTouchListener();
        addKeyListener();
        addAccelerationListener();
        return true;
    }
    // Accepts the touch by answering true; the tests then expect its moves and its end or
    // cancelling to come here as well.
    bool onTouchBegan(const eng::Touch& t) override {
        touches.push_back({"began", t.id, t.location});
        return true;
    }
    void onTouchMoved(const eng::Touch& t) override {
        touches.push_back({"moved", t.id, t.location});
    }
    void onTouchEnded(const eng::Touch& t) override {
        touches.push_back({"ended", t.id, t.location});
    }
    void onTouchCancelled(const eng::Touch& t) override {
        touches.push_back({"cancelled", t.id, t.location});
    }
    // Arrow keys arrive here too, already when pressed, so an entry in keys does not by itself
    // mean that a key was let go. Tests tell the two apart by looking at the list between the
    // events.
    void onKeyReleased(eng::KeyCode k) override { keys.push_back(k); }
    void onAcceleration(const eng::Acceleration& a) override { tilts.push_back(a); }

    std::vector<Heard> touches;
    std::vector<eng::KeyCode> keys;
    std::vector<eng::Acceleration> tilts;
};

// Puts the recording layer into a running scene, with a fresh SdlInput for each test, so held keys
// and open touches never leak from one test to the next.
class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        eng::Director::get().runWithScene(scene);
        engine.step(); // draw order, which routes touches
    }
    // Declared first, so the engine is there before the scene is made and is destroyed after the
    // input.
    eng::HeadlessEngine engine;
    // A plain pointer for looking at the lists; the fixture never deletes the layer.
    RecordingLayer* layer = nullptr;
    SdlInput input;
    // Width and height in window points, then in pixels. The design area is 480 by 800 with y
    // upwards, so a point is scaled by 4/3 and flipped: (180, 300) becomes (240, 800 - 400), that
    // is (240, 400).
    WindowGeometry window{360, 600, 360, 600};
};

// Positions are in window points from the top left. The last argument names the mouse;
// SDL_TOUCH_MOUSEID there marks a click that SDL made up from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse, a finger's place is a fraction of the window: (0.25, 0.25) in the 360 by 600
// window is point (90, 150), which is design point (120, 600).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Sets only the type and the key; tests that need a modifier or the repeat mark add it themselves.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

::testing::AssertionResult samePoint(Vec2 got, Vec2 want) {
    // Scaling is done in floating point, so each axis may be off by a hundredth of a design unit.
    if (std::abs(got.x - want.x) > 0.01f || std::abs(got.y - want.y) > 0.01f)
        return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") instead of ("
                                             << want.x << ", " << want.y << ")";
    return ::testing::AssertionSuccess();
}

TEST(DesktopInputGeometry, WindowPointsLandOnTheDesignPointDrawnThere) {
    // In the 600 by 600 window the scale is 600 / 800 = 0.75, so the picture is 360 wide with bars
    // of 120. Point x 60 then gives (60 - 120) / 0.75 = -80: places in the bars are not clamped to
    // the design area. High-DPI rows keep the point's units and change only the pixel size, which
    // must not move the result.
    struct Case {
        const char* what;
        WindowGeometry window;
        Vec2 point, design;
    } cases[] = {
        {"design shape, top left", {360, 600, 360, 600}, {0, 0}, {0, 800}},
        {"design shape, bottom right", {360, 600, 360, 600}, {360, 600}, {480, 0}},
        {"design shape, centre", {360, 600, 360, 600}, {180, 300}, {240, 400}},
        {"high-DPI: twice the pixels", {360, 600, 720, 1200}, {90, 150}, {120, 600}},
        {"wide window: bars left and right", {600, 600, 600, 600}, {120, 0}, {0, 800}},
        {"wide window, centre", {600, 600, 600, 600}, {300, 300}, {240, 400}},
        {"in the left bar: outside the design area", {600, 600, 600, 600}, {60, 300}, {-80, 400}},
        {"tall window: bars above and below", {480, 1000, 480, 1000}, {240, 100}, {240, 800}},
        {"tall high-DPI window", {480, 1000, 960, 2000}, {0, 900}, {0, 0}},
    };
    eng::HeadlessEngine engine;
    for (const Case& c : cases)
        EXPECT_TRUE(samePoint(SdlInput::toDesign(c.point.x, c.point.y, c.window), c.design))
            << c.what;
    // With no size there is no scale to divide by, so the answer is fixed at the origin.
    EXPECT_TRUE(samePoint(SdlInput::toDesign(10, 10, {0, 0, 0, 0}), {0, 0}))
        << "a minimised window has no area";
}

TEST_F(DesktopInput, LeftMouseButtonDragIsOneTouch) {
    input.handleEvent(mouseMotion(10, 10), window); // no button: nothing
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 300), window);
    input.handleEvent(mouseMotion(90, 150), window);
    // Another button pressed in the middle of a drag neither starts a touch nor ends the one going
    // on.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT), window);
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 600), window);
    input.handleEvent(mouseMotion(10, 10), window);
    // A touch screen's copy of a finger as a mouse click is not a second touch.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                      window);

    // Seven events, three touches: the two moves without a button, the right button and the
    // finger's copy add nothing. The assertion stops the test before the loop could read past the
    // end of the list.
    ASSERT_EQ(layer->touches.size(), 3u);
    const Heard want[] = {{"began", 0, {240, 400}}, {"moved", 0, {120, 600}}, {"ended", 0, {0, 0}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layer->touches[i].what, want[i].what);
        EXPECT_EQ(layer->touches[i].id, want[i].id);
        EXPECT_TRUE(samePoint(layer->touches[i].at, want[i].at)) << want[i].what;
    }
}

// Two fingers overlap in time and the first is lifted while the second is down, so each event must
// find its touch by SDL's finger id and not by order.
TEST_F(DesktopInput, FingersAreSeparateTouchesUntilLifted) {
    input.handleEvent(finger(SDL_FINGERDOWN, 71, 0.5f, 0.5f), window);
    input.handleEvent(finger(SDL_FINGERDOWN, 72, 0.25f, 0.25f), window);
    input.handleEvent(finger(SDL_FINGERMOTION, 72, 0.5f, 0.25f), window);
    input.handleEvent(finger(SDL_FINGERUP, 71, 1.0f, 1.0f), window);
    input.handleEvent(finger(SDL_FINGERMOTION, 71, 0.1f, 0.1f), window); // lifted: ignored
    input.handleEvent(finger(SDL_FINGERUP, 72, 0.5f, 0.25f), window);

    ASSERT_EQ(layer->touches.size(), 5u);
    // The engine's ids need not equal SDL's 71 and 72; they have to differ from each other and
    // from the mouse's 0, so that a finger and the mouse can be down together.
    const int first = layer->touches[0].id, second = layer->touches[1].id;
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0) << "0 is the mouse";
    EXPECT_TRUE(samePoint(layer->touches[0].at, {240, 400}));
    EXPECT_TRUE(samePoint(layer->touches[1].at, {120, 600}));
    EXPECT_EQ(layer->touches[2].what, "moved");
    EXPECT_EQ(layer->touches[2].id, second);
    EXPECT_TRUE(samePoint(layer->touches[2].at, {240, 600}));
    EXPECT_EQ(layer->touches[3].what, "ended");
    EXPECT_EQ(layer->touches[3].id, first);
    EXPECT_TRUE(samePoint(layer->touches[3].at, {480, 0}));
    EXPECT_EQ(layer->touches[4].what, "ended");
    // The second finger keeps its id after the first is gone; ids are not shifted down.
    EXPECT_EQ(layer->touches[4].id, second);
}

TEST_F(DesktopInput, KeysCountOnReleaseArrowsOnPressAndFullScreenKeysToggleInstead) {
    int toggles = 0;
    input.setFullScreenToggle([&toggles] { ++toggles; });
    // The moment at which the layer should hear of the key; NEVER covers unknown keys and those
    // that toggle full screen.
    enum When { NEVER, RELEASED, PRESSED };
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        When when;
        eng::KeyCode code;
        int toggles; // full-screen toggles the key asked for
    } cases[] = {
        {SDLK_ESCAPE, 0, RELEASED, eng::KeyCode::Back, 0},
        {SDLK_AC_BACK, 0, RELEASED, eng::KeyCode::Back, 0},
        {SDLK_BACKSPACE, 0, RELEASED, eng::KeyCode::Backspace, 0},
        {SDLK_RETURN, 0, RELEASED, eng::KeyCode::Return, 0},
        {SDLK_MENU, 0, RELEASED, eng::KeyCode::Menu, 0},
        {SDLK_SPACE, 0, RELEASED, eng::KeyCode::Space, 0},
        {SDLK_p, 0, RELEASED, eng::KeyCode::Pause, 0},
        {SDLK_LEFT, 0, PRESSED, eng::KeyCode::Left, 0},
        {SDLK_DOWN, 0, PRESSED, eng::KeyCode::Down, 0},
        {SDLK_a, 0, NEVER, eng::KeyCode::Other, 0},
        {SDLK_F11, 0, NEVER, eng::KeyCode::Other, 1},
        {SDLK_RETURN, KMOD_LALT, NEVER, eng::KeyCode::Other, 1},
    };
    for (const Case& c : cases) {
        layer->keys.clear();
        // Both records start empty for each key, so a row cannot pass on what an earlier one left.
        toggles = 0;
        SDL_Event down = key(SDL_KEYDOWN, c.sym);
        down.key.keysym.mod = c.mod;
        input.handleEvent(down, window);
        const std::vector<eng::KeyCode> once{c.code};
        EXPECT_EQ(layer->keys, c.when == PRESSED ? once : std::vector<eng::KeyCode>{}) << c.sym;
        layer->keys.clear();
        // The release carries no modifier, as when Alt is let go before Return. The press that
        // toggled full screen must therefore swallow its own release, or a Return would reach the
        // game. It also lets go of the arrows before the next row.
        input.handleEvent(key(SDL_KEYUP, c.sym), window);
        // Checked after both press and release, so a toggle on each would show up as two.
        EXPECT_EQ(toggles, c.toggles) << c.sym;
        EXPECT_EQ(layer->keys, c.when == RELEASED ? once : std::vector<eng::KeyCode>{}) << c.sym;
    }
}

TEST_F(DesktopInput, HeldArrowsRepeatByLogicSteps) {
    // Steps `n` logic frames; answers how many keys came meanwhile.
    auto steps = [&](int n) {
        // Cleared at the start and not at the end, so the keys of the latest run can still be
        // looked at after the call.
        layer->keys.clear();
        for (int i = 0; i < n; ++i)
            input.stepKeyRepeat();
        return layer->keys.size();
    };
    input.handleEvent(key(SDL_KEYDOWN, SDLK_DOWN), window);
    EXPECT_EQ(layer->keys, std::vector<eng::KeyCode>{eng::KeyCode::Down}) << "at once";
    // Pins the first repeat to one exact step: nothing up to kRepeatDelay - 1, then one key on the
    // next. The following two lines do the same for the shorter interval.
    EXPECT_EQ(steps(SdlInput::kRepeatDelay - 1), 0u);
    EXPECT_EQ(steps(1), 1u) << "again after the delay";
    EXPECT_EQ(steps(SdlInput::kRepeatInterval - 1), 0u);
    EXPECT_EQ(steps(1), 1u);
    EXPECT_EQ(steps(10 * SdlInput::kRepeatInterval), 10u);
    EXPECT_EQ(layer->keys, std::vector<eng::KeyCode>(10, eng::KeyCode::Down));
    // SDL's own repeats (by the wall clock) count for nothing.
    SDL_Event again = key(SDL_KEYDOWN, SDLK_DOWN);
    // SDL sets this mark on the key-down events it sends while a key is held.
    again.key.repeat = 1;
    layer->keys.clear();
    input.handleEvent(again, window);
    EXPECT_TRUE(layer->keys.empty());

    // A second arrow takes over; letting go of the first leaves it repeating.
    input.handleEvent(key(SDL_KEYDOWN, SDLK_RIGHT), window);
    input.handleEvent(key(SDL_KEYUP, SDLK_DOWN), window);
    // The delay starts afresh with the second arrow: a full kRepeatDelay gives one key, and it is
    // Right although Down was let go later.
    EXPECT_EQ(steps(SdlInput::kRepeatDelay), 1u);
    EXPECT_EQ(layer->keys, std::vector<eng::KeyCode>{eng::KeyCode::Right});
    input.handleEvent(key(SDL_KEYUP, SDLK_RIGHT), window);
    EXPECT_EQ(steps(5 * SdlInput::kRepeatDelay), 0u) << "released: no more";

    // Other keys never repeat, and losing the focus lets go of a held arrow.
    input.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN), window);
    // Return is still down here, so the silence shows that holding it does not repeat.
    EXPECT_EQ(steps(5 * SdlInput::kRepeatDelay), 0u);
    input.handleEvent(key(SDL_KEYUP, SDLK_RETURN), window);
    input.handleEvent(key(SDL_KEYDOWN, SDLK_UP), window);
    // No key-up for the arrow follows, as when the window loses the focus; without this the arrow
    // would go on repeating.
    input.cancelTouches();
    EXPECT_EQ(steps(5 * SdlInput::kRepeatDelay), 0u);
}

TEST_F(DesktopInput, ArrowKeysTiltWhileHeld) {
    // The steps build on each other, as the keys stay held between them. Right with Up gives 1 /
    // sqrt(2) = 0.7071 on each axis, and letting go of Right leaves Up alone at full tilt. Down
    // then cancels Up, and releasing Up leaves -1.
    struct Step {
        Uint32 type;
        SDL_Keycode sym;
        double x, y;
    } steps[] = {
        {SDL_KEYDOWN, SDLK_RIGHT, 1, 0},
        {SDL_KEYDOWN, SDLK_UP, 0.7071, 0.7071}, // diagonal: still at most 1 long
        {SDL_KEYUP, SDLK_RIGHT, 0, 1},
        {SDL_KEYDOWN, SDLK_DOWN, 0, 0}, // up and down cancel
        {SDL_KEYUP, SDLK_UP, 0, -1},
        {SDL_KEYDOWN, SDLK_LEFT, -0.7071, -0.7071},
        {SDL_KEYUP, SDLK_LEFT, 0, -1},
        {SDL_KEYUP, SDLK_DOWN, 0, 0},
    };
    for (const Step& s : steps) {
        input.handleEvent(key(s.type, s.sym), window);
        layer->tilts.clear();
        // One call sends one reading, stamped with the time passed in; key events by themselves
        // are not relied on to send any.
        input.emitTilt(1.5);
        ASSERT_EQ(layer->tilts.size(), 1u);
        const eng::Acceleration& a = layer->tilts[0];
        EXPECT_NEAR(a.x, s.x, 1e-3) << s.sym;
        EXPECT_NEAR(a.y, s.y, 1e-3) << s.sym;
        // The reading has length 1 like gravity's pull: at full tilt z is 0, and with no key held
        // z carries it alone.
        EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0, 1e-3) << "gravity takes the rest";
        EXPECT_EQ(a.timestamp, 1.5);
    }
}

TEST_F(DesktopInput, LosingFocusCancelsTouchesAndReleasesTiltKeys) {
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 300), window);
    input.handleEvent(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), window);
    input.handleEvent(key(SDL_KEYDOWN, SDLK_RIGHT), window);
    input.cancelTouches();
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 180, 300), window); // its touch was cancelled

    // Two began and two cancelled. The late button release adds no ended, because its touch is
    // already gone.
    ASSERT_EQ(layer->touches.size(), 4u);
    EXPECT_EQ(layer->touches[2].what, "cancelled");
    EXPECT_EQ(layer->touches[3].what, "cancelled");
    // Right was never released, yet it no longer tilts.
    EXPECT_EQ(input.tilt().x, 0);
}

// A controller made up by SDL itself, so hot-plugging can be tried without hardware.
TEST_F(DesktopInput, ControllerStickTiltsAndUnpluggingIsSafe) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        GTEST_SKIP() << "no game-controller support: " << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    // The index is tested first, as a failed attach leaves no device to ask about. Skipping here
    // must also undo the successful SDL_InitSubSystem.
    if (device < 0 || !SDL_IsGameController(device)) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    }
    // SDL announces a new controller by its device index, but its later events, removal included,
    // carry this instance id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);

    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = device;
    input.handleEvent(added, window);
    input.handleEvent(added, window); // announced twice: still one controller
    EXPECT_EQ(input.controllerCount(), 1u);

    // Takes the sender's id, so a test can also speak for a controller that was never opened.
    auto axis = [&](SDL_JoystickID from, Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = from;
        e.caxis.axis = which;
        e.caxis.value = value;
        input.handleEvent(e, window);
    };
    axis(id, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    axis(id, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_NEAR(input.tilt().x, 1, 1e-3);
    axis(id, SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(id, SDL_CONTROLLER_AXIS_LEFTY, -32767); // pushed away: up
    EXPECT_NEAR(input.tilt().y, 1, 1e-3);
    axis(id, SDL_CONTROLLER_AXIS_LEFTY, -2000); // resting drift
    // 2000 of 32767 is about 6 percent of the way, small enough to be treated as the centre.
    EXPECT_EQ(input.tilt().y, 0);
    axis(id + 100, SDL_CONTROLLER_AXIS_LEFTX, 32767); // a controller never opened
    EXPECT_EQ(input.tilt().x, 0);
    axis(id, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    // Each push of the stick away from the centre also counts as one arrow
    // key, for the menus; held there it counts no more.
    axis(id, SDL_CONTROLLER_AXIS_LEFTY, -32000);
    // Right comes from the first push and Up from the second. The drift to -2000 counts as a
    // return to the centre, so the next full push gives Up again, while moving on to -32000 and
    // the unknown controller give nothing.
    const std::vector<eng::KeyCode> pushes{eng::KeyCode::Right, eng::KeyCode::Up, eng::KeyCode::Up};
    EXPECT_EQ(layer->keys, pushes);

    // The stick held pushed repeats like a held arrow, until it comes back.
    layer->keys.clear();
    for (int i = 0; i < SdlInput::kRepeatDelay; ++i)
        input.stepKeyRepeat();
    EXPECT_EQ(layer->keys, std::vector<eng::KeyCode>{eng::KeyCode::Up});
    axis(id, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Cleared after the stick is back at the centre, so a key here could come only from a repeat
    // that failed to stop.
    layer->keys.clear();
    for (int i = 0; i < 3 * SdlInput::kRepeatDelay; ++i)
        input.stepKeyRepeat();
    EXPECT_TRUE(layer->keys.empty());

    // A presses, B goes back, Start pauses (each when let go), the d-pad
    // moves like the arrows (when pressed).
    const struct {
        Uint8 which;
        eng::KeyCode code;
        bool onPress;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_B, eng::KeyCode::Back, false},
        {SDL_CONTROLLER_BUTTON_A, eng::KeyCode::Return, false},
        {SDL_CONTROLLER_BUTTON_START, eng::KeyCode::Pause, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, eng::KeyCode::Down, true},
    };
    for (const auto& b : buttons) {
        SDL_Event button{};
        button.cbutton.which = id;
        button.cbutton.button = b.which;
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            layer->keys.clear();
            button.type = type;
            input.handleEvent(button, window);
            // True on the one event of the pair that should give a key: for the d-pad the press,
            // for the others the release. On the other event the list must stay empty.
            const bool counts = b.onPress == (type == SDL_CONTROLLERBUTTONDOWN);
            EXPECT_EQ(layer->keys,
                      counts ? std::vector<eng::KeyCode>{b.code} : std::vector<eng::KeyCode>{})
                << int(b.which) << (type == SDL_CONTROLLERBUTTONDOWN ? " down" : " up");
        }
    }

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = id;
    input.handleEvent(removed, window);
    // A second notice for a controller already closed must find nothing to close, and the count
    // must not drop below 0.
    input.handleEvent(removed, window);
    EXPECT_EQ(input.controllerCount(), 0u);
    EXPECT_EQ(input.tilt().y, 0) << "an unplugged stick stops tilting";

    // The virtual device is taken away while the subsystem is still up; the quit after it balances
    // the init at the top of the test.
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace
