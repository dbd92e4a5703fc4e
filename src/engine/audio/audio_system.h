#pragma once

#include <vector>

#include "engine/scene/scene_system.h"

namespace motorcade {

class AudioSource;

// Moves the playback of the active audio sources on at the end of each frame.
class AudioSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  [[nodiscard]] const std::vector<AudioSource*>& sources() const { return sources_; }

  void OnEndOfFrame(float dt) override;

 private:
  std::vector<AudioSource*> sources_;  // active and enabled, in activation order
};

}  // namespace motorcade
