#pragma once

#include <optional>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/ref.h"
#include "session/headless_run.h"

namespace motorcade {

class Engine;
class GameObject;
class Scene;

// A player that plays through the input a player has: taps on widget rectangles, a press that
// starts the convoy, horizontal drags that steer it, a tap to continue after a win and the retry
// button after a loss. It looks at the scene only as a player sees it: the road, the walls,
// money and parked guards ahead of the president.
class Autopilot final : public InputSource {
 public:
  struct Options {
    bool buy = false;  // spend the wallet on upgrades before the first press
  };

  explicit Autopilot(Options options) : options_(options) {}

  // The input for the next frame of `engine`'s running scene.
  FrameInput Next(Engine& engine) override;

 private:
  enum class Phase { Shop, Start, Drive, Finished };

  FrameInput Tap(Vec2 position);
  FrameInput Drive(Engine& engine);
  void ResetForScene(Scene& scene);
  // A point of the screen that no active button covers.
  Vec2 FreeScreenPoint(Engine& engine) const;

  // What the autopilot can see of the level, gathered once when the scene starts: the level's
  // walls, pickups and roadside areas do not change while it is played.
  struct Sight {
    std::vector<Ref<GameObject>> walls, money, areas;
    Vec2 freePoint;
    float roadCentre = 0, roadHalf = 6;
  };
  void Look(Engine& engine);

  Options options_;
  Sight sight_;
  // Candidate steering lines across the road and what each costs this frame.
  struct Lane {
    float x;
    float cost;
  };
  std::vector<Lane> lanes_;
  const Scene* scene_ = nullptr;
  int sceneSerial_ = -1;
  Phase phase_ = Phase::Shop;
  std::optional<Vec2> releaseAt_;  // a tap in progress: release here next frame
  int waitFrames_ = 0;
  int shopTaps_ = 0;
  bool holding_ = false;
};

}  // namespace motorcade
