// The SDL adapter's translation of events, fed synthetic SDL events (no window, no device).
#include <SDL.h>

#include "InputTestSupport.h"
#include "engine/input/SdlInputBackend.h"

using namespace Engine;
using namespace Testing;

namespace {

// Hands hand-filled SDL events to the adapter and checks the keyboard, mouse and touch state that
// results after a Frame. HandleEvent also tells the caller whether an event was input at all. The
// last test switches on the mouse-as-touch mode, in which the left button becomes a finger and the
// mouse device receives nothing.
class SdlInputBackendTest : public InputFixture {
protected:
    SdlInputBackend _backend{_input};
};

TEST_F(SdlInputBackendTest, KeysByPhysicalPositionIgnoringRepeats) {
    // Zero-initialised, so the fields a test does not set, such as repeat, are 0.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    EXPECT_TRUE(_backend.HandleEvent(e));
    e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    _backend.HandleEvent(e);
    // The repeat uses a key that was not pressed before. If repeats were not ignored, that key
    // would show as held below.
    e.key.repeat = 1;
    e.key.keysym.scancode = SDL_SCANCODE_0;
    _backend.HandleEvent(e);  // a repeat is no new press
    Frame();
    EXPECT_TRUE(_input.GetKeyboard().IsPressed(Key::W));
    EXPECT_TRUE(_input.GetKeyboard().IsPressed(Key::LeftCtrl));
    EXPECT_FALSE(_input.GetKeyboard().IsPressed(Key::Digit0));
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_W;
    _backend.HandleEvent(up);
    Frame();
    EXPECT_FALSE(_input.GetKeyboard().IsPressed(Key::W));
}

TEST_F(SdlInputBackendTest, WheelNotchesAndMouseButtons) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -1.0f;
    _backend.HandleEvent(wheel);
    // The flipped direction turns 0.5 into -0.5. Together with the -1 from the first event, the
    // frame scrolls by -1.5 notches.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way
    wheel.wheel.preciseY = 0.5f;
    _backend.HandleEvent(wheel);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    _backend.HandleEvent(button);
    // SDL marks mouse events that it makes up from touches with this ID. Letting them through
    // would count each finger twice.
    button.button.which = SDL_TOUCH_MOUSEID;  // touch already arrives as fingers
    button.button.button = SDL_BUTTON_LEFT;
    _backend.HandleEvent(button);
    Frame();
    EXPECT_EQ(_input.GetMouse().Scroll(), glm::vec2(0.0f, -1.5f * Mouse::ScrollUnitsPerNotch));
    EXPECT_TRUE(_input.GetMouse().IsPressed(MouseButton::Right));
    EXPECT_FALSE(_input.GetMouse().IsPressed(MouseButton::Left));
}

TEST_F(SdlInputBackendTest, FingersGetStableTouchIdsAndOtherEventsAreNotInput) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // Too large for 32 bits, as SDL's finger IDs are 64-bit values.
    f.tfinger.fingerId = 123456789012345LL;
    f.tfinger.x = 10;
    f.tfinger.y = 20;
    _backend.HandleEvent(f);
    // The event is reused, so the finger ID and y carry over from the press.
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = 12;
    _backend.HandleEvent(f);
    Frame();
    ASSERT_EQ(_input.GetTouchscreen().Touches().size(), 1u);
    // Press and motion fell into the same frame, and the touch still reports Began, so the start
    // of a touch is not hidden by an early move.
    EXPECT_EQ(_input.GetTouchscreen().Touches()[0].phase, TouchPhase::Began);
    f.type = SDL_FINGERUP;
    _backend.HandleEvent(f);
    f.type = SDL_FINGERMOTION;  // a stray motion after the lift is dropped
    _backend.HandleEvent(f);
    Frame();
    // If the stray motion had been accepted, it could have replaced the Ended phase or started
    // another touch.
    EXPECT_EQ(_input.GetTouchscreen().Touches()[0].phase, TouchPhase::Ended);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(_backend.HandleEvent(quit));
}

}  // namespace

namespace {

// --touch on the desktop: the left button is a finger, and the mouse itself hears nothing.
TEST_F(SdlInputBackendTest, WithMouseAsTouchTheLeftButtonIsOneFinger) {
    _backend.SetMouseAsTouch(true);
    auto mouse = [&](uint32_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // A nonzero relative motion in each move event, so any that leaked through to the
            // mouse would show up in Delta.
            e.motion.xrel = 5;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        // Events that have no effect in this mode, such as hovering or the right button, still
        // count as handled.
        EXPECT_TRUE(_backend.HandleEvent(e));
    };
    const Touchscreen& screen = _input.GetTouchscreen();
    mouse(SDL_MOUSEMOTION, 10, 10);  // hovering is no touch
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_TRUE(screen.Touches().empty());
    EXPECT_FALSE(_input.GetMouse().IsPressed(MouseButton::Right));
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Frame();
    ASSERT_EQ(screen.Touches().size(), 1u);
    EXPECT_EQ(screen.PrimaryTouch().touchId, SdlInputBackend::MouseFingerId);
    // A copy, since the touch moves on in later frames. Only the difference is checked, 130 - 100
    // = 30, so the test does not depend on where the touch coordinates start.
    const glm::vec2 down = screen.PrimaryTouch().position;
    mouse(SDL_MOUSEMOTION, 130, 50);
    Frame();
    EXPECT_EQ(screen.PrimaryTouch().phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(screen.PrimaryTouch().position.x - down.x, 30.0f);
    EXPECT_EQ(_input.GetMouse().Delta(), glm::vec2(0.0f)) << "the camera never hears the mouse";
    mouse(SDL_MOUSEBUTTONUP, 130, 50);
    Frame();
    EXPECT_EQ(screen.PrimaryTouch().phase, TouchPhase::Ended);
    EXPECT_FALSE(_input.GetMouse().IsPressed(MouseButton::Left));
}

}  // namespace
