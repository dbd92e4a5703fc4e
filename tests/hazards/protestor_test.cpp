/*
 * Steps protestors frame by frame in a HazardWorld and checks how they react to the president by
 * running, attacking, jumping or falling. The first frame after AddProtestor draws a protestor's
 * tuning; later frames weigh its distance to the president against its field of view and attack
 * reach and write the outcome to animator parameters. The tests steer this through the president's
 * isMoving and isCrashed and the hub's levelFailed and levelSuccess, set before the step under
 * test. The president's own frame step is disabled, so its flags and position stay as a test
 * leaves them.
 */
#include "hazards/protestor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/component_registry.h"
#include "game_components.h"
#include "hazards/hazard_world.h"

namespace motorcade {
namespace {

using ::testing::ElementsAre;
using testing::HazardWorld;
using ::testing::IsEmpty;
using testing::kFrame;
using Type = Protestor::ProtestorType;

TEST(ProtestorStart, DrawsItsTuningAndFindsItsRig) {
  HazardWorld w;
  // The hub's values must be in place before the first frame, because that is when a protestor
  // draws from them.
  w.hub->protestorFielOfView = 10;
  w.hub->protestorSpeed = 5;
  std::set<int> attackTypes;
  for (const Type type : {Type::FastRunner, Type::BannerHolder, Type::StickRunner}) {
    for (int i = 0; i < 10; ++i) {
      Protestor& p = w.AddProtestor(type, {0, 0, 50});
      GameObject& limb = w.scene().CreateObject("Arm", &p.transform());
      limb.AddComponent<Rigidbody>();
      limb.AddComponent<SphereCollider>();
      // The arm and the capsule are added before the step, so the start finds the rig complete
      // when it gathers bodies and colliders from the protestor and its children.
      p.gameObject().AddComponent<CapsuleCollider>();
      w.Step();
      EXPECT_GE(p.fieldOfView, 3.0f + 0.0f);  // authored 3, plus [10 - 10, 10 + 10]
      EXPECT_LE(p.fieldOfView, 3.0f + 20.0f);
      EXPECT_GE(p.speedNow, 5.0f);
      EXPECT_LE(p.speedNow, 7.0f);
      EXPECT_EQ(p.canFollow, type != Type::BannerHolder);
      EXPECT_EQ(p.animator.get(), p.GetComponent<Animator>());
      EXPECT_EQ(p.ragdollBodies.size(), 1u);
      EXPECT_EQ(p.ragdollColliders.size(), 2u) << "its own capsule and the arm's sphere";
      attackTypes.insert(p.attackType);
    }
  }
  // One protestor shows a single attack kind, so the set is gathered over all thirty; both kinds
  // have to turn up and no third one may.
  EXPECT_EQ(attackTypes, (std::set<int>{1, 2}));
}

// The names are looked up as strings, the way authored scenes refer to them, so renaming a field
// or a type in the registration fails here even though the C++ code still compiles.
TEST(ProtestorStart, ScenesSetItsFieldsAndTheTriggersByName) {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  const ComponentType* type = registry.Find("Protestor");
  ASSERT_NE(type, nullptr);
  for (const char* field :
       {"protestorType", "speedNow", "fieldOfView", "animIsRunning", "canFollow", "isAttacking",
        "isFollowing", "animator", "ragdollBodies", "ragdollColliders", "attackType"}) {
    EXPECT_NE(type->FindField(field), nullptr) << field;
  }
  for (const char* name : {"AnimationTriggerManager", "Barrier", "Crashable", "Money",
                           "FinishTrigger", "SecurityGuard"}) {
    EXPECT_NE(registry.Find(name), nullptr) << name;
  }
}

class ProtestorTest : public ::testing::Test {
 protected:
  // A protestor that has had its first frame, with a known field of view, and a moving convoy.
  Protestor& Ready(Type type, Vec3 position, float fieldOfView = 20) {
    Protestor& p = w.AddProtestor(type, position);
    // The step comes before the assignment because the start draws a field of view of its own,
    // which would replace or alter a value set earlier. The convoy flag is left to the test: if
    // isMoving is already true, the protestor may react in this very frame, still with its drawn
    // field of view.
    w.Step();
    p.fieldOfView = fieldOfView;
    return p;
  }
  bool Param(const Protestor& p, const char* name) { return p.animator->GetBool(name); }

