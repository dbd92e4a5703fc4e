/*
 * Handle writes keys, pointer presses and releases and the mouse axis straight into frame_, the
 * frame being gathered, while fingers live in touches_ until their end has been reported.
 * TakeFrame hands that frame out with one entry per tracked finger and starts the next one. Mouse
 * and finger compete for a single pointer, so mouseHeld_ and touchIsPointer_ are never both true.
 * SetSizes has to run before Handle, since positions are converted as events arrive.
 */
#include "engine/window/input_translator.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace motorcade {
namespace {

std::optional<Key> GameKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_f:
      return Key::F;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
      return Key::Return;
    default:
      return std::nullopt;
  }
}

}  // namespace

// A side of 0 is raised to 1, because the sizes serve as divisors in MousePixels and in the drag
// sums.
void InputTranslator::SetSizes(Vec2 windowSize, Vec2 pixelSize) {
  windowSize_ = {std::max(windowSize.x, 1.0f), std::max(windowSize.y, 1.0f)};
  pixelSize_ = {std::max(pixelSize.x, 1.0f), std::max(pixelSize.y, 1.0f)};
}

// SDL counts y down from the top, the result counts up from the bottom. With a 540 x 960 window
// and 1080 x 1920 pixels, the mouse at (270, 240) becomes (540, 1920 - 480 = 1440).
Vec2 InputTranslator::MousePixels(int x, int y) const {
  const float sx = pixelSize_.x / windowSize_.x;
  const float sy = pixelSize_.y / windowSize_.y;
  return {static_cast<float>(x) * sx, pixelSize_.y - static_cast<float>(y) * sy};
}

Vec2 InputTranslator::FingerPixels(float x, float y) const {
  // Fingers come normalised to the window, from its top-left corner.
  return {x * pixelSize_.x, (1.0f - y) * pixelSize_.y};
}

// Ended touches are passed over, so a new finger under the same SDL id is not mixed up with one
// still waiting to be reported. The result is valid only until touches_ changes.
InputTranslator::TrackedTouch* InputTranslator::FindTouch(int64_t sdlFinger) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TrackedTouch& t) {
    return t.sdlFinger == sdlFinger && !t.ended;
  });
  return it == touches_.end() ? nullptr : &*it;
}

// Takes the smallest id no tracked touch holds, ended ones included: with 0 and 2 in use, the next
// finger gets 1.
int InputTranslator::FreeFingerId() const {
  for (int id = 0;; ++id) {
    if (std::none_of(touches_.begin(), touches_.end(),
                     [&](const TrackedTouch& t) { return t.fingerId == id; }))
      return id;
  }
}

void InputTranslator::PressPointer(Vec2 at) {
  frame_.pointerPressed = true;
  frame_.pointerHeld = true;
  frame_.pointerPosition = at;
}

void InputTranslator::ReleasePointer(Vec2 at) {
  frame_.pointerReleased = true;
  frame_.pointerHeld = false;
  frame_.pointerPosition = at;
}

