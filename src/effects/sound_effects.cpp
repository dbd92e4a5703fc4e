/*
 * Plays short event sounds through a fixed pool of audio sources found on the component's own
 * object. The static Play forwards a cue to the shared instance, PlayCue looks up the clip through
 * ClipOf and then chooses a source. The choice rests on two parallel lists, the sources and the
 * frame in which each was last started, so both must keep the same length and order.
 */
#include "effects/sound_effects.h"

#include <iterator>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/scene/game_object.h"

namespace motorcade {

void SoundEffects::OnCreate() {
  if (!instance) instance = this;
  for (AudioSource* source : gameObject().GetComponents<AudioSource>()) {
    sources_.emplace_back(source);
    startedFrame_.push_back(0);
  }
}

void SoundEffects::Play(Cue cue) {
  if (SoundEffects* effects = instance.get()) effects->PlayCue(cue);
}

void SoundEffects::PlayCue(Cue cue) {
  const std::shared_ptr<const AudioClip>& clip = ClipOf(cue);
  if (!clip) return;
  const uint64_t frame = engine().time().frameCount();
  // A free source, else the one whose sound started first.
  std::size_t pick = sources_.size();
  // The walk goes on after a free source is found, because a later source may already have started
  // this clip in the current frame. With three busy sources started in frames 10, 12 and 11, the
  // first is chosen and its sound is cut off.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const AudioSource* source = sources_[i].get();
    if (source == nullptr) continue;
    if (source->isPlaying() && source->clip == clip && startedFrame_[i] == frame) return;
    if (pick == sources_.size()) {
      // The first live source becomes the candidate even when busy. After that a free source
      // displaces a busy one, and an earlier start displaces a later one.
      pick = i;
    } else if (const AudioSource* best = sources_[pick].get();
               best->isPlaying() &&
               (!source->isPlaying() || startedFrame_[i] < startedFrame_[pick])) {
      pick = i;
    }
  }
  // Still the end value when the object has no sources or when none is left.
  if (pick == sources_.size()) return;
  AudioSource& source = *sources_[pick];
  source.clip = clip;
  source.loop = false;
  source.volume = volume;
  source.Play();
  startedFrame_[pick] = frame;
}

const std::shared_ptr<const AudioClip>& SoundEffects::ClipOf(Cue cue) const {
  using Clip = std::shared_ptr<const AudioClip> SoundEffects::*;
  // In the order of Cue.
  static constexpr Clip kClips[] = {&SoundEffects::coin,        &SoundEffects::protestorHit,
                                    &SoundEffects::guardHit,    &SoundEffects::wreck,
                                    &SoundEffects::crashWall,   &SoundEffects::newGuard,
                                    &SoundEffects::finish,      &SoundEffects::menuFailed,
                                    &SoundEffects::menuSuccess, &SoundEffects::purchase};
  // Guards the length of the table only. The order must be kept by hand, and Purchase must stay
  // the last cue for the count to work.
  static_assert(std::size(kClips) == static_cast<std::size_t>(Cue::Purchase) + 1,
                "one clip field per cue");
  return this->*kClips[static_cast<std::size_t>(cue)];
}

}  // namespace motorcade
