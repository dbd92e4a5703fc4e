#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace motorcade {

// Writes "<object>.<label> <- <other object>" for every trigger contact it receives and then
// runs `onContact`, so a test can act from inside the callback.
class ContactRecorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string label = "rec";
  std::function<void(Collider&)> onContact;

 protected:
  void OnTriggerBegin(Collider& other) override {
    log->push_back(gameObject().name() + "." + label + " <- " + other.gameObject().name());
    if (onContact) onContact(other);
  }
};

// An empty scene stepped at 60 frames per second; objects are built in code.
class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  PhysicsTest() {
    engine.scenes().Add("physics", [](Scene&) {});
    engine.LoadScene(0);
  }

  Scene& scene() { return engine.scene(); }

  GameObject& Object(const std::string& name, Vec3 position) {
    GameObject& o = scene().CreateObject(name);
    o.transform().SetPosition(position);
    return o;
  }

  // A unit box (or `size`) on `o`.
  BoxCollider& Box(GameObject& o, bool trigger, Vec3 size = Vec3::One()) {
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = trigger;
    box.size = size;
    return box;
  }

  ContactRecorder& Record(GameObject& o, std::string label = "rec") {
    auto& r = o.AddComponent<ContactRecorder>();
    r.log = &log;
    r.label = std::move(label);
    return r;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }

  // The contacts logged since the last call.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  Engine engine;
  std::vector<std::string> log;
};

}  // namespace motorcade
