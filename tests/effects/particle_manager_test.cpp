/*
 * Plays, stops and clones particle effects through a ParticleManager and checks placement,
 * looping, lifetime and what is logged. The fixture offers an inactive effect with a child for
 * Play and Stop, and an empty holder object as a parent for clones. EffectTemplate supplies the
 * templates that most CreateAndPlay tests clone. Time moves only when a test steps the world, so a
 * test can look at an effect between its last emission and its destruction. Ref handles are used
 * where an object may be destroyed during a test, because they then read empty.
 */
#include "effects/particle_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/particles/particle_effect.h"
#include "support/test_world.h"

namespace motorcade {
namespace {

using testing::TestWorld;

// At 20 particles a second this makes one particle per step, and a lifetime of 0.5 s lasts ten
// steps.
constexpr float kDt = 0.05f;

// An effect template: 1 s of emission at 20 particles a second, each living 0.5 s, placed one
// unit above its parent.
TemplateRef EffectTemplate(std::string name, ParticleStopAction stop) {
  // The lambda keeps its own copies of name and stop, since it runs whenever a clone is made,
  // after this function has returned.
  return std::make_shared<Template>(name, [name, stop](Scene& s, Transform* parent) -> GameObject& {
    GameObject& o = s.CreateObject(name, parent);
    // Not zero on purpose of the checks: clones are expected exactly at the position passed to
    // CreateAndPlay, so this placement must not be added to it.
    o.transform().SetLocalPosition({0, 1, 0});
    auto& e = o.AddComponent<ParticleEffect>();
    e.looping = false;
    e.duration = 1;
    e.emissionRate = 20;
    e.lifetime = 0.5f;
    e.stopAction = stop;
    return o;
  });
}

// Holds one world with its manager, the confetti effect and the holder. The pointers belong to the
// current world, and tests that loop over cases call SetUp again to replace them all.
class ParticleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.reset();
    // The instance is static and outlives the world, so it is emptied for the new scene's manager
    // to claim.
    ParticleManager::instance = nullptr;
    world = std::make_unique<TestWorld>([this](Scene& s) {
      manager = &s.CreateObject("Particles").AddComponent<ParticleManager>();
      // Inactive until played, like the confetti of a level, with an effect on a child object.
      GameObject& confetti = s.CreateObject("Confetti");
      effect = &confetti.AddComponent<ParticleEffect>();
      effect->looping = false;
      effect->duration = 1;
      effect->emissionRate = 20;
      effect->lifetime = 0.5f;
      childEffect = &s.CreateObject("Sparks", &confetti.transform()).AddComponent<ParticleEffect>();
      // Done last, once both effects are in place, so the whole tree is inactive and Play has to
      // activate it.
      confetti.SetActive(false);
      holder = &s.CreateObject("Car");
    });
    world->Step({}, kDt);
  }
  void TearDown() override {
    world.reset();
    ParticleManager::instance = nullptr;
  }

  // Skips objects already marked for destruction, which can still be in the scene's list until a
  // later step. A tree that was built and taken down within one call therefore counts as 0.
  [[nodiscard]] int CountNamed(const std::string& name) const {
    int n = 0;
    for (const auto& o : world->scene().objects()) n += o->name() == name && !o->destroyPending();
    return n;
  }

  std::unique_ptr<TestWorld> world;
  ParticleManager* manager = nullptr;
  ParticleEffect* effect = nullptr;
  ParticleEffect* childEffect = nullptr;
  GameObject* holder = nullptr;
};

TEST_F(ParticleManagerTest, FirstManagerClaimsTheInstance) {
  EXPECT_EQ(ParticleManager::instance.get(), manager);
  world->scene().CreateObject("More").AddComponent<ParticleManager>();
  EXPECT_EQ(ParticleManager::instance.get(), manager);
  world->scene().Destroy(manager->gameObject());
  world->Step({}, kDt);
  // The second manager is still alive at this point but does not take over the free instance; the
  // next one created claims it.
  auto& third = world->scene().CreateObject("Next").AddComponent<ParticleManager>();
  EXPECT_EQ(ParticleManager::instance.get(), &third);
}

