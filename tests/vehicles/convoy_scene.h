#pragma once

// Small levels built in code for the hub, input and convoy tests: a hub, a president with a
// health bar and formation slots, guards with bars and spotlights, recruitment areas.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "support/test_world.h"
#include "vehicles/guard.h"
#include "vehicles/guard_area.h"
#include "vehicles/guard_pos.h"
#include "vehicles/health.h"
#include "vehicles/president.h"

namespace motorcade::testing {

// A health bar under `car`: slider on the bar, background image on child 0, fill on child 1.
inline Health& AddHealthBar(Scene& scene, GameObject& car) {
  GameObject& bar = scene.CreateObject("HealthBar", &car.transform());
  bar.AddComponent<RectTransform>();
  bar.AddComponent<Slider>().SetValue(1);
  scene.CreateObject("Background", &bar.transform()).AddComponent<Image>();
  scene.CreateObject("Fill", &bar.transform()).AddComponent<Image>();
  return bar.AddComponent<Health>();
}

// A spotlight child with a looping clip, as the guards' and the president's lights are authored.
inline ClipPlayer& AddSpotLight(Scene& scene, GameObject& car) {
  auto& player = scene.CreateObject("SpotLight", &car.transform()).AddComponent<ClipPlayer>();
  player.clips.push_back({"Spot", 1, true, {}});
  return player;
}

// The hub and the input on one object, as a level authors them.
inline GameManager& AddHub(Scene& scene) {
  GameObject& hub = scene.CreateObject("GameManager");
  auto& gm = hub.AddComponent<GameManager>();
  hub.AddComponent<InputManager>();
  return gm;
}

// The president at `position`, facing +z, with its bar and one formation slot per offset.
inline President& AddPresident(Scene& scene, Vec3 position, int maxCrash,
                               const std::vector<Vec3>& slotOffsets = {}) {
  GameObject& car = scene.CreateObject("President");
  car.SetTag("President");
  car.transform().SetPosition(position);
  AddHealthBar(scene, car);
  GameObject& slots = scene.CreateObject("GuardPositions", &car.transform());
  slots.SetTag("GuardPositions");
  for (std::size_t i = 0; i < slotOffsets.size(); ++i) {
    GameObject& slot = scene.CreateObject("Slot" + std::to_string(i), &slots.transform());
    slot.transform().SetLocalPosition(slotOffsets[i]);
    slot.AddComponent<GuardPos>();
  }
  auto& president = car.AddComponent<President>();
  president.maxCrash = maxCrash;
  return president;
}

// A guard tagged "Guard" with its bar and spotlight; no rigid body unless asked for.
inline Guard& AddGuard(Scene& scene, std::string name, Vec3 position, bool canFollow,
                       Transform* parent = nullptr) {
  GameObject& car = scene.CreateObject(std::move(name), parent);
  car.SetTag("Guard");
  car.transform().SetPosition(position);
  AddHealthBar(scene, car);
  AddSpotLight(scene, car);
  auto& guard = car.AddComponent<Guard>();
  guard.canFollow = canFollow;
  return guard;
}

// A floating rigid body, so tests can read the settings the game gives it.
inline Rigidbody& AddFloatingBody(GameObject& car) {
  auto& body = car.AddComponent<Rigidbody>();
  body.useGravity = false;
  return body;
}

// A switched-off collider on `object`: it meets nothing in the physics world, so tests hand it
// to a trigger step directly.
inline Collider& SilentCollider(GameObject& object) {
  auto& box = object.AddComponent<BoxCollider>();
  box.SetEnabled(false);
  return box;
}

// A silent collider on a new object tagged `tag`, far below the street.
inline Collider& ContactOf(Scene& scene, const std::string& tag, const std::string& name = "") {
  GameObject& object = scene.CreateObject(name.empty() ? tag : name);
  object.SetTag(tag);
  object.transform().SetPosition({0, -1000, 0});
  return SilentCollider(object);
}

inline Slider& BarSlider(const Car& car) {
  return *car.health->GetComponent<Slider>();
}
inline Image& BarFill(const Car& car) {
  return *car.health->transform().GetChild(1)->gameObject().GetComponent<Image>();
}

// A fixture whose level is built in SetUp (a TestWorld can be neither copied nor moved).
class LevelTest : public ::testing::Test {
 protected:
  void Build(std::function<void(Scene&)> build) {
    world_ = std::make_unique<TestWorld>(std::move(build));
  }
  TestWorld& world() { return *world_; }

 private:
  std::unique_ptr<TestWorld> world_;
};

inline FrameInput Press() {
  FrameInput in;
  in.pointerPressed = true;
  in.pointerHeld = true;
  return in;
}
inline FrameInput Release() {
  FrameInput in;
  in.pointerReleased = true;
  return in;
}
inline FrameInput Held() {
  FrameInput in;
  in.pointerHeld = true;
  return in;
}
// A finger held down that moved `dx` pixels to the right since the last frame.
inline FrameInput Drag(float dx) {
  FrameInput in = Held();
  in.touches.push_back({0, TouchPhase::Moved, {540, 400}, {dx, 0}});
  return in;
}

}  // namespace motorcade::testing
