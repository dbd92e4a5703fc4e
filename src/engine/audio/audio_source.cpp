/*
 * Keeps a playback clock that Play restarts and AudioSystem drives through Advance while the
 * source is registered.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/scene/scene.h"

namespace motorcade {

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::Advance(float dt) {
  if (!playing_) return;
  // `clip` is public and may be cleared during playback.
  if (!clip) {
    Stop();
    return;
  }
  time_ += dt;
  if (time_ < clip->length) return;
  if (loop && clip->length > 0) {
    // Keeps the overshoot: 2.2 seconds into a 2-second clip becomes 0.2.
    time_ = std::fmod(time_, clip->length);
  } else {
    Stop();
  }
}

void AudioSource::OnActivated() {
  scene().System<AudioSystem>().Add(*this);
  if (playOnAwake) Play();
}

void AudioSource::OnDeactivated() {
  Stop();
  if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(*this);
}

}  // namespace motorcade
