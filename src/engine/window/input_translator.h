#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/input.h"

union SDL_Event;

namespace motorcade {

// Turns SDL's mouse, finger and key events into the engine's FrameInput, one frame at a time.
// The left mouse button or the first finger down is the primary pointer. Touches are reported
// in screen pixels with their phase and their own movement; SDL's mouse events made up from
// touches are dropped, so a touch never counts twice.
//
// A drag (a touch's movement, the mouse axis) counts as a share of the screen's width, not in
// pixels, so the same finger movement across the same share of the screen steers the same on
// every screen size and pixel density. Its unit is a pixel of the default 540 x 960 window at
// one pixel per point, where a drag plays as it always did.
class InputTranslator {
 public:
  // Drag units across the whole width of the screen.
  static constexpr float kDragUnitsAcross = 540;
  // "Mouse X" per drag unit of horizontal mouse movement (the usual desktop axis sensitivity).
  static constexpr float kMouseAxisPerDragUnit = 0.1f;

  // Window size in SDL's mouse units and drawable size in screen pixels (they differ on
  // high-density displays).
  void SetSizes(Vec2 windowSize, Vec2 pixelSize);
  void Handle(const SDL_Event& event);
  // The input of the frame gathered since the last call; starts gathering the next one.
  FrameInput TakeFrame();
  // Forgets the presses gathered so far: the pointer and fingers that are down stay held, but
  // nothing counts as pressed (nor a finger as begun).
  void DropPresses();
  // Escape was pressed or the window was closed.
  [[nodiscard]] bool quitRequested() const { return quit_; }

 private:
  struct TrackedTouch {
    int64_t sdlFinger = 0;
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom left
    Vec2 delta;     // drag units moved this frame
    bool began = false;
    bool moved = false;
    bool ended = false;
  };

  [[nodiscard]] Vec2 MousePixels(int x, int y) const;
  [[nodiscard]] Vec2 FingerPixels(float x, float y) const;
  TrackedTouch* FindTouch(int64_t sdlFinger);
  int FreeFingerId() const;
  void PressPointer(Vec2 at);
  void ReleasePointer(Vec2 at);

  Vec2 windowSize_{1, 1};
  Vec2 pixelSize_{1, 1};
  FrameInput frame_;
  bool mouseHeld_ = false;
  bool touchIsPointer_ = false;
  int64_t pointerFinger_ = 0;
  std::vector<TrackedTouch> touches_;
  bool quit_ = false;
};

}  // namespace motorcade
