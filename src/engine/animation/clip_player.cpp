/*
 * Turns a time within a clip into changes on scene objects. Both forms of Play end in PlayIndex,
 * which picks the clip by index, restarts the clock and applies the pose at zero. From then on
 * Advance moves the clock, wraps or ends it, and passes the time to Apply, which samples each
 * track and writes the result to the object its path leads to. Activation and deactivation add the
 * player to the scene's AnimationSystem and take it out.
 */
#include "engine/animation/clip_player.h"

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace motorcade {

void ClipPlayer::Play() {
  if (clips.empty()) {
    engine().log().Warning("ClipPlayer on '" + gameObject().name() + "' has no clip to play");
    return;
  }
  if (defaultClip.empty()) {
    PlayIndex(0);
  } else {
    Play(defaultClip);
  }
}

// With duplicate names the first match plays; an unknown name leaves the current clip running.
bool ClipPlayer::Play(std::string_view name) {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) {
      PlayIndex(i);
      return true;
    }
  }
  engine().log().Warning("ClipPlayer on '" + gameObject().name() + "' has no clip named '" +
                         std::string(name) + "'");
  return false;
}

// The state is set before Apply because an Active track can run code that plays or stops this same
// player, and that later choice must stand.
void ClipPlayer::PlayIndex(std::size_t index) {
  current_ = static_cast<int>(index);
  time_ = 0;
  playing_ = true;
  Apply(index, 0);
}

void ClipPlayer::Stop() {
  playing_ = false;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  const AnimationClip* clip = currentClip();
  return playing_ && clip != nullptr && clip->name == name;
}

const AnimationClip* ClipPlayer::FindClip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// The index is checked on each call, since `clips` is public and may have shrunk since the clip
// was started.
const AnimationClip* ClipPlayer::currentClip() const {
  return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[current_] : nullptr;
}

void ClipPlayer::Advance(float dt) {
  const AnimationClip* clip = currentClip();
  if (!playing_ || clip == nullptr) {
    playing_ = false;
    return;
  }
  time_ += dt;
  if (time_ >= clip->length) {
    if (clip->loop && clip->length > 0) {
      // The overshoot carries over: with length 1, a time of 0.9 and a step of 0.25 give 0.15. A
      // zero length takes the other branch, as fmod by zero yields NaN.
      time_ = std::fmod(time_, clip->length);
    } else {
      // Clamping makes the Apply below sample exactly the end, however far the step overshot.
      time_ = clip->length;
      playing_ = false;
    }
  }
  Apply(static_cast<std::size_t>(current_), time_);
}

void ClipPlayer::Apply(std::size_t index, float time) {
  // A track may deactivate objects (even this one), and whatever runs then may change this
  // player's clips: each track is read whole before its effect is applied, and the clip is
  // looked up again after an activation.
  const AnimationClip* playing = index < clips.size() ? &clips[index] : nullptr;
  for (std::size_t i = 0; playing != nullptr && i < playing->tracks.size(); ++i) {
    const ClipTrack& track = playing->tracks[i];
    GameObject* target = FindTarget(track.path);
    if (target == nullptr) continue;
    const Vec3 v = track.Sample(time);
    switch (track.property) {
      case ClipProperty::Alpha:
        if (auto* image = target->GetComponent<Image>()) image->color.a = v.x;
        if (auto* text = target->GetComponent<Text>()) text->color.a = v.x;
        break;
      case ClipProperty::Scale:
        target->transform().SetLocalScale(v);
        break;
      case ClipProperty::PositionOffset:
        // The offset is added to the remembered base, not to the current position, or it would
        // pile up: base 10 and offset 2 give 12 on every frame, not 12 and then 14.
        target->transform().SetLocalPosition(BasePosition(*target) + v);
        break;
      case ClipProperty::Active:
        target->SetActive(v.x >= 0.5f);
        // Activation runs other components' steps: find the clip again.
        playing = index < clips.size() ? &clips[index] : nullptr;
        break;
    }
  }
}

// Walks down one child level per path segment: "Body/Wheel" looks for "Body" among the children,
// then "Wheel" below it. An empty path is this object itself, and the first of several same-named
// siblings wins.
GameObject* ClipPlayer::FindTarget(const std::string& path) const {
  Transform* t = &transform();
  std::size_t start = 0;
  while (t != nullptr && start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name(path.data() + start, end - start);
    Transform* found = nullptr;
    for (Transform* child : t->children()) {
      if (child->gameObject().name() == name) {
        found = child;
        break;
      }
    }
    t = found;
    start = end + 1;
  }
  return t != nullptr ? &t->gameObject() : nullptr;
}

Vec3 ClipPlayer::BasePosition(GameObject& target) {
  for (const auto& [object, position] : basePositions_) {
    if (object.get() == &target) return position;
  }
  basePositions_.emplace_back(&target, target.transform().localPosition());
  return basePositions_.back().second;
}

void ClipPlayer::OnCreate() {
  if (playOnAwake) Play();
}

void ClipPlayer::OnActivated() {
  scene().System<AnimationSystem>().Add(*this);
}

void ClipPlayer::OnDeactivated() {
  if (auto* system = scene().FindSystem<AnimationSystem>()) system->Remove(*this);
}

}  // namespace motorcade
