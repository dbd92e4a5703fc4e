#pragma once

namespace motorcade {

class Scene;

// An engine subsystem that lives as long as its scene (physics world, UI event routing,
// animation, particles). The engine calls each hook once per frame at its place in the frame
// order; systems are created on first use with Scene::System<T>().
class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  // The frame's input, after the start steps of new components and before physics and every
  // frame step (the UI event system takes the press here).
  virtual void OnInput() {}
  // Physics steps for the frame's time, then delivery of the trigger contacts found.
  virtual void OnPhysics(float dt) { (void)dt; }
  // Clip players and state machines advance; state-exit hooks run.
  virtual void OnAnimation(float dt) { (void)dt; }
  // End of frame, before deferred destruction: particle lifetimes and stop actions.
  virtual void OnEndOfFrame(float dt) { (void)dt; }

 protected:
  [[nodiscard]] Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
};

}  // namespace motorcade
