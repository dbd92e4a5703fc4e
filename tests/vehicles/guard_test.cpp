#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "hazards/protestor.h"
#include "hud/achievement_manager.h"
#include "support/test_world.h"
#include "vehicles/convoy_scene.h"
#include "vehicles/guard_manager.h"

namespace motorcade {
namespace {

using testing::AddFloatingBody;
using testing::AddGuard;
using testing::AddHub;
using testing::AddPresident;
using testing::ContactOf;
using testing::SilentCollider;
using testing::TestWorld;

// A hub and a president at the origin with its slots; `extra` adds the test's own objects.
struct GuardLevel {
  GameManager* gm = nullptr;
  President* president = nullptr;
};

std::function<void(Scene&)> GuardLevelBuilder(GuardLevel& level, std::vector<Vec3> slots,
                                              std::function<void(Scene&)> extra = {}) {
  return [&level, slots = std::move(slots), extra = std::move(extra)](Scene& s) {
    level.gm = &AddHub(s);
    level.president = &AddPresident(s, {0, 0, 0}, 3, slots);
    if (extra) extra(s);
  };
}

GuardPos* Slot(TestWorld& world, int i) {
  return world.scene().Find("Slot" + std::to_string(i))->GetComponent<GuardPos>();
}

TEST(FindEmptyPos, ClaimsTheNearestFreeSlotWithTiesToTheFirstListed) {
  GuardLevel level;
  Guard* guard = nullptr;
  TestWorld world(GuardLevelBuilder(level, {{-2, 0, 0}, {2, 0, 0}, {0, 0, 5}}, [&](Scene& s) {
    guard = &AddGuard(s, "Guard", {0, 0, 0}, true);
  }));
  world.Step();
  EXPECT_EQ(guard->guardPosPoint.get(), Slot(world, 0));
  EXPECT_TRUE(Slot(world, 0)->isFull);
  ASSERT_EQ(level.gm->listGuardPos.size(), 2u);
  EXPECT_EQ(level.gm->listGuardPos[0].get(), Slot(world, 1));

  // A guard that holds a slot does not search again.
  guard->transform().SetPosition({2, 0, 0});
  guard->FindEmptyPos();
  EXPECT_EQ(guard->guardPosPoint.get(), Slot(world, 0));
}

TEST(FindEmptyPos, SkipsClaimedSlotsAndNeverReachesNineThousandNineHundredNinetyNineUnits) {
  GuardLevel level;
  Guard* guard = nullptr;
  TestWorld world(
      GuardLevelBuilder(level, {{0, 0, 1}, {0, 0, 9999}, {0, 0, 9998.5f}}, [&](Scene& s) {
        guard = &AddGuard(s, "G", {0, 0, 0}, false);
      }));
  world.Step();
  GameManager& gm = *level.gm;
  // A parked guard never claims.
  guard->FindEmptyPos();
  EXPECT_FALSE(guard->guardPosPoint);

  guard->canFollow = true;
  Slot(world, 0)->isFull = true;  // listed, but held by someone
  Slot(world, 2)->isFull = true;
  guard->FindEmptyPos();
  EXPECT_FALSE(guard->guardPosPoint);  // only the slot 9999 away is free
  EXPECT_EQ(gm.listGuardPos.size(), 3u);

  Slot(world, 2)->isFull = false;
  guard->FindEmptyPos();
  EXPECT_EQ(guard->guardPosPoint.get(), Slot(world, 2));

  // A slot listed twice loses only its first entry when claimed.
  Guard& other = AddGuard(world.scene(), "Other", {0, 0, 0}, true);
  Slot(world, 0)->isFull = false;
  gm.listGuardPos.emplace_back(Slot(world, 0));
  other.FindEmptyPos();
  EXPECT_EQ(other.guardPosPoint.get(), Slot(world, 0));
  ASSERT_EQ(gm.listGuardPos.size(), 2u);
  EXPECT_EQ(gm.listGuardPos[1].get(), Slot(world, 0));
  Guard& third = AddGuard(world.scene(), "Third", {0, 0, 0}, true);
  third.FindEmptyPos();  // skips the full entry; the other is 9999 away
  EXPECT_FALSE(third.guardPosPoint);
  EXPECT_EQ(gm.listGuardPos.size(), 2u);
}

TEST(FindPositionsForGuards, EarlierGuardsOfTheListClaimFirst) {
  GuardLevel level;
  Guard* far = nullptr;
  Guard* near = nullptr;
  TestWorld world(GuardLevelBuilder(level, {{0, 0, 10}}, [&](Scene& s) {
    far = &AddGuard(s, "Far", {0, 0, -10}, false);
    near = &AddGuard(s, "Near", {0, 0, 9}, false);
  }));
  world.Step();
  far->canFollow = near->canFollow = true;
  GuardManager::FindPositionsForGuards();
  EXPECT_EQ(far->guardPosPoint.get(), Slot(world, 0));
  EXPECT_FALSE(near->guardPosPoint);
}

TEST(GuardFollowing, BlendsTowardsTheSlotByFrameTimeTimesSpeedNowAndTurnsAtHundredDegreesASecond) {
  GuardLevel level;
  Guard* guard = nullptr;
  TestWorld world(GuardLevelBuilder(level, {{10, 0, 0}}, [&](Scene& s) {
    guard = &AddGuard(s, "Guard", {0, 0, 0}, true);
  }));
  world.Step({}, 0.1f);  // claims the slot; with speedNow 0 it only turns towards it
  ASSERT_TRUE(guard->guardPosPoint);
  EXPECT_EQ(guard->transform().position(), Vec3::Zero());
  EXPECT_NEAR(guard->transform().eulerAngles().y, 10, 1e-3);  // towards +x, 100 deg/s

  guard->speedNow = 3;
  world.Step({}, 0.1f);
  EXPECT_NEAR(guard->transform().position().x, 3, 1e-5);
  EXPECT_NEAR(guard->transform().eulerAngles().y, 20, 1e-3);

  // No following while the level is stopped or the president is wrecked.
  level.gm->gameIsRunning = false;
  world.Step({}, 0.1f);
  level.gm->gameIsRunning = true;
  level.president->isCrashed = true;
  world.Step({}, 0.1f);
  EXPECT_NEAR(guard->transform().position().x, 3, 1e-5);
  level.president->isCrashed = false;

  // A blend factor above 1 lands on the slot: arrival resets the hits and sets the chase rate.
  guard->speedNow = 50;
  guard->crashCount = 2;
  world.Step({}, 0.1f);
  EXPECT_NEAR(guard->transform().position().x, 10, 1e-5);
  EXPECT_TRUE(guard->isInGuardPos);
  EXPECT_EQ(guard->crashCount, 0);
  EXPECT_EQ(guard->speedNow, level.gm->convoySpeed);

  // Standing on the slot, with no direction to look along, it keeps its heading.
  const float yaw = guard->transform().eulerAngles().y;
  world.Step({}, 0.1f);
  EXPECT_NEAR(guard->transform().eulerAngles().y, yaw, 1e-3);
}

struct ContactLevel {
  GuardLevel level;
  Guard* guard = nullptr;
  Guard* other = nullptr;
  Collider* protestor = nullptr;
  Protestor* runner = nullptr;
  Collider* otherGuard = nullptr;
  Collider* wall = nullptr;
};

class GuardContact : public testing::LevelTest {
 protected:
  void SetUp() override {
    Build(GuardLevelBuilder(c.level, {{-2, 0, 0}}, [this](Scene& s) {
      c.guard = &AddGuard(s, "Guard", {-2, 0, -1}, true);
      c.other = &AddGuard(s, "Other", {5, 0, -5}, true);
    }));
    Scene& s = world().scene();
    c.protestor = &ContactOf(s, "Protestor");
    c.runner = &c.protestor->gameObject().AddComponent<Protestor>();
    c.otherGuard = &ContactOf(s, "Guard", "PassingGuard");
    c.wall = &ContactOf(s, "Untagged", "Lamp");
    world().Step();
    c.guard->maxCrash = 3;
  }
  void Hit(Collider& by) { EngineHooks::TriggerBegin(*c.guard, by); }
  ContactLevel c;
};

TEST_F(GuardContact, AGuardContactCountsOnlyRightAfterAHit) {
  Hit(*c.otherGuard);
  EXPECT_EQ(c.guard->crashCount, 0);
  Hit(*c.protestor);
  EXPECT_EQ(c.guard->crashCount, 1);
  Hit(*c.otherGuard);  // the guard was just hit: the push counts
  EXPECT_EQ(c.guard->crashCount, 2);
  Hit(*c.wall);  // any other contact ends the streak
  Hit(*c.otherGuard);
  EXPECT_EQ(c.guard->crashCount, 2);
  EXPECT_FALSE(c.guard->isMoving);
}

TEST_F(GuardContact, AHitThatDoesNotWreckHalvesTheSpeedAndKnocksTheProtestorDown) {
  const int damage = AchievementManager::totalDamageCount;
  c.guard->speedNow = 10;
  Hit(*c.protestor);
  EXPECT_NEAR(c.guard->speedNow, 5.1f, 1e-5);  // halved, then the first recovery step
  EXPECT_EQ(world().engine().haptics().TakeBuzz(), 0) << "a guard's hit is not felt, its wreck is";
  world().Step();
  EXPECT_NEAR(c.guard->speedNow, 5.2f, 1e-5);
  EXPECT_FALSE(c.runner->canFollow);
  EXPECT_EQ(AchievementManager::totalDamageCount, damage + 1);
  EXPECT_NEAR(testing::BarSlider(*c.guard).value(), 2.0f / 3, 1e-6);

  // With the president wrecked the protestor is left standing.
  c.runner->canFollow = true;
  c.level.president->isCrashed = true;
  Hit(*c.protestor);
  EXPECT_TRUE(c.runner->canFollow);
}

TEST_F(GuardContact, TheWreckingHitHandsTheSlotBackAndLeavesTheProtestorStanding) {
  const int lost = AchievementManager::lostGuardsCount;
  GameManager& gm = *c.level.gm;
  GuardPos* slot = c.guard->guardPosPoint.get();
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(gm.listGuardPos.empty());
  c.guard->crashCount = 2;
  c.runner->canFollow = true;
  Hit(*c.protestor);

  EXPECT_GT(world().engine().haptics().TakeBuzz(), 0);
  EXPECT_TRUE(c.guard->isCrashed);
  EXPECT_FALSE(c.guard->canFollow);
  EXPECT_TRUE(c.runner->canFollow);
  EXPECT_FALSE(c.guard->guardPosPoint);
  EXPECT_FALSE(slot->isFull);
  ASSERT_EQ(gm.listGuardPos.size(), 1u);
  EXPECT_EQ(gm.listGuardPos[0].get(), slot);
  EXPECT_EQ(std::count(gm.listGuards.begin(), gm.listGuards.end(), c.guard), 0);
  EXPECT_EQ(AchievementManager::lostGuardsCount, lost + 1);
  EXPECT_FALSE(c.guard->health->gameObject().activeSelf());

  // The spin-out has made its first turn, and the next guard to search claims the slot.
  EXPECT_NEAR(c.guard->transform().eulerAngles().y, 2, 1e-3);
  c.other->FindEmptyPos();
  EXPECT_EQ(c.other->guardPosPoint.get(), slot);

  // Later hits still count and slow it, but neither wreck it again nor knock anybody down.
  c.guard->speedNow = 8;
  Hit(*c.protestor);
  EXPECT_EQ(c.guard->crashCount, 4);
  EXPECT_NEAR(c.guard->speedNow, gm.convoySpeed * 0.5f + 0.1f, 1e-5);
  EXPECT_TRUE(c.runner->canFollow);
  EXPECT_EQ(AchievementManager::lostGuardsCount, lost + 1);
}

TEST(GuardStart, EachGuardTakesGuardMaxCrashOrOneMoreHits) {
  GuardLevel level;
  std::vector<Guard*> guards;
  TestWorld world(GuardLevelBuilder(level, {}, [&](Scene& s) {
    for (int i = 0; i < 40; ++i) guards.push_back(&AddGuard(s, "G", {0, 0, 0}, true));
  }));
  world.Step();
  int base = 0;
  for (Guard* g : guards) {
    ASSERT_TRUE(g->maxCrash == 5 || g->maxCrash == 6) << g->maxCrash;
    base += g->maxCrash == 5;
  }
  EXPECT_GT(base, 0);
  EXPECT_LT(base, 40);
}

// A recruitment area at (10, 0, 20) holding a parked guard one unit to its right.
struct AreaLevel {
  GuardLevel level;
  GuardArea* area = nullptr;
  Guard* parked = nullptr;
  Guard* convoy = nullptr;
  Collider* areaGuardContact = nullptr;
  Collider* convoyContact = nullptr;
  Collider* presidentContact = nullptr;
};

class Recruitment : public testing::LevelTest {
 protected:
  void SetUp() override {
    Build(GuardLevelBuilder(a.level, {{-2, 0, 0}, {2, 0, 0}}, [this](Scene& s) {
      a.convoy = &AddGuard(s, "Convoy", {-2, 0, -1}, true);
      GameObject& area = s.CreateObject("Area");
      area.transform().SetPosition({10, 0, 20});
      area.transform().SetEulerAngles({0, 90, 0});
      a.area = &area.AddComponent<GuardArea>();
      a.parked = &AddGuard(s, "Parked", {0, 0, 0}, false, &area.transform());
      a.parked->transform().SetLocalPosition({0, 0, 1});
      AddFloatingBody(a.parked->gameObject());
    }));
    a.convoyContact = &SilentCollider(a.convoy->gameObject());
    a.areaGuardContact = &SilentCollider(a.parked->gameObject());
    a.presidentContact = &SilentCollider(a.level.president->gameObject());
    world().Step();
  }
  void Enter(Collider& x) { EngineHooks::TriggerBegin(*a.area, x); }
  // How often the new-guard toast has shown (each showing writes its line to the log).
  int NewGuardToasts() {
    int n = 0;
    for (const LogEntry& e : world().engine().log().entries())
      n += e.text == "Tebrikler yeni guard";
    return n;
  }
  AreaLevel a;
};

TEST_F(Recruitment, ThePresidentPassingRecruitsTheParkedGuardHalfASecondLater) {
  const Vec3 parkedAt = a.parked->transform().position();
  Enter(*a.areaGuardContact);  // its own guard does not count
  EXPECT_TRUE(a.area->isGuardHere);
  Enter(*a.presidentContact);
  EXPECT_FALSE(a.area->isGuardHere);
  world().StepSeconds(0.45f);
  EXPECT_FALSE(a.parked->canFollow);

  world().StepSeconds(0.1f);
  Guard& g = *a.parked;
  EXPECT_TRUE(g.canFollow);
  EXPECT_EQ(g.transform().parent(), nullptr);
  EXPECT_EQ(g.guardPosPoint.get(), Slot(world(), 1));  // the free slot left
  EXPECT_TRUE(g.animSpotLight->IsPlaying());
  auto& body = *g.GetComponent<Rigidbody>();
  EXPECT_EQ(static_cast<int>(body.constraints), 84);
  EXPECT_FLOAT_EQ(body.drag, 10);
  // It left the area where it stood and chases the slot at convoy speed from there.
  EXPECT_NEAR(parkedAt.x, 11, 1e-5);
  const Vec3 slotAt = Slot(world(), 1)->transform().position();
  EXPECT_LT(Distance(g.transform().position(), slotAt), Distance(parkedAt, slotAt));
  EXPECT_EQ(g.speedNow, a.level.gm->convoySpeed);
  EXPECT_EQ(NewGuardToasts(), 1);
}

TEST_F(Recruitment, AConvoyGuardThenThePresidentWithinHalfASecondRecruitTwice) {
  Enter(*a.convoyContact);
  EXPECT_FALSE(a.area->isGuardHere);
  Enter(*a.convoyContact);  // the area has let its guard go: no second start from a guard
  world().StepSeconds(0.2f);
  Enter(*a.presidentContact);  // not gated on the area: a second run follows
  world().StepSeconds(0.35f);
  ASSERT_TRUE(a.parked->canFollow);
  a.parked->speedNow = 1;
  a.parked->StopPoliceLight();
  world().StepSeconds(0.2f);
  EXPECT_EQ(a.parked->speedNow, a.level.gm->convoySpeed);
  EXPECT_TRUE(a.parked->animSpotLight->IsPlaying());
  EXPECT_EQ(NewGuardToasts(), 2);

  // Once it follows, neither contact starts anything more.
  a.parked->speedNow = 1;
  Enter(*a.presidentContact);
  world().StepSeconds(0.6f);
  EXPECT_LT(a.parked->speedNow, a.level.gm->convoySpeed);
  EXPECT_EQ(NewGuardToasts(), 2);
}

TEST(RecruitmentArea, WithoutAGuardDoesNothing) {
  GuardLevel level;
  GuardArea* area = nullptr;
  TestWorld world(GuardLevelBuilder(
      level, {}, [&](Scene& s) { area = &s.CreateObject("Area").AddComponent<GuardArea>(); }));
  world.Step();
  Collider& president = ContactOf(world.scene(), "President", "Car");
  EngineHooks::TriggerBegin(*area, president);
  EXPECT_TRUE(area->isGuardHere);
}

TEST(GuardWaitForIt, LetsTheGuardFollowAfterItsWait) {
  GuardLevel level;
  Guard* guard = nullptr;
  TestWorld world(GuardLevelBuilder(level, {}, [&](Scene& s) {
    guard = &AddGuard(s, "G", {0, 0, 0}, false);
  }));
  world.Step();
  guard->StartSequence(guard->WaitForIt(1));
  world.StepSeconds(0.9f);
  EXPECT_FALSE(guard->canFollow);
  world.StepSeconds(0.2f);
  EXPECT_TRUE(guard->canFollow);
}

TEST(HealthBarWidths, GuardsTakeTheHubsWidthAndThePresidentItsOwnAtHeightTwenty) {
  GuardLevel level;
  Guard* guard = nullptr;
  TestWorld world(GuardLevelBuilder(level, {}, [&](Scene& s) {
    guard = &AddGuard(s, "G", {0, 0, 0}, true);
  }));
  level.gm->guardHeathBarWidth = 80;
  GuardManager::SetBarWidths();
  EXPECT_EQ(guard->health->GetComponent<RectTransform>()->size, (Vec2{80, 20}));
  level.president->healthBarWidth = 140;
  level.president->SetHealthBarWidth();
  EXPECT_EQ(level.president->health->GetComponent<RectTransform>()->size, (Vec2{140, 20}));
}

TEST(GetNumFromString, ReadsTheDigitsInOrderAndSaturatesPast32Bits) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"", -1},
      {"LR", -1},
      {"R03", 3},
      {"L12", 12},
      {"A1B2", 12},
      {"L-5", 5},
      {"0", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"slot 99999999999999", INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuardManager::GetNumFromString(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace motorcade
