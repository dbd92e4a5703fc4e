#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

// The sounds of the level's events, played through the audio sources on its own object: each
// cue takes a source that is free, or else the one that started longest ago, so at most as many
// effects sound at once as there are sources. The effects are authored quieter than the police
// car's siren, which stays on top of them.
class SoundEffects : public Component {
 public:
  static inline Ref<SoundEffects> instance;

  enum class Cue {
    Coin,          // a money pickup collected
    ProtestorHit,  // a protestor knocked down by a car
    GuardHit,      // a guard car hit, not wrecked
    Wreck,         // a car wrecked by hits
    CrashWall,     // a car driven into a crash wall
    NewGuard,      // a parked guard joins the convoy
    Finish,        // the finish line crossed
    MenuFailed,    // the failure menu shown
    MenuSuccess,   // the success menu shown
    Purchase,      // an upgrade bought on the panel
  };

  std::shared_ptr<const AudioClip> coin;
  std::shared_ptr<const AudioClip> protestorHit;
  std::shared_ptr<const AudioClip> guardHit;
  std::shared_ptr<const AudioClip> wreck;
  std::shared_ptr<const AudioClip> crashWall;
  std::shared_ptr<const AudioClip> newGuard;
  std::shared_ptr<const AudioClip> finish;
  std::shared_ptr<const AudioClip> menuFailed;
  std::shared_ptr<const AudioClip> menuSuccess;
  std::shared_ptr<const AudioClip> purchase;
  float volume = 0.5f;  // 0..1, of every effect

  // Plays the cue through the level's instance; nothing without one or without its clip.
  static void Play(Cue cue);
  // Starts the cue's clip on a source of this object. A clip already started in this frame is
  // not started twice: the two would add up to one sound twice as loud.
  void PlayCue(Cue cue);

 protected:
  void OnCreate() override;

 private:
  [[nodiscard]] const std::shared_ptr<const AudioClip>& ClipOf(Cue cue) const;

  std::vector<Ref<AudioSource>> sources_;
  std::vector<uint64_t> startedFrame_;  // per source, the frame its current clip started
};

}  // namespace motorcade
