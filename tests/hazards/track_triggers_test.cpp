/*
 * Exercises the barrier, crash wall, pickup and finish triggers, and a protestor's own capsule,
 * through the engine's real steps on the bare street that HazardWorld builds. The fixture adds
 * triggers, guards and slots to the scene and moves cars by setting their positions. Each test
 * builds its objects, runs one step so that they are a frame old before the first contact, then
 * brings bodies into the triggers. Results are read from the hub's flags and lists, the cars'
 * crash state, the haptics and the stored money.
 */
#include "hazards/track_triggers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/store/key_value_store.h"
#include "hazards/hazard_world.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/health.h"

namespace motorcade {
namespace {

using ::testing::ElementsAre;
using testing::HazardWorld;
using ::testing::IsEmpty;
using Type = Protestor::ProtestorType;

// Triggers stand along the road far from each other; a car or protestor touches one by being
// put inside it for a frame, and leaves by going back to where it waits.
class TrackTriggersTest : public ::testing::Test {
 protected:
  // HazardWorld gives the president no collider and leaves it at the origin, so a box is added
  // here for triggers to meet and the car is moved off the road. The low maxCrash of 4 is the
  // value the wreck test counts against.
  TrackTriggersTest() {
    w.president->gameObject().AddComponent<BoxCollider>();
    w.president->maxCrash = 4;
    Park(w.president->gameObject());
  }

  // Only z varies, so triggers in one test need different z values to be touched separately. The
  // returned component is also what Touch takes as its target.
  template <class T>
  T& AddTrigger(float z) {
    GameObject& o = w.scene().CreateObject("Trigger");
    o.transform().SetPosition({0, 0, z});
    o.AddComponent<BoxCollider>().isTrigger = true;
    return o.AddComponent<T>();
  }

  // A convoy guard holding `slot` (if any), listed by the hub, with its health bar.
  Guard& AddGuard(GuardPos* slot) {
    GameObject& o = w.scene().CreateObject("Guard");
    o.SetTag("Guard");
    o.AddComponent<BoxCollider>();
    GameObject& bar = w.scene().CreateObject("HealthBar", &o.transform());
    auto& guard = o.AddComponent<Guard>();
    guard.health = bar.AddComponent<Health>();
    guard.canFollow = true;
    guard.maxCrash = 5;
    // The link has two sides, the guard's pointer and the slot's isFull, and both are set by hand.
    // With a null slot the guard is left without one.
    if (slot != nullptr) {
      guard.guardPosPoint = slot;
      slot->isFull = true;
    }
    w.hub->listGuards.emplace_back(&guard);
    Park(o);
    return guard;
  }

  // The slot is not put into the hub's listGuardPos. That list therefore starts empty, and an
  // entry found there later was added by the code under test.
  GuardPos& AddSlot() {
    GameObject& o = w.scene().CreateObject("Slot");
    o.transform().SetPosition({3, 0, -200});
    return o.AddComponent<GuardPos>();
  }

  // Every call hands out a new place, x = 50, 100, 150 and so on at z = -100, so waiting bodies
  // overlap neither each other nor the triggers at x = 0.
  void Park(GameObject& o) { o.transform().SetPosition({50.0f * ++parked_, 0, -100}); }
  // The first step sees the body inside the trigger; the second, after parking, lets the contact
  // end, so a later Touch counts as a new entry. The body returns to a fresh parking place, not to
  // its earlier one.
  void Touch(GameObject& o, const Component& trigger) {
    o.transform().SetPosition(trigger.transform().position());
    w.Step();
    Park(o);
    w.Step();
  }

  HazardWorld w;

