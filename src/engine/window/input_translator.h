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
class InputTranslator {
 public:
  // "Mouse X" per pixel of horizontal mouse movement (the usual desktop axis sensitivity).
  static constexpr float kMouseAxisPerPixel = 0.1f;

  // Window size in SDL's mouse units and drawable size in screen pixels (they differ on
  // high-density displays).
  void SetSizes(Vec2 windowSize, Vec2 pixelSize);
  void Handle(const SDL_Event& event);
  // The input of the frame gathered since the last call; starts gathering the next one.
  FrameInput TakeFrame();
  // Escape was pressed or the window was closed.
  [[nodiscard]] bool quitRequested() const { return quit_; }

 private:
  struct TrackedTouch {
    int64_t sdlFinger = 0;
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom left
    Vec2 delta;     // pixels moved this frame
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