TEST_F(ParticleManagerTest, PlayActivatesAndLoopsWithChildren) {
  manager->Play(nullptr, true);  // no effect: nothing happens
  manager->Play(effect, true);
  EXPECT_TRUE(effect->gameObject().activeSelf());
  EXPECT_TRUE(effect->looping);
  EXPECT_EQ(effect->stopAction, ParticleStopAction::Destroy);
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_TRUE(childEffect->IsPlaying());
  // Three times the authored duration, so an effect that was not switched to looping would have
  // ended and been destroyed by now.
  world->StepSeconds(3, kDt);  // well past its authored 1 s duration
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_FALSE(effect->destroyPending());
}

TEST_F(ParticleManagerTest, PlayAtAPositionPlacesTheEffect) {
  manager->Play(effect, false, {4, 0, 2});
  EXPECT_EQ(effect->transform().position(), (Vec3{4, 0, 2}));
  EXPECT_TRUE(effect->IsPlaying());
}

TEST_F(ParticleManagerTest, PlayOnceIsDestroyedAfterItsLastParticle) {
  Ref<GameObject> confetti(effect->gameObject());
  manager->Play(effect, false);
  // The child keeps its default settings, so it is stopped to keep it from holding up the end of
  // the parent effect.
  childEffect->Stop(false);  // only the timed effect decides here
  bool sawStoppedWithParticles = false;
  // One second of emission plus 0.5 s of lifetime takes about 30 steps; the limit of 60 only ends
  // the loop if the object is never destroyed.
  for (int frame = 0; frame < 60 && confetti; ++frame) {
    world->Step({}, kDt);
    // The handle is tested first because effect is a component of that object and must not be read
    // once it is gone.
    if (confetti && !effect->IsPlaying() && !effect->particles().empty()) {
      sawStoppedWithParticles = true;
    }
  }
  EXPECT_TRUE(sawStoppedWithParticles) << "destroyed before its particles had died";
  EXPECT_FALSE(confetti) << "never destroyed";
}

TEST_F(ParticleManagerTest, StopKeepsOrDestroysTheObjectOnceItsParticlesHaveDied) {
  // Play sets the stop action to Destroy, so the false case also shows that Stop overrides it and
  // keeps the object.
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    SetUp();
    Ref<GameObject> confetti(effect->gameObject());
    manager->Play(effect, true);
    world->StepSeconds(0.5f, kDt);
    manager->Stop(effect, destroy);
    manager->Stop(nullptr, destroy);  // no effect: nothing happens
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FALSE(childEffect->IsPlaying());
    world->Step({}, kDt);
    ASSERT_TRUE(confetti) << "particles already out live their lifetime first";
    EXPECT_FALSE(effect->particles().empty());
    // Three times the particle lifetime, so the particles still out at the stop have died by the
    // end.
    world->StepSeconds(1.5f, kDt);
    EXPECT_EQ(static_cast<bool>(confetti), !destroy);
  }
}