void InputTranslator::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat != 0) break;
      const auto key = GameKey(event.key.keysym.sym);
      if (!key) break;
      if (event.type == SDL_KEYDOWN) {
        frame_.keysPressed.push_back(*key);
        if (*key == Key::Escape) quit_ = true;
      } else {
        frame_.keysReleased.push_back(*key);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 at = MousePixels(event.button.x, event.button.y);
      // A release counts only after a press that was taken, so a click made while a finger is the
      // pointer leaves no stray release.
      if (event.type == SDL_MOUSEBUTTONDOWN && !mouseHeld_ && !touchIsPointer_) {
        mouseHeld_ = true;
        PressPointer(at);
      } else if (event.type == SDL_MOUSEBUTTONUP && mouseHeld_) {
        mouseHeld_ = false;
        ReleasePointer(at);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // Moving 54 units in a window 540 wide adds 54 / 540 * 540 * 0.1 = 5.4; the events of one
      // frame add up.
      frame_.mouseX += static_cast<float>(event.motion.xrel) / windowSize_.x * kDragUnitsAcross *
                       kMouseAxisPerDragUnit;
      if (!touchIsPointer_) frame_.pointerPosition = MousePixels(event.motion.x, event.motion.y);
      break;
    case SDL_FINGERDOWN: {
      TrackedTouch touch;
      touch.sdlFinger = static_cast<int64_t>(event.tfinger.fingerId);
      // Picked before the touch joins the list, where its default id 0 would count as taken.
      touch.fingerId = FreeFingerId();
      touch.position = FingerPixels(event.tfinger.x, event.tfinger.y);
      touch.began = true;
      touches_.push_back(touch);
      if (!mouseHeld_ && !touchIsPointer_) {
        touchIsPointer_ = true;
        pointerFinger_ = touch.sdlFinger;
        PressPointer(touch.position);
      }
      break;
    }
    // The position is replaced, the delta adds up until TakeFrame. On 540 x 960 pixels a dy of
    // -0.1 gives 0.1 * 960 / 540 * 540 = 96 units upwards.
    case SDL_FINGERMOTION: {
      TrackedTouch* touch = FindTouch(static_cast<int64_t>(event.tfinger.fingerId));
      if (touch == nullptr) break;
      touch->position = FingerPixels(event.tfinger.x, event.tfinger.y);
      // Shares of the screen's width, both ways; upwards on the screen is +y, while SDL's dy
      // (a share of the height) points down.
      touch->delta =
          touch->delta + Vec2{event.tfinger.dx, -event.tfinger.dy * pixelSize_.y / pixelSize_.x} *
                             kDragUnitsAcross;
      touch->moved = true;
      if (touchIsPointer_ && pointerFinger_ == touch->sdlFinger)
        frame_.pointerPosition = touch->position;
      break;
    }
    case SDL_FINGERUP: {
      TrackedTouch* touch = FindTouch(static_cast<int64_t>(event.tfinger.fingerId));
      if (touch == nullptr) break;
      touch->position = FingerPixels(event.tfinger.x, event.tfinger.y);
      touch->ended = true;
      if (touchIsPointer_ && pointerFinger_ == touch->sdlFinger) {
        touchIsPointer_ = false;
        ReleasePointer(touch->position);
      }
      break;
    }
    default:
      break;
  }
}

// The touches stay tracked, so a finger that had just gone down first shows up as Moved,
// Stationary or Ended.
void InputTranslator::DropPresses() {
  frame_.pointerPressed = false;
  for (TrackedTouch& t : touches_) t.began = false;
}

FrameInput InputTranslator::TakeFrame() {
  FrameInput frame = std::move(frame_);
  frame_ = {};
  // A button held through a frame without events leaves no trace in frame_, so the held state
  // comes from the flags.
  frame.pointerHeld = mouseHeld_ || touchIsPointer_;
  frame_.pointerPosition = frame.pointerPosition;
  for (TrackedTouch& t : touches_) {
    TouchPhase phase = TouchPhase::Stationary;
    if (t.began) {
      // A finger that went down and up within one frame still begins first; it ends next frame.
      phase = TouchPhase::Began;
    } else if (t.ended) {
      phase = TouchPhase::Ended;
    } else if (t.moved) {
      phase = TouchPhase::Moved;
    }
    frame.touches.push_back({t.fingerId, phase, t.position, t.delta});
    t.delta = {};
    t.moved = false;
    t.began = false;
  }
  // Goes by the phase reported, not by t.ended alone: a touch reported as Began in this frame has
  // to stay for its Ended in the next.
  std::erase_if(touches_, [&](const TrackedTouch& t) {
    return t.ended && std::any_of(frame.touches.begin(), frame.touches.end(), [&](const Touch& r) {
             return r.fingerId == t.fingerId && r.phase == TouchPhase::Ended;
           });
  });
  return frame;
}

}  // namespace motorcade
