#include "engine/particles/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/prefetch.h"
#include "engine/core/random.h"
#include "engine/particles/particle_simulation.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

constexpr std::size_t kParticleLinesAhead = 4;

}  // namespace

void ParticleEffect::Play(bool withChildren) {
  if (!withChildren) return PlaySelf();
  for (ParticleEffect* e : gameObject().GetComponentsInChildren<ParticleEffect>(true)) {
    e->PlaySelf();
  }
}

void ParticleEffect::Stop(bool withChildren) {
  if (!withChildren) return StopSelf();
  for (ParticleEffect* e : gameObject().GetComponentsInChildren<ParticleEffect>(true)) {
    e->StopSelf();
  }
}

void ParticleEffect::PlaySelf() {
  if (playing_) return;
  playing_ = true;
  stoppedAfterPlay_ = false;
  elapsed_ = 0;
  emitCarry_ = 0;
}

void ParticleEffect::StopSelf() {
  if (!playing_) return;
  playing_ = false;
  stoppedAfterPlay_ = true;
}

bool ParticleEffect::IsAlive(bool withChildren) const {
  if (!withChildren) return playing_ || !particles_.empty();
  for (const ParticleEffect* e : gameObject().GetComponentsInChildren<ParticleEffect>()) {
    if (e->IsAlive(false)) return true;
  }
  return false;
}

void ParticleEffect::Simulate(float dt) {
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
  if (!playing_) return;

  // A non-looping effect emits only for what is left of its duration.
  const float emitTime = looping ? dt : std::clamp(duration - elapsed_, 0.0f, dt);
  elapsed_ += dt;
  emitCarry_ += std::max(emissionRate, 0.0f) * emitTime;
  const auto cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, kParticleCap));
  // The whole particles due: as many as there are free slots, the rest dropped. Counted at once,
  // since an authored rate of 1e30 a second would never count down one by one.
  if (emitCarry_ >= 1.0f) {
    const float due = std::floor(emitCarry_);
    emitCarry_ -= due;
    const std::size_t free = particles_.size() < cap ? cap - particles_.size() : 0;
    const std::size_t emit = due >= static_cast<float>(free) ? free : static_cast<std::size_t>(due);
    for (std::size_t i = 0; i < emit; ++i) Emit();
  }
  if (!looping && elapsed_ >= duration) StopSelf();
}

void ParticleEffect::FetchSelf() const {
  FetchLines(this, sizeof(ParticleEffect));
}

void ParticleEffect::FetchParticles() const {
  // The first lines only: from there on the memory follows the array by itself.
  FetchLines(particles_.data(), particles_.size() * sizeof(Particle), kParticleLinesAhead);
}

void ParticleEffect::Emit() {
  // A direction in the cone about the object's up axis, spread evenly over the cone's cap.
  constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
  const float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kDegToRad);
  const float cosTheta = Random::RangeOf(draws_, cosMax, 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = Random::RangeOf(draws_, 0.0f, 2.0f * std::numbers::pi_v<float>);
  const Vec3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
  const Vec3 direction = transform().rotation() * local;
  Color tint = startColor;
  if (!palette.empty()) {
    tint = palette[static_cast<std::size_t>(
        Random::RangeOf(draws_, 0, static_cast<int>(palette.size())))];
  }
  particles_.push_back({transform().position(), direction * startSpeed, 0.0f, tint});
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
  const Color& a = p.tint;
  // A palette colours the particle for its whole life; endColor then gives only the fade.
  const Color b = palette.empty() ? endColor : Color{a.r, a.g, a.b, endColor.a};
  // The opacity changes slowly at first and fast at the end, so a burst reads at full strength
  // before it fades.
  return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t),
          std::lerp(a.a, b.a, t * t)};
}

float ParticleEffect::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
  return std::max(std::lerp(startSize, endSize, t), 0.0f);
}

void ParticleEffect::ApplyStopAction() {
  if (stopAction != ParticleStopAction::Destroy || !stoppedAfterPlay_ || destroyPending()) return;
  if (!IsAlive()) scene().Destroy(gameObject());
}

void ParticleEffect::OnActivated() {
  scene().System<ParticleSimulation>().Add(*this);
  if (playOnAwake) PlaySelf();
}

void ParticleEffect::OnDeactivated() {
  if (auto* system = scene().FindSystem<ParticleSimulation>()) system->Remove(*this);
}

}  // namespace motorcade