TEST_F(ParticleManagerTest, CreateAndPlayClonesUnderItsParentAndMovesWithIt) {
  holder->transform().SetPosition({10, 0, 0});
  const TemplateRef smoke = EffectTemplate("Smoke", ParticleStopAction::Destroy);
  // The position is in world space: with the holder at (10, 0, 0), the clone sits at (0, 2, 1)
  // relative to it. Moving the holder to (20, 0, 5) then carries the clone to (20, 2, 6).
  Ref<GameObject> clone = manager->CreateAndPlay(smoke, holder, {10, 2, 1}, true);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->transform().parent(), &holder->transform());
  EXPECT_EQ(clone->transform().position(), (Vec3{10, 2, 1}));
  auto* cloneEffect = clone->GetComponent<ParticleEffect>();
  EXPECT_TRUE(cloneEffect->IsPlaying());
  EXPECT_TRUE(cloneEffect->looping);
  EXPECT_EQ(cloneEffect->stopAction, ParticleStopAction::Destroy);  // the template's own

  holder->transform().SetPosition({20, 0, 5});
  EXPECT_EQ(clone->transform().position(), (Vec3{20, 2, 6}));

  Ref<GameObject> atRoot = manager->CreateAndPlay(EffectTemplate("Dust", ParticleStopAction::None),
                                                  nullptr, {1, 1, 1}, false);
  ASSERT_TRUE(atRoot);
  EXPECT_EQ(atRoot->transform().parent(), nullptr);
  // The immediate form leaves the template's stop action alone, whereas the delayed form sets
  // Destroy.
  EXPECT_EQ(atRoot->GetComponent<ParticleEffect>()->stopAction, ParticleStopAction::None);

  const std::size_t objects = world->scene().objects().size();
  EXPECT_FALSE(manager->CreateAndPlay(nullptr, holder, {}, true));
  EXPECT_EQ(world->scene().objects().size(), objects);
}

// The handle of a clone that has played and destroyed itself reads empty, also once the next
// clone has been made (perhaps where the first one lay in memory).
TEST_F(ParticleManagerTest, CreateAndPlayHandleOfASpentCloneReadsEmpty) {
  const TemplateRef burst = EffectTemplate("Burst", ParticleStopAction::Destroy);
  Ref<GameObject> first = manager->CreateAndPlay(burst, nullptr, {}, false);
  ASSERT_TRUE(first);
  // Longer than the 1 s of emission plus 0.5 s of lifetime, so the clone has destroyed itself.
  world->StepSeconds(2, kDt);
  EXPECT_FALSE(first);
  // With a single element in the list the draw can only give this template.
  Ref<GameObject> second = manager->CreateAndPlayRandom({burst}, nullptr, {}, false);
  ASSERT_TRUE(second);
  EXPECT_FALSE(first);
  // The spent handle gives null, so this holds even if the second clone reuses the first one's
  // memory.
  EXPECT_NE(first.get(), second.get());
}

// A template whose root has no particle effect: nothing is created, none is returned, and a
// warning names the template. Content templates tell so before any clone is built; a tree
// built by code is taken down again before anything plays or starts.
TEST_F(ParticleManagerTest, CreateAndPlayOfATemplateWithoutAnEffectCreatesNothing) {
  int built = 0;
  const auto bare = [&built](Scene& s, Transform* parent) -> GameObject& {
    ++built;
    return s.CreateObject("Bare", parent);
  };
  const auto known =
      std::make_shared<Template>("bare.json", bare, [](std::type_index) { return false; });
  const auto unknown = std::make_shared<Template>("Bare", bare);
  // The first template carries a function that answers whether its root has a given component
  // type, here always no, so it can be refused unbuilt. The second has none, so its tree must be
  // built to find out.
  for (const TemplateRef& tmpl : {TemplateRef(known), TemplateRef(unknown)}) {
    SCOPED_TRACE(tmpl->name());
    EXPECT_FALSE(manager->CreateAndPlay(tmpl, holder, {}, true));
    EXPECT_FALSE(manager->CreateAndPlayRandom({tmpl}, nullptr, {}, false));
    EXPECT_EQ(CountNamed("Bare"), 0);
    const LogEntry& last = world->engine().log().entries().back();
    EXPECT_EQ(last.level, LogLevel::Warning);
    EXPECT_EQ(last.text, "Particle template \"" + tmpl->name() +
                             "\" has no particle effect on its root: nothing played");
  }
  // Two calls for each template: none builds the first, and both build the second.
  EXPECT_EQ(built, 2);  // only the tree built by code, once per call
  world->Step({}, kDt);
  EXPECT_EQ(world->scene().Find("Bare"), nullptr);
}

