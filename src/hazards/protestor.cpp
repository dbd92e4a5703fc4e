#include "hazards/protestor.h"

#include <string>

#include "effects/particle_manager.h"
#include "effects/sound_effects.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/math/quat.h"
#include "engine/physics/collider.h"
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
  // Asked for first, so that the waits for the animator's memory and the transform's overlap.
  FetchParameters();
  Animator* a = FrameAnimator();  // nothing below can destroy it
  const Vec3 here = transform().position();
  const Vec3 target = president.transform().position();
  const float d = Distance(here, target);
  // Protestors wait for the convoy to move, and keep coming at a wrecked president.
  const bool active = d <= fieldOfView && canFollow && !hub->levelSuccess &&
                      (president.isCrashed || president.isMoving || hub->levelFailed);
  if (!active) {
    Ensure(a, Slot::Run, false);
    return;
  }
  if (!animIsRunning) {
    animIsRunning = true;
    Set(a, Slot::Run, true);
    isFollowing = true;
  }
  transform().SetRotation(LookRotation(target - here));
  const bool inRange =
      (protestorType == ProtestorType::FastRunner && d <= kFastRunnerAttackRange) ||
      (protestorType == ProtestorType::StickRunner && d <= kStickRunnerAttackRange);
  if (inRange) {
    Attack(a);
    Ensure(a, Slot::Run, false);
    isAttacking = true;
  } else {
    StopAttack(a);
    Ensure(a, Slot::Run, true);
    isAttacking = false;
    transform().SetPosition(MoveTowards(here, target, engine().time().deltaTime() * speedNow));
  }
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
  Set(animator.get(), Slot::Run, false);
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
  Attack(animator.get());
}

void Protestor::StopAttack() {
  StopAttack(animator.get());
}

void Protestor::Attack(Animator* a) {
  if (protestorType != ProtestorType::BannerHolder) Ensure(a, Slot::Attack, true);
}

void Protestor::StopAttack(Animator* a) {
  if (protestorType != ProtestorType::BannerHolder) Ensure(a, Slot::Attack, false);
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

void Protestor::SetParameter(std::string_view name, bool value) {
  if (Animator* a = animator.get()) a->SetBool(name, value);
}

Animator* Protestor::FrameAnimator() {
  const GameObject& self = gameObject();
  if (ownAnimator_ != nullptr && animator.lastTarget() == ownAnimator_ &&
      self.componentsLost() == ownAnimatorLosses_) {
    return ownAnimator_;
  }
  Animator* a = animator.get();
  ownAnimator_ = a != nullptr && &a->gameObject() == &self ? a : nullptr;
  ownAnimatorLosses_ = self.componentsLost();
  return a;
}

int Protestor::IndexOf(Animator& a, Slot slot) {
  FrameParameters& f = frameParameters_;
  if (f.animator != &a || f.list != a.parameters.data() || f.count != a.parameters.size() ||
      f.version != a.structureVersion() || f.type != protestorType || f.attackType != attackType) {
    f = {&a,
         a.parameters.data(),
         static_cast<uint32_t>(a.parameters.size()),
         a.structureVersion(),
         protestorType,
         attackType,
         a.ParameterIndex("Run"),
         protestorType == ProtestorType::BannerHolder ? -1 : a.ParameterIndex(AttackParameter())};
  }
  return slot == Slot::Run ? f.run : f.attack;
}

void Protestor::FetchParameters() const {
  // At the place the parameters were last time: prefetching memory that has moved or gone since
  // is harmless, and the step checks the place before it sets anything.
  const auto* list = static_cast<const AnimatorParameter*>(frameParameters_.list);
  if (list == nullptr) return;
  for (const int i : {frameParameters_.run, frameParameters_.attack}) {
    if (i >= 0) __builtin_prefetch(&list[i].value, 1);
  }
}

std::string Protestor::NameOf(Slot slot) const {
  return slot == Slot::Run ? std::string("Run") : AttackParameter();
}

void Protestor::Set(Animator* a, Slot slot, bool value) {
  if (a != nullptr) SetAt(*a, IndexOf(*a, slot), slot, value);
}

void Protestor::Ensure(Animator* a, Slot slot, bool value) {
  if (a == nullptr) return;
  // Setting a known parameter to the value it has changes nothing, so it is set without reading
  // it first: a store need not wait for the animator's memory the way a read does. An unknown
  // one is read first, and warns, as it always has.
  const int i = IndexOf(*a, slot);
  if (i < 0 && a->GetBool(NameOf(slot)) == value) return;
  SetAt(*a, i, slot, value);
}

void Protestor::SetAt(Animator& a, int index, Slot slot, bool value) {
  if (index >= 0) {
    a.SetBoolAt(index, value);
  } else {
    a.SetBool(NameOf(slot), value);
  }
}

void AnimationTriggerManager::OnStateExit(Animator& animator) {
  for (const char* jump : {"Jump_1", "Jump_2", "Jump_3", "Jump"}) animator.SetBool(jump, false);
}

}  // namespace motorcade
