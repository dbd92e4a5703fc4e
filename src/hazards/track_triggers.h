#pragma once

#include "engine/scene/component.h"

namespace motorcade {

// Something that reacts when a collider touches its trigger.
class ICrashable {
 public:
  virtual ~ICrashable() = default;
  virtual void OnCrash(Collider& other) = 0;
};

// Makes protestors that cross it jump.
class Barrier : public Component, public ICrashable {
 public:
  void OnCrash(Collider& other) override;

 protected:
  void OnTriggerBegin(Collider& other) override;
};

// A crash wall: wrecks the president or a guard that touches it while the level runs.
class Crashable : public Component, public ICrashable {
 public:
  void OnCrash(Collider& other) override;

 protected:
  void OnTriggerBegin(Collider& other) override;
};

// A money pickup: pays the hub's increaseMoney once to the first car that touches it.
class Money : public Component {
 protected:
  void OnTriggerBegin(Collider& other) override;
};

// The finish line: the first car to reach it wins the level.
class FinishTrigger : public Component {
 protected:
  void OnTriggerBegin(Collider& other) override;
};

// Marks authored security staff; it has no behaviour.
class SecurityGuard : public Component {};

}  // namespace motorcade
