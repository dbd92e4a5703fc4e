#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace motorcade {

// Plays one clip at a time. Headless, playback is a clock that runs while the source is active
// (advanced at the end of each frame); the window's mixer follows playCount() and time().
class AudioSource : public Component {
 public:
  [[nodiscard]] bool leavesObjectStill() const override { return true; }
  std::shared_ptr<const AudioClip> clip;  // the clip Play() starts
  bool loop = false;                      // start over at the clip's end instead of stopping
  bool playOnAwake = false;               // play each time the object becomes active
  float volume = 1;                       // 0..1

  // Starts the clip from its beginning (also when it is already playing). Without a clip the
  // source stays silent.
  void Play();
  void Stop();
  [[nodiscard]] bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  [[nodiscard]] float time() const { return time_; }
  // How many times Play() has started the clip: a change tells the mixer to start it anew.
  [[nodiscard]] uint64_t playCount() const { return playCount_; }

  // End of frame: playback moves on by `dt`; a non-looping clip stops at its end.
  void Advance(float dt);

 protected:
  void OnActivated() override;
  // A source that stops being active falls silent.
  void OnDeactivated() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  uint64_t playCount_ = 0;
};

}  // namespace motorcade
