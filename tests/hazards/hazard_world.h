#pragma once

#include <string>
#include <vector>

#include "effects/particle_manager.h"
#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/particles/particle_effect.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "hazards/protestor.h"
#include "hud/ui_manager.h"
#include "support/test_world.h"
#include "vehicles/president.h"

namespace motorcade::testing {

// Every parameter a protestor's state machine carries.
inline const std::vector<std::string> kProtestorParameters = {
    "Run", "Attack", "Attack_1", "Attack_2", "Jump", "Jump_1", "Jump_2", "Jump_3"};

// A street with the level's hub, its HUD and the president's car at the origin. The hub and the
// HUD sit on inactive objects: only the operations the hazards call on them run, not their own
// start-up, which needs a whole authored level.
class HazardWorld {
 public:
  explicit HazardWorld(EngineConfig config = {}) : world_([this](Scene& s) { Build(s); }, config) {
    GameManager::instance = hub;
    UIManager::instance = hud;
    ParticleManager::instance = particles;
    hub->president = president;
  }

  Engine& engine() { return world_.engine(); }
  Scene& scene() { return world_.scene(); }
  void Step() { world_.Step(); }
  void StepFrames(int frames) { world_.StepFrames(frames); }

  // A protestor of `type` standing at `position`, with the authored state machine; its steps
  // start with the next frame.
  Protestor& AddProtestor(Protestor::ProtestorType type, Vec3 position) {
    Scene::BuildBatch batch(scene());
    GameObject& o = scene().CreateObject("Protestor");
    o.SetTag("Protestor");
    o.transform().SetPosition(position);
    auto& animator = o.AddComponent<Animator>();
    for (const auto& name : kProtestorParameters) animator.parameters.push_back({name, false});
    animator.states = {{"Idle", 1.0f, true, {}}};
    auto& protestor = o.AddComponent<Protestor>();
    protestor.protestorType = type;
    return protestor;
  }

  // Names of the parameters that are true on `p`'s state machine.
  static std::vector<std::string> SetParameters(const Animator& a) {
    std::vector<std::string> set;
    for (const auto& name : kProtestorParameters) {
      if (a.GetBool(name)) set.push_back(name);
    }
    return set;
  }
  static std::vector<std::string> SetParameters(const Protestor& p) {
    return SetParameters(*p.GetComponent<Animator>());
  }

  GameManager* hub = nullptr;
  UIManager* hud = nullptr;
  President* president = nullptr;
  ParticleManager* particles = nullptr;  // its knock-down list holds one "Blood" effect

 private:
  void Build(Scene& s) {
    GameObject& hubObject = s.CreateObject("Hub");
    hubObject.SetActive(false);
    hub = &hubObject.AddComponent<GameManager>();
    GameObject& hudObject = s.CreateObject("HUD");
    hudObject.SetActive(false);
    hud = &hudObject.AddComponent<UIManager>();
    auto& label = hudObject.AddComponent<Text>();
    hud->moneyCount = label;
    hud->textLevel = label;
    GameObject& effects = s.CreateObject("Effects");
    particles = &effects.AddComponent<ParticleManager>();
    particles->PSList_ProtestorBlood = {
        std::make_shared<Template>("Blood", [](Scene& scene, Transform* parent) -> GameObject& {
          GameObject& o = scene.CreateObject("Blood", parent);
          o.AddComponent<ParticleEffect>().looping = true;
          return o;
        })};
    GameObject& car = s.CreateObject("President");
    car.SetTag("President");
    president = &car.AddComponent<President>();
    // The car stands where it is: the tests set its flags (isMoving, isCrashed) themselves, and
    // its own frame step would drive it or clear them.
    president->SetEnabled(false);
  }

  TestWorld world_;
};

}  // namespace motorcade::testing
