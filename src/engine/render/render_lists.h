#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/scene_system.h"

namespace motorcade {

class Camera;
class Light;
class MeshRenderer;

// What the window draws of a scene, kept from the components' own notices (active and enabled,
// switched off, destroyed) so that a frame never searches the scene: the shapes, split into the
// static ones (static_object.h) and those that may move, the lights and the cameras.
class RenderLists : public SceneSystem {
 public:
  explicit RenderLists(Scene& scene);

  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Add(Light& light);
  void Remove(Light& light);
  void Add(Camera& camera);
  void Remove(Camera& camera);

  // Static shapes in no particular order; the renderer batches them whenever staticsVersion()
  // changes.
  [[nodiscard]] const std::vector<MeshRenderer*>& statics() const { return statics_; }
  // Shapes that may move, in no particular order.
  [[nodiscard]] const std::vector<MeshRenderer*>& movers() const { return movers_; }
  // In creation order of their objects: the first directional light is the sun, the first
  // point and spot lights light the shapes.
  [[nodiscard]] const std::vector<Light*>& lights() const { return lights_; }
  [[nodiscard]] const std::vector<Camera*>& cameras() const { return cameras_; }

  [[nodiscard]] uint64_t staticsVersion() const { return staticsVersion_; }
  // Different for every RenderLists made in the process: a renderer that batched one scene's
  // static shapes notices a new scene, wherever it lies in memory.
  [[nodiscard]] uint64_t serial() const { return serial_; }

 private:
  std::vector<MeshRenderer*> statics_;
  std::vector<MeshRenderer*> movers_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  uint64_t staticsVersion_ = 0;
  uint64_t serial_;
};

}  // namespace motorcade