 private:
  int parked_ = 0;
};

TEST_F(TrackTriggersTest, BarrierMakesRunnersJumpAndIgnoresTheRest) {
  auto& barrier = AddTrigger<Barrier>(20);
  w.hub->gameIsRunning = false;  // barriers act whether or not the level runs
  Protestor& fast = w.AddProtestor(Type::FastRunner, {0, 0, -50});
  Protestor& stick = w.AddProtestor(Type::StickRunner, {0, 0, -60});
  Protestor& banner = w.AddProtestor(Type::BannerHolder, {0, 0, -70});
  // AddProtestor attaches no collider, so without these spheres the barrier would have nothing to
  // meet.
  for (Protestor* p : {&fast, &stick, &banner}) p->gameObject().AddComponent<SphereCollider>();
  w.Step();
  for (Protestor* p : {&fast, &stick, &banner}) Touch(p->gameObject(), barrier);
  Touch(w.president->gameObject(), barrier);

  const auto set = HazardWorld::SetParameters(fast);
  // Exactly one parameter must be set, and the assertion also stops the test before front() could
  // be called on an empty list.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_THAT(set.front(), ::testing::AnyOf("Jump_1", "Jump_2", "Jump_3"));
  EXPECT_THAT(HazardWorld::SetParameters(stick), ElementsAre("Jump"));
  EXPECT_THAT(HazardWorld::SetParameters(banner), IsEmpty());
  EXPECT_FALSE(w.president->isCrashed);
  EXPECT_EQ(w.president->crashCount, 0);
}

TEST_F(TrackTriggersTest, CrashWallDoesNothingWhileTheLevelIsNotRunning) {
  auto& wall = AddTrigger<Crashable>(20);
  GuardPos& slot = AddSlot();
  Guard& guard = AddGuard(&slot);
  w.Step();
  w.hub->gameIsRunning = false;
  Touch(w.president->gameObject(), wall);
  Touch(guard.gameObject(), wall);
  EXPECT_FALSE(w.president->isCrashed);
  EXPECT_EQ(w.president->crashCount, 0);
  EXPECT_FALSE(guard.isCrashed);
  EXPECT_TRUE(guard.canFollow);
  EXPECT_TRUE(slot.isFull);
  // The guard held its slot before the touch; an empty list shows that the slot was not handed
  // back.
  EXPECT_THAT(w.hub->listGuardPos, IsEmpty());
}

TEST_F(TrackTriggersTest, CrashWallWrecksThePresidentOnce) {
  auto& wall = AddTrigger<Crashable>(20);
  auto& second = AddTrigger<Crashable>(40);
  w.Step();
  // Starting from 1 tells the two outcomes apart: a plain hit would give 2, a wreck gives
  // maxCrash, 4.
  w.president->crashCount = 1;
  Touch(w.president->gameObject(), wall);
  // Reading the buzz here also takes it, so the zero expected further down speaks for the second
  // wall alone.
  EXPECT_GT(w.engine().haptics().TakeBuzz(), 0) << "a crash wall buzzes";
  EXPECT_TRUE(w.president->isCrashed);
  EXPECT_EQ(w.president->crashCount, 4) << "the count jumps to maxCrash";
  EXPECT_TRUE(w.hub->levelFailed);
  EXPECT_FALSE(w.hub->gameIsRunning);

  // With maxCrash raised to 9, a second wreck would show as 9 instead of the 4 left by the first.
  w.president->maxCrash = 9;
  Touch(w.president->gameObject(), second);
  EXPECT_EQ(w.president->crashCount, 4) << "a wrecked car is left alone";
  EXPECT_EQ(w.engine().haptics().TakeBuzz(), 0);
}

TEST_F(TrackTriggersTest, CrashWallStopsAGuardThatStaysListed) {
  auto& wall = AddTrigger<Crashable>(20);
  GuardPos& slot = AddSlot();
  Guard& guard = AddGuard(&slot);
  // A guard without a slot has nothing to give back, so wrecking it must not add a null entry to
  // listGuardPos.
  Guard& loose = AddGuard(nullptr);
  w.Step();
  Touch(guard.gameObject(), wall);
  Touch(loose.gameObject(), wall);

  EXPECT_THAT(w.hub->listGuardPos, ElementsAre(Ref<GuardPos>(&slot))) << "no empty entry either";
  EXPECT_FALSE(slot.isFull);
  EXPECT_EQ(guard.guardPosPoint, &slot) << "the guard keeps pointing at its old slot";
  for (const Guard* g : {&guard, &loose}) {
    EXPECT_FALSE(g->canFollow);
    EXPECT_TRUE(g->isCrashed);
    EXPECT_EQ(g->crashCount, g->maxCrash);
    // Being wrecked does not remove a guard from the hub's list, so code walking listGuards can
    // meet wrecked ones.
    EXPECT_NE(std::find(w.hub->listGuards.begin(), w.hub->listGuards.end(), g),
              w.hub->listGuards.end());
  }
  EXPECT_FALSE(w.president->isCrashed);
  EXPECT_FALSE(w.hub->levelFailed);

  // An already wrecked guard is left alone.
  guard.crashCount = 1;
  // A repeated wreck would put the count back to 5 and list the slot a second time; both are
  // checked.
  Touch(guard.gameObject(), wall);
  EXPECT_EQ(guard.crashCount, 1);
  EXPECT_EQ(w.hub->listGuardPos.size(), 1u);
}

TEST_F(TrackTriggersTest, MoneyGoesToTheFirstCarAndNeverToAProtestor) {
  auto& coin = AddTrigger<Money>(20);
  auto& shared = AddTrigger<Money>(40);
  auto& wreckCoin = AddTrigger<Money>(60);
  Guard& guard = AddGuard(nullptr);
  Guard& wreck = AddGuard(nullptr);
  wreck.isCrashed = true;
  Protestor& p = w.AddProtestor(Type::StickRunner, {0, 0, -50});
  p.gameObject().AddComponent<SphereCollider>();
  w.Step();
  // Reads the store anew on each call, so every check sees the current amount.
  const auto wallet = [&] { return w.engine().store().GetFloat("Money"); };

  Touch(p.gameObject(), coin);
  EXPECT_TRUE(coin.gameObject().activeSelf()) << "a protestor takes nothing";
  EXPECT_EQ(wallet(), 0.0f);

  Touch(w.president->gameObject(), coin);
  EXPECT_FALSE(coin.gameObject().activeSelf());
  Touch(w.president->gameObject(), coin);  // spent: nothing left to collect

  Touch(wreck.gameObject(), wreckCoin);
  EXPECT_FALSE(wreckCoin.gameObject().activeSelf()) << "a wrecked guard still collects";

  // Both cars reach the pickup in the same physics step: it still pays once.
  guard.transform().SetPosition(shared.transform().position());
  // Touch would bring the cars in one after the other, so both positions are set directly before a
  // single step.
  w.president->transform().SetPosition(shared.transform().position());
  w.Step();
  EXPECT_FALSE(shared.gameObject().activeSelf());

  // Three payments are due: the president's coin, the wrecked guard's and the shared one. The
  // protestor's touch and the second visit to the spent coin add nothing.
  EXPECT_EQ(wallet(), 3 * w.hub->increaseMoney);
}

// Two cars reach one protestor in the same physics step: the first one's knock-down switches the
// protestor's capsule off, and the second still takes its hit, since the step saw both.
TEST_F(TrackTriggersTest, TwoCarsReachingOneProtestorInOneStepBothTakeTheHit) {
  Guard& guard = AddGuard(nullptr);
  Protestor& p = w.AddProtestor(Type::StickRunner, {0, 0, 30});
  auto& capsule = p.gameObject().AddComponent<CapsuleCollider>();
  capsule.isTrigger = true;
  p.gameObject().AddComponent<Rigidbody>().isKinematic = true;
  // HazardWorld switches off the president's own frame step, so the moving flag is set by hand.
  w.president->isMoving = true;
  w.Step();
  guard.transform().SetPosition(p.transform().position());
  w.president->transform().SetPosition(p.transform().position());
  w.Step();
  EXPECT_FALSE(capsule.enabled()) << "knocked down";
  // If switching the capsule off cancelled the other contact of the same step, one of these two
  // counts would stay at 0.
  EXPECT_EQ(w.president->crashCount, 1);
  EXPECT_EQ(guard.crashCount, 1);
}

TEST_F(TrackTriggersTest, FinishLineIsWonByTheFirstCar) {
  auto& finish = AddTrigger<FinishTrigger>(20);
  Guard& guard = AddGuard(nullptr);
  Protestor& p = w.AddProtestor(Type::StickRunner, {0, 0, -50});
  p.gameObject().AddComponent<SphereCollider>();
  w.Step();
  Touch(p.gameObject(), finish);
  EXPECT_FALSE(w.hub->levelSuccess);
  // A guard is enough to win; the president is still parked when the level succeeds.
  Touch(guard.gameObject(), finish);
  EXPECT_TRUE(w.hub->levelSuccess);
  EXPECT_TRUE(w.hub->tapToContinue);
}

}  // namespace
}  // namespace motorcade
