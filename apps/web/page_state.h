#pragma once

#include <string>
#include <vector>

namespace motorcade {

class Engine;
class GameSession;
class GameWindow;
struct FrameTiming;

// What the page tells its test about the running game, as JSON from `motorcade_page_state()`:
// the level, whether the convoy drives, the president's heading, the wallet and the stored
// upgrades; where the president, the guards, a stretch of free road and the upgrade buttons are
// on the page (CSS pixels from the top left); the median cost of the game step; and the draw
// calls per frame (median and most).
class PageState {
 public:
  void AfterFrame(Engine& engine, const GameWindow& window, const FrameTiming& timing);
  [[nodiscard]] std::string Json(GameSession& session, const GameWindow& window) const;

 private:
  int frames_ = 0;  // drawn frames that took a game tick
  int ticks_ = 0;   // game ticks of 1/60 s so far
  int sceneSerial_ = -1;
  float lastZ_ = 0;
  bool moving_ = false;
  std::vector<double> stepMs_;  // the latest frames' game steps
  std::vector<int> drawCalls_;  // the latest frames' draw calls
};

PageState* CurrentPageState();
GameSession* CurrentSession();
GameWindow* CurrentWindow();

}  // namespace motorcade