  HazardWorld w;
};

TEST_F(ProtestorTest, ReactsAtExactlyItsFieldOfViewAndNotBeyond) {
  Protestor& near = Ready(Type::StickRunner, {0, 0, 6}, 6);
  Protestor& far = Ready(Type::StickRunner, {0, 0, -6.001f}, 6);
  // Set after both protestors are ready, so neither has moved and the distances are still 6 and
  // 6.001 in the frame being checked. The limit itself counts as in view.
  w.president->isMoving = true;
  w.Step();
  EXPECT_TRUE(Param(near, "Run"));
  EXPECT_TRUE(near.animIsRunning);
  EXPECT_TRUE(near.isFollowing);
  EXPECT_FALSE(Param(far, "Run"));
  EXPECT_FALSE(far.animIsRunning);
  EXPECT_EQ(far.transform().position(), (Vec3{0, 0, -6.001f}));
}

TEST_F(ProtestorTest, WaitsUntilTheConvoyMoves) {
  // At distance 1 a fast runner is well within attack reach, so the standing convoy is what holds
  // it back for the 30 frames.
  Protestor& p = Ready(Type::FastRunner, {0, 0, 1});
  w.StepFrames(30);
  EXPECT_THAT(HazardWorld::SetParameters(p), IsEmpty());
  EXPECT_FALSE(p.animIsRunning);
  EXPECT_EQ(p.transform().position(), (Vec3{0, 0, 1}));
  w.president->isMoving = true;
  w.Step();
  EXPECT_TRUE(p.isAttacking);
}

TEST_F(ProtestorTest, FastRunnerAttacksFromFartherThanAStickRunner) {
  // Both stand 1.5 from the president at the origin. That is within the fast runner's reach but
  // not the stick runner's, which has to come as near as 1.2.
  Protestor& fast = Ready(Type::FastRunner, {0, 0, 1.5f});
  Protestor& stick = Ready(Type::StickRunner, {1.5f, 0, 0});
  w.president->isMoving = true;
  w.Step();

  const std::string attack = "Attack_" + std::to_string(fast.attackType);
  EXPECT_THAT(HazardWorld::SetParameters(fast), ElementsAre(attack)) << "Run cleared on attack";
  EXPECT_TRUE(fast.isAttacking);
  EXPECT_EQ(fast.transform().position(), (Vec3{0, 0, 1.5f})) << "an attacker stands";
  EXPECT_NEAR(fast.transform().forward().z, -1.0f, 1e-5f) << "and faces the president";

  EXPECT_THAT(HazardWorld::SetParameters(stick), ElementsAre("Run"));
  EXPECT_FALSE(stick.isAttacking);
  EXPECT_NEAR(stick.transform().position().x, 1.5f - kFrame * stick.speedNow, 1e-5f)
      << "runs at speedNow units per second";

  w.StepFrames(30);
  EXPECT_THAT(HazardWorld::SetParameters(stick), ElementsAre("Attack"));
  // It stops in the first frame that brings it to 1.2 or nearer, so it overshoots by less than one
  // frame's run. With a run of 0.1 per frame it would end between 1.1 and 1.2.
  EXPECT_LE(stick.transform().position().x, 1.2f);
  EXPECT_GT(stick.transform().position().x, 1.2f - kFrame * stick.speedNow);
}

TEST_F(ProtestorTest, AttackParameterIsFixedWhileTheJumpIsDrawnAnew) {
  Protestor& p = Ready(Type::FastRunner, {0, 0, 1.5f});
  const std::string attack = "Attack_" + std::to_string(p.attackType);
  const std::string other = p.attackType == 1 ? "Attack_2" : "Attack_1";
  w.president->isMoving = true;
  for (int round = 0; round < 3; ++round) {
    // The chase at the end of a round moves the protestor, so each round puts both back to 1.5
    // apart.
    w.president->transform().SetPosition({0, 0, 0});
    p.transform().SetPosition({0, 0, 1.5f});
    w.Step();
    EXPECT_TRUE(Param(p, attack.c_str()));
    // The distance becomes 1.5 + 5 = 6.5, beyond the attack reach but inside the field of view of
    // 20, so the protestor goes from attacking to running.
    w.president->transform().SetPosition({0, 0, -5});  // out of reach, still in view
    w.Step();
    EXPECT_FALSE(Param(p, attack.c_str())) << "StopAttack clears it";
    EXPECT_TRUE(Param(p, "Run"));
    EXPECT_FALSE(Param(p, other.c_str()));
  }

  std::set<std::string> jumps;
  for (int i = 0; i < 30; ++i) {
    // Jump() sets a parameter and clears none, so the numbered ones from the last draw are reset
    // here. Otherwise they would add up and the count of one below would fail.
    for (const char* j : {"Jump_1", "Jump_2", "Jump_3"}) p.animator->SetBool(j, false);
    p.Jump();
    std::vector<std::string> set;
    for (const char* j : {"Jump", "Jump_1", "Jump_2", "Jump_3"}) {
      if (Param(p, j)) set.emplace_back(j);
    }
    ASSERT_EQ(set.size(), 1u);
    jumps.insert(set.front());
  }
  EXPECT_EQ(jumps, (std::set<std::string>{"Jump_1", "Jump_2", "Jump_3"}));

  // The convoy is already moving, so this one is placed far off to keep Run unset and leave Jump
  // as the sole parameter. A stick runner uses the plain Jump, not one of the three numbered ones.
  Protestor& stick = Ready(Type::StickRunner, {0, 0, 30});
  stick.Jump();
  EXPECT_THAT(HazardWorld::SetParameters(stick), ElementsAre("Jump"));
}

TEST_F(ProtestorTest, BannerHolderNeverRunsAttacksOrJumps) {
  // One stands within attack distance and one further off but in view, so neither attacking nor
  // running is ruled out by distance. The direct Jump() and Attack() calls below must have no
  // effect either.
  Protestor& banner = Ready(Type::BannerHolder, {0, 0, 1});
  Protestor& far = Ready(Type::BannerHolder, {0, 0, 5});
  w.president->isMoving = true;
  w.StepFrames(10);
  banner.Jump();
  banner.Attack();
  w.StepFrames(10);
  for (const Protestor* p : {&banner, &far}) {
    EXPECT_THAT(HazardWorld::SetParameters(*p), IsEmpty());
    EXPECT_FALSE(p->animIsRunning);
  }
  EXPECT_EQ(far.transform().position(), (Vec3{0, 0, 5}));
}

TEST_F(ProtestorTest, KeepsComingAtAWreckedPresidentOrAFailedLevel) {
  struct Case {
    const char* what;
    bool crashed, moving, failed, reacts;
  } cases[] = {
      {"standing convoy", false, false, false, false},
      {"moving convoy", false, true, false, true},
      {"wrecked president, standing", true, false, false, true},
      {"failed level, standing president", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Protestor& runner = Ready(Type::StickRunner, {0, 0, 8});
    Protestor& attacker = Ready(Type::FastRunner, {0, 0, -1});
    w.president->isCrashed = c.crashed;
    w.president->isMoving = c.moving;
    w.hub->levelFailed = c.failed;
    w.Step();
    EXPECT_EQ(runner.animator->GetBool("Run"), c.reacts);
    // The two protestors show a reaction differently: the runner must have left z = 8, while the
    // attacker stands still and shows it through isAttacking.
    EXPECT_EQ(runner.transform().position().z < 8, c.reacts);
    EXPECT_EQ(attacker.isAttacking, c.reacts);
    w.scene().Destroy(runner.gameObject());
    w.scene().Destroy(attacker.gameObject());
    // Destroyed objects go at the end of a frame, so this step clears the pair away before the
    // next case adds its own.
    w.Step();
  }
}

TEST_F(ProtestorTest, StopRunningOnAWinLeavesTheAttackAsItWas) {
  Protestor& attacker = Ready(Type::FastRunner, {0, 0, 1.5f});
  Protestor& runner = Ready(Type::StickRunner, {0, 0, 10});
  w.president->isMoving = true;
  w.Step();
  const std::string attack = "Attack_" + std::to_string(attacker.attackType);
  ASSERT_TRUE(Param(attacker, attack.c_str()));
  ASSERT_TRUE(Param(runner, "Run"));

  // What the hub does to its listed protestors when the level is won.
  w.hub->levelSuccess = true;
  // StopRunning() clears canFollow and the Run parameter but touches neither isAttacking nor the
  // attack parameter, so a protestor caught in an attack goes on showing it.
  attacker.StopRunning();
  runner.StopRunning();
  const Vec3 stoppedAt = runner.transform().position();
  w.StepFrames(10);
  EXPECT_FALSE(attacker.canFollow);
  EXPECT_THAT(HazardWorld::SetParameters(attacker), ElementsAre(attack));
  EXPECT_TRUE(attacker.isAttacking);
  EXPECT_THAT(HazardWorld::SetParameters(runner), IsEmpty());
  EXPECT_EQ(runner.transform().position(), stoppedAt);

  // The won level alone already holds back a protestor that could still follow.
  Protestor& late = Ready(Type::StickRunner, {0, 0, -3});
  w.StepFrames(5);
  EXPECT_FALSE(Param(late, "Run"));
}

// A trigger volume that keeps every collider that entered it.
class Sensor : public Component {
 public:
  // Holds one entry per contact begun, so a collider that leaves and comes back is listed twice.
  // The pointers are not owned.
  std::vector<Collider*> entered;

 protected:
  void OnTriggerBegin(Collider& other) override { entered.push_back(&other); }
};

TEST_F(ProtestorTest, KnockedDownProtestorFallsAndLeavesTheContacts) {
  // The authored rig: a capsule and a kinematic body on the protestor, limbs that hang
  // kinematic with their colliders off until the knock-down.
  Protestor& p = w.AddProtestor(Type::StickRunner, {0, 0, 8});
  auto& capsule = p.gameObject().AddComponent<CapsuleCollider>();
  p.gameObject().AddComponent<Rigidbody>().isKinematic = true;
  std::vector<Rigidbody*> limbs;
  for (const char* name : {"Arm", "Leg"}) {
    GameObject& limb = w.scene().CreateObject(name, &p.transform());
    limb.transform().SetLocalPosition({0, 1, 0});
    auto& body = limb.AddComponent<Rigidbody>();
    body.isKinematic = true;
    limb.AddComponent<SphereCollider>().SetEnabled(false);
    limbs.push_back(&body);
  }
  GameObject& sensorObject = w.scene().CreateObject("Sensor");
  auto& box = sensorObject.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {6, 6, 6};
  auto& sensor = sensorObject.AddComponent<Sensor>();
  const auto ownContacts = [&] {
    // Counts the capsule alone, because the knock-down switches the limbs' spheres on and these
    // may enter the box as well.
    return std::count(sensor.entered.begin(), sensor.entered.end(), &capsule);
  };

  sensorObject.transform().SetPosition({0, 0, 8});
  w.Step();
  ASSERT_EQ(ownContacts(), 1) << "the rig meets triggers before the knock-down";
  // Moving the sensor away ends the contact. Without this, its return at the end could not begin a
  // new one, and a count still at 1 would prove nothing.
  sensorObject.transform().SetPosition({0, 0, 100});
  w.Step();

  // What a car does when it knocks a protestor down.
  p.ToggleRagdoll(true);
  p.canFollow = false;
  // Three children are the two limbs plus the effect, which is added last.
  ASSERT_EQ(p.transform().childCount(), 3) << "a hit effect plays on the protestor";
  const GameObject& blood = p.transform().children().back()->gameObject();
  EXPECT_EQ(blood.name(), "Blood");
  EXPECT_EQ(blood.transform().position(), (Vec3{0, 0.8f, 8}));
  // The world's template creates the effect looping, so a false here shows that the knock-down
  // switched it off.
  EXPECT_FALSE(blood.GetComponent<ParticleEffect>()->looping);
  w.Step();
  EXPECT_FALSE(p.GetComponent<Animator>()->enabled());
  EXPECT_FALSE(capsule.enabled());
  EXPECT_EQ(p.GetComponent<Rigidbody>(), nullptr) << "its own body is removed";
  for (Rigidbody* limb : limbs) EXPECT_FALSE(limb->isKinematic);
  for (auto* c : p.GetComponentsInChildren<SphereCollider>()) EXPECT_TRUE(c->enabled());

  const float limbHeight = limbs[0]->transform().position().y;
  // The convoy is set moving so that a parked president is not the reason the protestor stays put.
  w.president->isMoving = true;
  w.StepFrames(30);
  EXPECT_LT(limbs[0]->transform().position().y, limbHeight - 0.5f) << "limbs fall as a ragdoll";
  EXPECT_FALSE(p.animator->GetBool("Run")) << "never reacts again";
  EXPECT_FALSE(p.animIsRunning);
  EXPECT_EQ(p.transform().position().z, 8.0f) << "does not run at the president";

  sensorObject.transform().SetPosition({0, 0, 8});
  w.Step();
  EXPECT_EQ(ownContacts(), 1) << "its own capsule takes no part in contacts any more";
}

TEST_F(ProtestorTest, NegativeFieldOfViewNeverReacts) {
  w.hub->protestorFielOfView = -20;  // offsets in [-30, -10] on the authored 3
  // The sum lies between -27 and -7. The protestor stands right on the president, and even a
  // distance of 0 is greater than that, so nothing can bring the president into view.
  Protestor& p = w.AddProtestor(Type::FastRunner, {0, 0, 0});
  w.president->isMoving = true;
  w.StepFrames(20);
  EXPECT_LT(p.fieldOfView, 0.0f);
  EXPECT_THAT(HazardWorld::SetParameters(p), IsEmpty());
  EXPECT_FALSE(p.animIsRunning);
}

TEST_F(ProtestorTest, ExitingAJumpStateClearsEveryJumpParameter) {
  Protestor& p = w.AddProtestor(Type::FastRunner, {0, 0, 50});
  p.SetEnabled(false);  // only the state machine and its hook run
  auto& hook = p.gameObject().AddComponent<AnimationTriggerManager>();
  Animator& a = *p.GetComponent<Animator>();
  a.states = {{"Idle", 1.0f, true, {}}, {"Jump", 0.25f, false, {Ref<Component>(&hook)}}};
  // Jump_2 leads into the jump, and the way back has no condition but waits for the state to play
  // out. A Jump_2 still set on leaving would send the machine straight into the jump again.
  a.transitions = {{"Idle", "Jump", {{"Jump_2", true}}, false}, {"Jump", "Idle", {}, true}};
  w.Step();
  a.SetBool("Run", true);
  a.SetBool("Attack_1", true);
  // Sets more than the transition needs, to show that leaving the state clears all four jump
  // parameters and not just the one that caused it, while Run and Attack_1 survive.
  for (const char* j : {"Jump", "Jump_1", "Jump_2", "Jump_3"}) a.SetBool(j, true);
  w.Step();
  ASSERT_TRUE(a.IsInState("Jump"));
  EXPECT_TRUE(a.GetBool("Jump_3")) << "entering the state clears nothing";
  w.StepFrames(20);
  ASSERT_TRUE(a.IsInState("Idle"));
  EXPECT_THAT(HazardWorld::SetParameters(a), ElementsAre("Run", "Attack_1"));
}

// The protestor sets its run and attack parameters every frame through the animator's handles:
// the named ones still, when the list is reordered, its attack kind or its animator changes, and
// one the animator lacks is still reported by name.
TEST_F(ProtestorTest, SetsTheNamedParametersWhateverChangesAfterItsStart) {
  Protestor& p = Ready(Type::FastRunner, {0, 0, 1.5f});
  w.president->isMoving = true;
  const auto attack = [&p] { return "Attack_" + std::to_string(p.attackType); };
  w.Step();
  ASSERT_THAT(HazardWorld::SetParameters(p), ElementsAre(attack()));

  Animator& own = *p.animator;
  // Reversing the eight entries moves Attack_1 from index 2 to 5 and puts Jump_1 at index 2, so a
  // handle kept from before would set the wrong parameter.
  std::reverse(own.parameters.begin(), own.parameters.end());
  // With all values cleared, whatever is true after the step was written by that step.
  for (auto& parameter : own.parameters) parameter.value = false;
  // The list was edited directly, so the animator has to be told that its parameters have changed
  // places.
  own.StructureChanged();
  w.Step();
  EXPECT_THAT(HazardWorld::SetParameters(p), ElementsAre(attack())) << "list reordered";

  // attack() builds the name from the current attackType, so the old parameter must be cleared
  // before the kind is switched; afterwards the call would name the new one.
  own.SetBool(attack(), false);
  p.attackType = p.attackType == 1 ? 2 : 1;
  w.Step();
  EXPECT_THAT(HazardWorld::SetParameters(p), ElementsAre(attack())) << "other attack kind";

  GameObject& rig = w.scene().CreateObject("Rig");
  Animator& other = rig.AddComponent<Animator>();
  for (const auto& name : testing::kProtestorParameters) other.parameters.push_back({name, false});
  p.animator = &other;
  w.Step();
  EXPECT_THAT(HazardWorld::SetParameters(other), ElementsAre(attack())) << "other animator";

  // No StructureChanged() follows this time: the protestor's next write must notice the emptied
  // list without it.
  other.parameters.clear();
  w.Step();
  const std::string missing = "Animator on 'Rig' has no parameter named '" + attack() + "'";
  EXPECT_GE(w.engine().log().Count(missing), 1u) << "a missing parameter is reported";
  // Setting an unknown parameter reports it but does not add it to the list.
  EXPECT_TRUE(other.parameters.empty());
}

// Destroying the protestor's animator, or pointing the reference at another one (even one made
// where the old one was), is seen at once; the sanitizer build catches an animator used after it
// was freed.
TEST_F(ProtestorTest, LetsGoOfItsAnimatorOnceItIsDestroyed) {
  // Starting 5 away keeps the protestor running through the few frames of this test. Within 1.2 it
  // would attack, which clears Run and fails the last check.
  Protestor& p = Ready(Type::StickRunner, {0, 0, 5});
  w.president->isMoving = true;
  w.Step();
  Animator& own = *p.animator;
  ASSERT_EQ(&own.gameObject(), &p.gameObject());
  w.scene().Destroy(own);
  w.Step();  // deleted at the end of this frame
  const Vec3 before = p.transform().position();
  // This is the first frame in which the protestor runs with its animator already deleted.
  w.Step();
  EXPECT_FALSE(p.animator);
  EXPECT_NE(p.transform().position(), before) << "it keeps running without an animator";

  Animator& fresh = p.gameObject().AddComponent<Animator>();
  for (const auto& name : testing::kProtestorParameters) fresh.parameters.push_back({name, false});
  p.animator = &fresh;
  w.Step();
  EXPECT_TRUE(fresh.GetBool("Run"));
}

}  // namespace
}  // namespace motorcade
