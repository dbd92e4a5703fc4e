#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

namespace motorcade {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       // screen pixels, origin bottom left
  Vec2 deltaPosition;  // moved since the previous frame, in drag units (InputTranslator)
};

enum class Key { F, Escape, Space, Return };

// Everything the player did during one frame, as the platform layer reports it.
struct FrameInput {
  bool pointerPressed = false;   // the primary pointer went down this frame
  bool pointerReleased = false;  // the primary pointer went up this frame
  bool pointerHeld = false;      // the primary pointer is down at the end of the frame
  Vec2 pointerPosition;          // screen pixels, origin bottom left
  float mouseX = 0;              // the horizontal pointer axis "Mouse X"
  std::vector<Touch> touches;
  std::vector<Key> keysPressed;
  std::vector<Key> keysReleased;
};

// Read-only view of the current frame's input.
class Input {
 public:
  void SetFrame(FrameInput frame) { frame_ = std::move(frame); }
  [[nodiscard]] const FrameInput& frame() const { return frame_; }

  [[nodiscard]] bool PointerPressed() const { return frame_.pointerPressed; }
  [[nodiscard]] bool PointerReleased() const { return frame_.pointerReleased; }
  [[nodiscard]] bool PointerHeld() const { return frame_.pointerHeld; }
  [[nodiscard]] Vec2 PointerPosition() const { return frame_.pointerPosition; }
  [[nodiscard]] int TouchCount() const { return static_cast<int>(frame_.touches.size()); }
  [[nodiscard]] const Touch& GetTouch(int index) const { return frame_.touches.at(index); }
  // Named axes; "Mouse X" is the only one the platform reports. Unknown names read 0.
  [[nodiscard]] float Axis(std::string_view name) const {
    return name == "Mouse X" ? frame_.mouseX : 0.0f;
  }
  [[nodiscard]] bool KeyPressed(Key key) const { return Has(frame_.keysPressed, key); }
  [[nodiscard]] bool KeyReleased(Key key) const { return Has(frame_.keysReleased, key); }

 private:
  static bool Has(const std::vector<Key>& keys, Key key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  FrameInput frame_;
};

}  // namespace motorcade
