/*
 * Registers the game's components into a fresh registry, then looks up a table of type, field and
 * action names in it. The names are plain strings, so renaming a registered member still compiles,
 * and this lookup is what notices that a scene could no longer find it.
 */
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "game_components.h"

namespace motorcade {
namespace {

// Scene files set these by the names the levels are authored with, spelling included.
TEST(ConvoyRegistration, EveryTuningFieldAndBindableOperationIsKnownByItsAuthoredName) {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  // The check runs one way: a name in the table must be registered, while a registered name absent
  // from the table goes unnoticed. Empty lists still demand that the type itself exists, as for
  // GuardManager.
  const struct {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> actions;
  } expected[] = {
      {"GameManager",
       {"gameIsRunning",
        "convoySpeed",
        "rotSpeed",
        "protestorFielOfView",
        "protestorSpeed",
        "levelSuccess",
        "levelFailed",
        "guardMaxCrash",
        "guardHeathBarWidth",
        "increaseMoney",
        "tapToContinue",
        "president",
        "wheelSpeed",
        "guardPositions",
        "listGuardPos",
        "listProtestors",
        "listGuards",
        "finishAnimationWayPoints",
        "finishTrigger",
        "sdkManager",
        "wheels",
        "cam"},
       {}},
      {"InputManager", {"isFirstTouch"}, {}},
      {"President",
       {"isMoving", "speedNow", "crashCount", "maxCrash", "health", "animSpotLight", "isCrashed",
        "healthBarWidth"},
       {"PlayPoliceLight", "StopPoliceLight"}},
      {"Guard",
       {"isMoving", "speedNow", "crashCount", "maxCrash", "health", "animSpotLight", "isCrashed",
        "guardPosPoint", "canFollow", "isInGuardPos"},
       {"PlayCrashParticle"}},
      {"Health", {"background", "fill"}, {"ShowHealthBar", "HideHealthBar", "HideForever"}},
      {"Wheel", {}, {"SpinTheWheel", "StopTheWheels", "RotateWheel"}},
      {"GuardPos", {"posName", "pos", "isFull"}, {}},
      {"GuardManager", {}, {}},
      {"GuardArea", {"guard", "isGuardHere"}, {}},
  };
  for (const auto& e : expected) {
    const ComponentType* type = registry.Find(e.type);
    // An assertion, because the lookups below dereference the type; a missing one ends the test
    // before later rows are tried.
    ASSERT_NE(type, nullptr) << e.type;
    for (const char* field : e.fields)
      EXPECT_NE(type->FindField(field), nullptr) << e.type << "." << field;
    for (const char* action : e.actions) {
      // Expectations let one run report several missing names.
      EXPECT_NE(type->FindAction(action), nullptr) << e.type << "." << action;
    }
  }
}

}  // namespace
}  // namespace motorcade
