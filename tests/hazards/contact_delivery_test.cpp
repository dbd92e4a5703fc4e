// Protestors meeting the cars through the physics world, as in a level: real colliders, moved by
// their transforms, the contacts found by the physics step and delivered by the engine (not by
// calling a car's trigger step by hand).

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "hazard_world.h"
#include "vehicles/guard.h"

namespace motorcade::testing {
namespace {

// A unit box on `o`, a trigger or solid.
void Box(GameObject& o, bool trigger) {
  auto& box = o.AddComponent<BoxCollider>();
  box.isTrigger = trigger;
}

TEST(ContactDelivery, AProtestorRunningIntoThePresidentAndAGuardHitsBoth) {
  HazardWorld w;
  w.president->transform().SetPosition({0, 0, 0});
  Box(w.president->gameObject(), true);
  w.president->isMoving = true;
  w.president->maxCrash = 3;
  GameObject& guardCar = w.scene().CreateObject("Guard");
  guardCar.SetTag("Guard");
  guardCar.transform().SetPosition({10, 0, 0});
  Box(guardCar, true);
  Guard& guard = guardCar.AddComponent<Guard>();
  Protestor& first = w.AddProtestor(Protestor::ProtestorType::StickRunner, {0, 0, 5});
  Protestor& second = w.AddProtestor(Protestor::ProtestorType::StickRunner, {10, 0, 5});
  Box(first.gameObject(), false);
  Box(second.gameObject(), false);
  w.Step();
  ASSERT_EQ(w.president->crashCount, 0);
  ASSERT_EQ(guard.crashCount, 0);

  // Each protestor steps into a car's trigger: one contact each, in the next physics step.
  first.transform().SetPosition({0, 0, 0.5f});
  second.transform().SetPosition({10, 0, 0.5f});
  w.Step();
  EXPECT_EQ(w.president->crashCount, 1);
  EXPECT_FALSE(first.canFollow);  // knocked down by the president
  EXPECT_EQ(guard.crashCount, 1);
  EXPECT_TRUE(guard.isMoving);
  EXPECT_FALSE(second.canFollow);  // and by the guard

  // Standing in the trigger is no new contact.
  w.StepFrames(3);
  EXPECT_EQ(w.president->crashCount, 1);
  EXPECT_EQ(guard.crashCount, 1);
}

}  // namespace
}  // namespace motorcade::testing
