/*
 * Describes the vehicle components to the registry, binding members to the names that scene files
 * use. Add returns a builder on which Field and Action calls are chained. CarFields adds the part
 * shared by the president and the guards, and each kind then appends its own fields. The strings
 * stand apart from the C++ names, so renaming a member leaves them as they are.
 */
#include "vehicles/register_vehicles.h"

#include "engine/animation/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/ui/image.h"
#include "vehicles/guard.h"
#include "vehicles/guard_area.h"
#include "vehicles/guard_manager.h"
#include "vehicles/guard_pos.h"
#include "vehicles/health.h"
#include "vehicles/president.h"
#include "vehicles/wheel.h"

namespace motorcade {

namespace {

// The fields every car shares, in their declaration order.
template <class T>
ComponentRegistry::Builder<T>& CarFields(ComponentRegistry::Builder<T>& car) {
  // Car has a protected constructor and no entry of its own, so these members are bound once for
  // each kind. The builder is returned to let the caller continue the chain.
  return car.Field("isMoving", &Car::isMoving)
      .Field("speedNow", &Car::speedNow)
      .Field("crashCount", &Car::crashCount)
      .Field("maxCrash", &Car::maxCrash)
      .Field("health", &Car::health)
      .Field("animSpotLight", &Car::animSpotLight)
      .Field("isCrashed", &Car::isCrashed)
      .Action("PlayPoliceLight", &Car::PlayPoliceLight)
      .Action("StopPoliceLight", &Car::StopPoliceLight)
      .Action("PlayCrashParticle", &Car::PlayCrashParticle);
}

}  // namespace

void RegisterVehiclesComponents(ComponentRegistry& registry) {
  auto president = registry.Add<President>("President");
  CarFields(president).Field("healthBarWidth", &President::healthBarWidth);

  auto guard = registry.Add<Guard>("Guard");
  CarFields(guard)
      .Field("guardPosPoint", &Guard::guardPosPoint)
      .Field("canFollow", &Guard::canFollow)
      .Field("isInGuardPos", &Guard::isInGuardPos);

  // The HideHealthBar action goes through StartHideHealthBar, because the method of that name only
  // returns a Sequence that still has to be started.
  registry.Add<Health>("Health")
      .Field("background", &Health::background)
      .Field("fill", &Health::fill)
      .Action("ShowHealthBar", &Health::ShowHealthBar)
      .Action("HideHealthBar", &Health::StartHideHealthBar)
      .Action("HideForever", &Health::HideForever);
  registry.Add<Wheel>("Wheel")
      .Action("SpinTheWheel", &Wheel::SpinTheWheel)
      .Action("StopTheWheels", &Wheel::StopTheWheels)
      .Action("RotateWheel", &Wheel::RotateWheel);
  registry.Add<GuardPos>("GuardPos")
      .Field("posName", &GuardPos::posName)
      .Field("pos", &GuardPos::pos)
      .Field("isFull", &GuardPos::isFull);
  // Has static helpers only, hence no fields or actions.
  registry.Add<GuardManager>("GuardManager");
  // An authored guard is replaced in OnStart by the one found among the children.
  registry.Add<GuardArea>("GuardArea")
      .Field("guard", &GuardArea::guard)
      .Field("isGuardHere", &GuardArea::isGuardHere);
}

}  // namespace motorcade
