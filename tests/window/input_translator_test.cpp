#include "engine/window/input_translator.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace motorcade {
namespace {

// A window of 400 x 300 mouse units drawn at 800 x 600 pixels, as on a high-density display.
// Drags count as shares of its width, 540 drag units across.
class InputTranslatorTest : public ::testing::Test {
 protected:
  // Both axes scale by 2, so a test that forgets the conversion from mouse units to pixels fails.
  void SetUp() override { input_.SetSizes({400, 300}, {800, 600}); }

  // `which` names the device: 0 stands for an ordinary mouse, SDL_TOUCH_MOUSEID for events SDL
  // derives from a touch.
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    input_.Handle(e);
  }
  // Position and relative movement are separate fields in SDL, so callers have to keep `xrel` in
  // step with `x` themselves.
  void Motion(int x, int y, int xrel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    input_.Handle(e);
  }
  // Finger positions and movements are fractions of the window, with y growing downwards, unlike
  // the mouse's window units.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    input_.Handle(e);
  }
  void Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    input_.Handle(e);
  }

  InputTranslator input_;
};

TEST_F(InputTranslatorTest, MousePressDragAndReleaseInPixelsFromTheBottomLeft) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  FrameInput f = input_.TakeFrame();
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_TRUE(f.pointerHeld);
  EXPECT_EQ(f.pointerPosition, (Vec2{200, 500}));

  Motion(110, 50, 10);
  Motion(130, 50, 20);
  f = input_.TakeFrame();
  EXPECT_FALSE(f.pointerPressed);
  EXPECT_TRUE(f.pointerHeld);
  // 30 mouse units are 60 pixels, but a share of 30 / 400 of the width, whatever the density.
  EXPECT_FLOAT_EQ(f.mouseX, 30.0f / 400 * 540 * InputTranslator::kMouseAxisPerDragUnit);
  EXPECT_EQ(f.pointerPosition, (Vec2{260, 500}));

  f = input_.TakeFrame();  // no movement, still held
  EXPECT_FLOAT_EQ(f.mouseX, 0);
  EXPECT_TRUE(f.pointerHeld);
  EXPECT_EQ(f.pointerPosition, (Vec2{260, 500}));

  Mouse(SDL_MOUSEBUTTONUP, 130, 50);
  f = input_.TakeFrame();
  EXPECT_TRUE(f.pointerReleased);
  EXPECT_FALSE(f.pointerHeld);
  EXPECT_TRUE(f.touches.empty());
}

TEST_F(InputTranslatorTest, TouchCountsOnceAsATouchAndAsThePrimaryPointer) {
  Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
  // SDL's mouse events made up from the same touch are dropped.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 150, SDL_TOUCH_MOUSEID);
  Motion(100, 150, 40, SDL_TOUCH_MOUSEID);
  FrameInput f = input_.TakeFrame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.touches[0].fingerId, 0);
  EXPECT_EQ(f.touches[0].position, (Vec2{200, 300}));
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_FLOAT_EQ(f.mouseX, 0);

  // Normalised movement becomes shares of the width (a tenth of the height is 60 of the 800
  // pixels across); SDL's downward dy is negative on the screen.
  Finger(SDL_FINGERMOTION, 77, 0.3f, 0.4f, 0.05f, -0.1f);
  f = input_.TakeFrame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(f.touches[0].deltaPosition.x, 0.05f * 540);
  EXPECT_FLOAT_EQ(f.touches[0].deltaPosition.y, 60.0f / 800 * 540);
  EXPECT_TRUE(f.pointerHeld);

  f = input_.TakeFrame();
  EXPECT_EQ(f.touches.at(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(f.touches.at(0).deltaPosition, (Vec2{0, 0}));

  Finger(SDL_FINGERUP, 77, 0.3f, 0.4f);
  Mouse(SDL_MOUSEBUTTONUP, 120, 120, SDL_TOUCH_MOUSEID);
  f = input_.TakeFrame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(f.pointerReleased);
  EXPECT_TRUE(input_.TakeFrame().touches.empty());
}

// The same drag across the same share of the screen steers the same on every screen: a tenth of
// the width is 54 drag units, which at the default 540 x 960 window is 54 pixels, as it always was.
TEST(InputTranslatorDrag, ATenthOfTheWidthIsTheSameDragOnEveryScreenAndDensity) {
  struct Screen {
    const char* what;
    Vec2 window;  // SDL's mouse units (points)
    Vec2 pixels;
  };
  const Screen screens[] = {{"default window", {540, 960}, {540, 960}},
                            {"phone at density 3", {390, 844}, {1170, 2532}},
                            {"phone at density 1", {390, 844}, {390, 844}},
                            {"landscape desktop", {1280, 720}, {1280, 720}},
                            {"tablet at density 2", {800, 1280}, {1600, 2560}}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.what);
    InputTranslator input;
    input.SetSizes(screen.window, screen.pixels);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    input.Handle(e);
    input.TakeFrame();
    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 0.6f;
    e.tfinger.dx = 0.1f;
    input.Handle(e);
    const FrameInput touched = input.TakeFrame();
    ASSERT_EQ(touched.touches.size(), 1u);
    EXPECT_NEAR(touched.touches[0].deltaPosition.x, 54, 1e-3f);

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = static_cast<Sint32>(screen.window.x / 10);
    input.Handle(m);
    EXPECT_NEAR(input.TakeFrame().mouseX, 54 * InputTranslator::kMouseAxisPerDragUnit, 0.02f);
  }
}

TEST_F(InputTranslatorTest, QuickTapBeginsInItsFrameAndEndsInTheNext) {
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f);
  // The finger lifts before any frame was taken. Its end is held back a frame so that the game
  // still sees the touch begin, whereas the pointer reports press and release together.
  Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
  FrameInput f = input_.TakeFrame();
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Began);
  EXPECT_EQ(f.touches[1].fingerId, 1);
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_TRUE(f.pointerReleased);
  f = input_.TakeFrame();
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Stationary);
  // The second finger is not the pointer: the pointer was released with the first.
  EXPECT_FALSE(f.pointerHeld);
  // A new finger takes the free id 0.
  Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
  f = input_.TakeFrame();
  ASSERT_EQ(f.touches.size(), 2u);
  // The new finger comes second although its id is lower, so the list is not sorted by id and an
  // index must not be used as one.
  EXPECT_EQ(f.touches[1].fingerId, 0);
}

TEST_F(InputTranslatorTest, KeysWithoutRepeatsAndEscapeLeaves) {
  Key(SDL_KEYDOWN, SDLK_f);
  Key(SDL_KEYDOWN, SDLK_f, 1);
  // Q yields no entry in keysPressed, and neither does the repeated F above.
  Key(SDL_KEYDOWN, SDLK_q);
  FrameInput f = input_.TakeFrame();
  // The enum needs its namespace because the fixture's own Key method hides it here.
  EXPECT_EQ(f.keysPressed, (std::vector<motorcade::Key>{motorcade::Key::F}));
  EXPECT_FALSE(input_.quitRequested());
  Key(SDL_KEYUP, SDLK_f);
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  f = input_.TakeFrame();
  EXPECT_EQ(f.keysReleased, (std::vector<motorcade::Key>{motorcade::Key::F}));
  EXPECT_EQ(f.keysPressed, (std::vector<motorcade::Key>{motorcade::Key::Escape}));
  // Escape does both: it is delivered as a key press and raises the quit request.
  EXPECT_TRUE(input_.quitRequested());
}

}  // namespace
}  // namespace motorcade
