#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace motorcade {

// Plays the authored clips of its object. Playing sets the clip's start pose at once; the clip
// advances in the animation phase of each frame while the player is active and enabled, and
// stops at its end (keeping the end pose) or starts over when it loops.
class ClipPlayer : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;   // name of the clip Play() plays; empty: the first clip
  bool playOnAwake = false;  // play the default clip when the object first becomes active

  // Plays the default clip from its beginning.
  void Play();
  // Plays the named clip from its beginning; an unknown name logs a warning and returns false.
  bool Play(std::string_view name);
  // Stops where the clip is; the pose stays as it was.
  void Stop();
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  [[nodiscard]] bool IsPlaying(std::string_view name) const;

  [[nodiscard]] const AnimationClip* FindClip(std::string_view name) const;
  // The clip last played, or nullptr.
  [[nodiscard]] const AnimationClip* currentClip() const;
  // Seconds into the current clip.
  [[nodiscard]] float time() const { return time_; }

  // The animation phase: moves the clip on by `dt` seconds and applies its pose.
  void Advance(float dt);

 protected:
  void OnCreate() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void PlayIndex(std::size_t index);
  void Apply(std::size_t clip, float time);
  GameObject* FindTarget(const std::string& path) const;
  Vec3 BasePosition(GameObject& target);

  friend class AnimationSystem;

  int current_ = -1;
  float time_ = 0;
  bool playing_ = false;
  bool inAnimationSystem_ = false;  // listed by the scene's animation system
  // Local positions of the objects driven by PositionOffset tracks, as first seen.
  std::vector<std::pair<Ref<GameObject>, Vec3>> basePositions_;
};

}  // namespace motorcade
