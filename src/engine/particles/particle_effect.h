#pragma once

#include <vector>

#include "engine/core/field_codec.h"
#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/particles/particle_draws.h"
#include "engine/scene/component.h"

namespace motorcade {

// What an effect does once it has stopped and its last particle has died.
enum class ParticleStopAction { None, Destroy };

template <>
struct EnumNames<ParticleStopAction> {
  static constexpr const char* const names[] = {"None", "Destroy"};
  static constexpr int count = 2;
};

struct Particle {
  Vec3 position;  // world units
  Vec3 velocity;  // world units per second
  float age = 0;  // seconds since it was emitted
  Color tint;     // its colour at birth: startColor, or one of the palette's
};

// An emitter of short-lived particles, simulated headless at the end of each frame while its
// object is active. Play and Stop act on the effects of child objects too. Stopping ends the
// emission; particles already out live their lifetime.
class ParticleEffect : public Component {
 public:
  static constexpr int32_t kParticleCap = 10000;  // bound on maxParticles, whatever is authored

  bool playOnAwake = true;     // play (this effect only) each time it becomes active
  bool looping = true;         // emit until stopped; otherwise stop after `duration`
  float duration = 5;          // seconds of emission of a non-looping effect
  float emissionRate = 10;     // particles per second
  float lifetime = 1;          // seconds each particle lives
  float startSpeed = 5;        // world units per second
  float spreadAngle = 25;      // degrees between the object's up axis and the widest particle
  int32_t maxParticles = 100;  // live particles at most (positions kept for drawing)
  ParticleStopAction stopAction = ParticleStopAction::None;
  // How a particle looks: its colour runs from its birth colour to endColor's over its life,
  // the opacity with the square of the share of life gone (an endColor of alpha 0 fades it out,
  // late rather than early); its size runs from startSize to endSize. With a palette, each particle
  // is born in one of its colours, picked at random.
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  std::vector<Color> palette;
  float startSize = 0.3f;  // world units across
  float endSize = 0.3f;    // world units across
  float gravity = 0;       // world units per second squared, pulling particles down

  // The colour and the size of `p` at its age, as the window draws it.
  [[nodiscard]] Color ColorOf(const Particle& p) const;
  [[nodiscard]] float SizeOf(const Particle& p) const;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Emitting.
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  // Emitting or with live particles (on this effect or, with `withChildren`, on active children).
  [[nodiscard]] bool IsAlive(bool withChildren = true) const;
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  // Seconds of emission since the last Play.
  [[nodiscard]] float elapsed() const { return elapsed_; }

  // End of frame: ages, moves and removes particles, emits new ones, ends a finished cycle.
  void Simulate(float dt);
  // Ask the memory, without waiting, for what Simulate reads first: the effect itself, and
  // (once the effect has arrived) the first of its particles. The simulation's loop calls them
  // for the effects a few ahead, so that the waits for effects far apart in memory overlap.
  void FetchSelf() const;
  void FetchParticles() const;
  // Destroys the object when the stop action asks for it: stopped after playing and no
  // particle alive on it or its children. Runs after every effect has been simulated.
  void ApplyStopAction();
  [[nodiscard]] bool leavesObjectStill() const override { return true; }

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void PlaySelf();
  void StopSelf();
  void Emit();

  bool playing_ = false;
  bool stoppedAfterPlay_ = false;
  float elapsed_ = 0;
  float emitCarry_ = 0;  // fraction of a particle owed to the next frame
  std::vector<Particle> particles_;
  // Its own draws, so that effects do not shift the game's random draws.
  ParticleDraws draws_;
};

}  // namespace motorcade