TEST_F(ParticleManagerTest, CreateAndPlayRandomDrawsEveryElementAndWarnsOnAMissingOne) {
  const std::vector<TemplateRef> list = {EffectTemplate("Blood0", ParticleStopAction::Destroy),
                                         EffectTemplate("Blood1", ParticleStopAction::Destroy),
                                         nullptr};
  DebugLog& log = world->engine().log();
  std::map<int, int> draws;
  constexpr int kCalls = 600;
  // No step runs inside this loop, so every clone made is still there when they are counted at the
  // end.
  for (int i = 0; i < kCalls; ++i) {
    Ref<GameObject> clone = manager->CreateAndPlayRandom(list, holder, {0, 0.8f, 0}, false);
    if (!clone) {
      ++draws[2];
    } else {
      ++draws[clone->name() == "Blood0" ? 0 : 1];
      EXPECT_EQ(clone->transform().parent(), &holder->transform());
    }
  }
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    // Each element is expected 200 times, give or take 50. The standard deviation is about 11.5,
    // so a fair draw leaves that range very rarely.
    EXPECT_NEAR(draws[index], kCalls / 3, kCalls / 12);
  }
  int warnings = 0;
  for (const LogEntry& e : log.entries()) {
    warnings +=
        e.level == LogLevel::Warning && e.text == "Particle list element is null. Element: 2";
  }
  EXPECT_EQ(warnings, draws[2]);
  // The missing-element warnings are the only entries, so drawing a real template logs nothing.
  EXPECT_EQ(log.entries().size(), static_cast<std::size_t>(draws[2]));
  EXPECT_EQ(CountNamed("Blood0") + CountNamed("Blood1"), draws[0] + draws[1]);
}

TEST_F(ParticleManagerTest, CreateAndPlayRandomOnAnEmptyListWarnsAndCreatesNothing) {
  const std::size_t objects = world->scene().objects().size();
  EXPECT_FALSE(manager->CreateAndPlayRandom({}, holder, {}, false));
  EXPECT_EQ(world->scene().objects().size(), objects);
  ASSERT_FALSE(world->engine().log().entries().empty());
  EXPECT_EQ(world->engine().log().entries().back().level, LogLevel::Warning);
}

TEST_F(ParticleManagerTest, DelayedCreateAndPlayWaitsThenClonesWithStopActionDestroy) {
  struct Case {
    const char* name;
    bool withParent;
  };
  for (const Case c : {Case{"under its parent", true}, Case{"no parent: at the root", false}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The template says None, so the Destroy found on the clone below must come from the delayed
    // call.
    const TemplateRef smoke = EffectTemplate("Smoke", ParticleStopAction::None);
    const double start = world->engine().time().time();
    manager->StartSequence(manager->CreateAndPlay(
        smoke, c.withParent ? Ref<GameObject>(holder) : Ref<GameObject>(), {3, 0, 0}, false, 0.5f));
    // A missing template with the same delay, so its turn comes during the steps below and must
    // pass without creating anything.
    manager->StartSequence(manager->CreateAndPlay(nullptr, holder, {}, false, 0.5f));
    while (CountNamed("Smoke") == 0 && world->engine().time().time() < start + 2) {
      world->Step({}, kDt);
    }
    // The clone may not appear before the delay has passed, apart from rounding, and has to appear
    // less than one step after it.
    EXPECT_GE(world->engine().time().time(), start + 0.5 - 1e-6);
    EXPECT_LT(world->engine().time().time(), start + 0.5 + kDt);
    GameObject* clone = world->scene().Find("Smoke");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->transform().parent(), c.withParent ? &holder->transform() : nullptr);
    EXPECT_EQ(clone->transform().position(), (Vec3{3, 0, 0}));
    EXPECT_EQ(clone->GetComponent<ParticleEffect>()->stopAction, ParticleStopAction::Destroy);
    // Shorter than the 1.5 s the clone needs to emit and die out, so it is still there to be
    // counted despite its Destroy action.
    world->StepSeconds(1, kDt);
    EXPECT_EQ(CountNamed("Smoke"), 1) << "the missing template created nothing";
  }
}

}  // namespace
}  // namespace motorcade
