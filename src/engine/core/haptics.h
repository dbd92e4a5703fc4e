#pragma once

#include <algorithm>
#include <utility>

namespace motorcade {

// The device's vibration, for the game's hard knocks. The game asks for buzzes during a frame;
// the platform takes them once a drawn frame and plays the longest one asked for, so a pile-up
// buzzes once, and plays nothing while the game is not shown or has no vibration to use (the
// desktop). Headless, nothing takes them.
class Haptics {
 public:
  // Asks for a buzz of `milliseconds` in this frame.
  void Buzz(int milliseconds) { pending_ = std::max(pending_, milliseconds); }
  // The longest buzz asked for since the last call, in milliseconds (0: none); forgets it.
  [[nodiscard]] int TakeBuzz() { return std::exchange(pending_, 0); }

 private:
  int pending_ = 0;
};

}  // namespace motorcade
