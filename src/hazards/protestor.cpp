#include "hazards/protestor.h"

#include <string>

#include "effects/particle_manager.h"
#include "effects/sound_effects.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/math/quat.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "flow/game_manager.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

// Attack ranges, units from the president: a fast runner strikes from farther than a stick runner.
constexpr float kFastRunnerAttackRange = 2.0f;
constexpr float kStickRunnerAttackRange = 1.2f;
// The hit effect of a knock-down plays this far above the protestor's origin, units.
constexpr float kHitEffectHeight = 0.8f;

}  // namespace

void Protestor::OnStart() {
  const GameManager* hub = GameManager::instance.get();
  // Without a hub a protestor never reacts; the draws still run so their order stays the same.
  const float view = hub != nullptr ? hub->protestorFielOfView : 0.0f;
  const float speed = hub != nullptr ? hub->protestorSpeed : 0.0f;
  Random& random = engine().random();
  fieldOfView += random.Range(view - 10.0f, view + 10.0f);
  capsule_ = GetComponent<Collider>();
  world_ = scene().FindSystem<PhysicsWorld>();
  // The animator sits on the protestor's root; a rig that keeps it on its model is found too.
  animator = GetComponentInChildren<Animator>();
  ragdollBodies.clear();
  for (Rigidbody* body : GetComponentsInChildren<Rigidbody>()) ragdollBodies.emplace_back(body);
  ragdollColliders.clear();
  for (Collider* collider : GetComponentsInChildren<Collider>()) {
    ragdollColliders.emplace_back(collider);
  }
  attackType = random.Range(1, 3);
  if (protestorType == ProtestorType::BannerHolder) canFollow = false;
  speedNow = random.Range(speed, speed + 2.0f);
}

void Protestor::OnFrame() {
  GoPresident();
}

void Protestor::GoPresident() {
  const GameManager* hub = GameManager::instance.get();
  if (hub == nullptr || !hub->president) return;
  const President& president = *hub->president;
  Animator* a = animator.get();  // nothing below can destroy it
  const Vec3 here = transform().position();
  const Vec3 target = president.transform().position();
  const float d = Distance(here, target);
  // Protestors wait for the convoy to move, and keep coming at a wrecked president.
  const bool active = d <= fieldOfView && canFollow && !hub->levelSuccess &&
                      (president.isCrashed || president.isMoving || hub->levelFailed);
  if (!active) {
    if (a != nullptr) a->SetBool(run_, false);
    return;
  }
  if (!animIsRunning) {
    animIsRunning = true;
    isFollowing = true;
  }
  const bool inRange =
      (protestorType == ProtestorType::FastRunner && d <= kFastRunnerAttackRange) ||
      (protestorType == ProtestorType::StickRunner && d <= kStickRunnerAttackRange);
  // Facing the president, it runs at it out of range and stands to attack within it.
  const float step = engine().time().deltaTime() * speedNow;
  if (world_ != nullptr) {
    RunWithCrowd(target, inRange, step);
  } else {
    transform().SetRotation(LookRotation(target - here));
    if (!inRange) transform().SetPosition(MoveTowards(here, target, step));
  }
  SetAttack(a, inRange);
  if (a != nullptr) a->SetBool(run_, !inRange);
  isAttacking = inRange;
}

void Protestor::RunWithCrowd(Vec3 target, bool turnOnly, float step) {
  const bool member = turnOnly ? world_->TurnTowards(place_, transform(), target)
                               : world_->RunAt(place_, transform(), target, step);
  if (member) return;
  // Not in the crowd yet (or no longer): its capsule joins once the physics has placed it.
  if (Collider* capsule = capsule_.get()) place_ = world_->JoinCrowd(*capsule);
}

void Protestor::ToggleRagdoll(bool state) {
  if (state) SoundEffects::Play(SoundEffects::Cue::ProtestorHit);
  if (ParticleManager* particles = ParticleManager::instance.get()) {
    particles->CreateAndPlayRandom(particles->PSList_ProtestorBlood, &gameObject(),
                                   transform().position() + Vec3{0, kHitEffectHeight, 0}, false);
  }
  if (Animator* a = animator.get()) a->SetEnabled(!state);
  for (const Ref<Rigidbody>& body : ragdollBodies) {
    if (Rigidbody* b = body.get()) b->isKinematic = !state;
  }
  for (const Ref<Collider>& collider : ragdollColliders) {
    if (Collider* c = collider.get()) c->SetEnabled(state);
  }
  // The limbs take over: the protestor's own capsule and body leave the physics world.
  if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
  if (auto* own = GetComponent<Rigidbody>()) scene().Destroy(*own);
}

void Protestor::StopRunning() {
  canFollow = false;
  SetParameter(run_, false);
}

void Protestor::Jump() {
  switch (protestorType) {
    case ProtestorType::FastRunner:
      SetParameter("Jump_" + std::to_string(engine().random().Range(1, 4)), true);
      break;
    case ProtestorType::StickRunner:
      SetParameter("Jump", true);
      break;
    case ProtestorType::BannerHolder:
      break;
  }
}

void Protestor::Attack() {
  SetAttack(animator.get(), true);
}

void Protestor::StopAttack() {
  SetAttack(animator.get(), false);
}

void Protestor::SetAttack(Animator* a, bool value) {
  if (a == nullptr) return;
  switch (protestorType) {
    case ProtestorType::FastRunner:
      // The drawn kind is 1 or 2; one set by hand to another goes by its name.
      if (attackType == 1 || attackType == 2) {
        a->SetBool(attacks_[static_cast<std::size_t>(attackType - 1)], value);
      } else {
        a->SetBool(AttackParameter(), value);
      }
      break;
    case ProtestorType::StickRunner:
      a->SetBool(attacks_[2], value);
      break;
    case ProtestorType::BannerHolder:
      break;
  }
}

std::string Protestor::AttackParameter() const {
  switch (protestorType) {
    case ProtestorType::FastRunner:
      return "Attack_" + std::to_string(attackType);
    case ProtestorType::StickRunner:
      return "Attack";
    case ProtestorType::BannerHolder:
      break;
  }
  return {};
}

void Protestor::SetParameter(Animator::ParameterId& id, bool value) {
  if (Animator* a = animator.get()) a->SetBool(id, value);
}

void Protestor::SetParameter(std::string_view name, bool value) {
  if (Animator* a = animator.get()) a->SetBool(name, value);
}

void AnimationTriggerManager::OnStateExit(Animator& animator) {
  for (const char* jump : {"Jump_1", "Jump_2", "Jump_3", "Jump"}) animator.SetBool(jump, false);
}

}  // namespace motorcade
