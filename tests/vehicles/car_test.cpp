#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/click_event.h"
#include "engine/ui/fake_field_reader.h"
#include "session/game_session.h"
#include "support/test_world.h"
#include "vehicles/convoy_scene.h"
#include "vehicles/wheel.h"

namespace motorcade {
namespace {

using testing::AddGuard;
using testing::AddHub;
using testing::BarFill;
using testing::BarSlider;
using testing::TestWorld;

// A hub and one intact car (a guard outside the convoy, so nothing else moves it).
struct CarLevel {
  // Both pointers are filled while the world is being built and refer to objects of its scene, so
  // they are usable only as long as that world exists.
  GameManager* gm = nullptr;
  Guard* car = nullptr;
};

// The build function keeps a reference to `level`, so the caller declares it before the world. The
// world is returned as a temporary and constructed directly in the caller's variable, without a
// move.
TestWorld MakeCarLevel(CarLevel& level) {
  return TestWorld([&level](Scene& s) {
    level.gm = &AddHub(s);
    level.car = &AddGuard(s, "Car", {0, 0, 0}, false);
  });
}

TEST(SetHealth, ShowsTheHitsLeftFromGreenToRedAndHoldsTheSlidersLowerLimit) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  Car& car = *level.car;
  struct Case {
    int crashCount, maxCrash;
    float value;
  };
  // The expected value is 1 - crashCount / maxCrash: 2 of 5 leaves 0.6, drawn with red 0.4 and
  // green 0.6. For 7 of 5 the formula gives -0.4, which must show as 0, and the colour must follow
  // the limited value too.
  const Case cases[] = {{0, 5, 1}, {2, 5, 0.6f}, {5, 5, 0}, {7, 5, 0}, {1, 3, 2.0f / 3}};
  for (const Case& c : cases) {
    car.crashCount = c.crashCount;
    car.maxCrash = c.maxCrash;
    car.SetHealth();
    const float v = BarSlider(car).value();
    EXPECT_NEAR(v, c.value, 1e-6) << c.crashCount << " of " << c.maxCrash;
    const Color fill = BarFill(car).color;
    EXPECT_NEAR(fill.r, 1 - c.value, 1e-6);
    EXPECT_NEAR(fill.g, c.value, 1e-6);
    EXPECT_EQ(fill.b, 0);
    EXPECT_EQ(fill.a, 1);
  }
}

TEST(SetHealth, ACarWithoutAHitLimitShowsAnEmptyBar) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  // With a limit of zero there is no ratio to show. The bar must be empty and red even though no
  // hit was counted.
  level.car->maxCrash = 0;
  level.car->crashCount = 0;
  level.car->SetHealth();
  EXPECT_EQ(BarSlider(*level.car).value(), 0);
  EXPECT_EQ(BarFill(*level.car).color, (Color{1, 0, 0, 1}));
}

TEST(SpeedUp, ClimbsBackToTheConvoySpeedByATenthPerFrame) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  world.Step();
  level.gm->convoySpeed = 10;
  Car& car = *level.car;
  car.speedNow = 5;
  car.StartSequence(car.SpeedUp());
  EXPECT_FLOAT_EQ(car.speedNow, 5.1f);  // the first step runs at once
  int frames = 0;
  // The frame cap ends the loop if the speed never reaches its goal, so the test fails instead of
  // hanging.
  while (car.speedNow < 10 && frames < 100) {
    world.Step();
    ++frames;
  }
  // From 5.1 to 10 takes 49 steps of 0.1; repeated float addition can leave the sum just short and
  // cost one more, hence the tolerance.
  EXPECT_NEAR(frames, 50, 1);
  EXPECT_LT(car.speedNow, 10.1f);
  // The last step may pass 10 by less than a tenth, so the later checks compare with the speed
  // reached, not with 10 itself.
  const float settled = car.speedNow;
  world.StepFrames(5);
  EXPECT_EQ(car.speedNow, settled);

  // Already at speed: ends at once without a change.
  car.StartSequence(car.SpeedUp());
  EXPECT_EQ(car.speedNow, settled);
}

TEST(SpeedUp, RunningSequencesStackTheirSteps) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  world.Step();
  level.gm->convoySpeed = 10;
  Car& car = *level.car;
  car.speedNow = 0;
  for (int i = 0; i < 3; ++i) car.StartSequence(car.SpeedUp());
  // Starting a sequence does not replace a running one. Three first steps make 0.3, and the next
  // frame adds 0.1 from each, making 0.6.
  EXPECT_NEAR(car.speedNow, 0.3f, 1e-5);
  world.Step();
  EXPECT_NEAR(car.speedNow, 0.6f, 1e-5);
}

TEST(CrashedProtestor, SpinsTwoDegreesPerFrameUntilTheDrawnYawThenWrecks) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  world.Step();
  Car& car = *level.car;
  car.maxCrash = 4;
  car.crashCount = 1;
  car.transform().SetEulerAngles({0, 10, 0});
  car.PlayPoliceLight();
  car.StartSequence(car.CrashedProtestor());
  // The first turn happens at the start: 10 + 2 degrees.
  EXPECT_NEAR(car.transform().eulerAngles().y, 12, 1e-3);
  float last = 12;
  int frames = 0;
  while (!car.isCrashed && frames < 100) {
    // Longer frames do not turn it faster.
    world.Step({}, 0.1f);
    ++frames;
    const float yaw = car.transform().eulerAngles().y;
    // The frame that wrecks the car only notices that the bound was reached and does not turn it,
    // so the difference is checked only before that.
    if (!car.isCrashed) {
      EXPECT_NEAR(yaw - last, 2, 1e-3);
    }
    last = yaw;
  }
  ASSERT_TRUE(car.isCrashed);
  // The bound is drawn from 20 to 59: the car stops at the first yaw at or above it.
  EXPECT_GE(last, 20);
  // From 10 degrees the yaw passes through even values, so the highest bound, 59, stops it at 60;
  // 61 leaves room for rounding.
  EXPECT_LT(last, 61);
  // Wrecking raises the count from 1 straight to the limit, hides the bar and stops the light that
  // was started above.
  EXPECT_EQ(car.crashCount, 4);
  EXPECT_FALSE(car.health->gameObject().activeSelf());
  EXPECT_FALSE(car.animSpotLight->IsPlaying());
}

// Every bound the draw can give, from a car pointing straight ahead: the car stops on the first
// 2-degree step at or above the bound, also where the bound is on the 2-degree grid and the yaw
// read back after the turns comes out a hair below it.
TEST(CrashedProtestor, StopsOnTheFirstStepAtOrAboveEveryBound) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  world.Step();
  Car& car = *level.car;
  Random& random = world.engine().random();
  std::map<int, uint32_t> seedOfBound;
  // Looks for one seed per bound by taking the first draw of a fresh generator. Range excludes its
  // upper end, so the bounds are 20 to 59, forty in all; try_emplace keeps the first seed found
  // for each.
  for (uint32_t seed = 1; seedOfBound.size() < 40 && seed < 10000; ++seed) {
    Random draw(seed);
    seedOfBound.try_emplace(draw.Range(20, 60), seed);
  }
  ASSERT_EQ(seedOfBound.size(), 40u);
  for (const auto& [bound, seed] : seedOfBound) {
    SCOPED_TRACE("bound " + std::to_string(bound));
    // The same car serves all forty rounds. Its flag ends the loop below, so it must be cleared
    // along with the yaw.
    car.isCrashed = false;
    car.transform().SetEulerAngles({0, 0, 0});
    // Seeding directly before the start makes the sequence's draw the first one from this seed,
    // which is what ties the seed to its bound.
    random.Seed(seed);
    car.StartSequence(car.CrashedProtestor());
    int turns = 1;
    for (; !car.isCrashed && turns < 40; ++turns) world.Step();
    ASSERT_TRUE(car.isCrashed);
    // Half the bound, rounded up: 21 gives 11 turns and a yaw of 22. One turn happens at the start
    // and ten in the following frames; the eleventh frame wrecks the car, so the frames counted
    // equal the turns.
    const int expected = (bound + 1) / 2;
    EXPECT_EQ(turns - 1, expected);
    EXPECT_NEAR(car.transform().eulerAngles().y, 2.0f * static_cast<float>(expected), 1e-3f);
  }
}

TEST(CrashedProtestor, ACarAlreadyPastTheBoundIsWreckedWithoutTurning) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  Car& car = *level.car;
  // The yaw counts as 350, not -10, and so lies above the highest bound of 59. The bound is tested
  // before the first turn, so the wreck happens inside StartSequence without a world step.
  car.transform().SetEulerAngles({0, 350, 0});
  car.StartSequence(car.CrashedProtestor());
  EXPECT_TRUE(car.isCrashed);
  EXPECT_NEAR(car.transform().eulerAngles().y, 350, 1e-3);
}

TEST(HealthBar, HideForeverOutlastsShowAndTheFadeClearsTheAlphaAfterTwoSeconds) {
  CarLevel level;
  TestWorld world = MakeCarLevel(level);
  world.Step();
  Health& bar = *level.car->health;
  bar.ShowHealthBar();
  EXPECT_GE(bar.fill->color.a, 1);
  bar.StartSequence(bar.HideHealthBar());
  // The two waits, 1.9 and then 0.2 seconds, enclose the two-second mark: still opaque before it,
  // cleared after it.
  world.StepSeconds(1.9f);
  EXPECT_GE(bar.background->color.a, 1);
  world.StepSeconds(0.2f);
  EXPECT_EQ(bar.background->color.a, 0);
  EXPECT_EQ(bar.fill->color.a, 0);

  bar.HideForever();
  // Showing again still restores the alpha, but the object stays inactive, and that is what keeps
  // the bar hidden.
  bar.ShowHealthBar();
  EXPECT_GE(bar.fill->color.a, 1);
  EXPECT_FALSE(bar.gameObject().activeInHierarchy());
}

TEST(Wheel, SpinsOncePerFrameAtWheelSpeedTimesConvoySpeedAndRestartsAfterAStop) {
  Wheel* wheel = nullptr;
  GameManager* gm = nullptr;
  TestWorld world([&](Scene& s) {
    gm = &AddHub(s);
    wheel = &s.CreateObject("Wheel").AddComponent<Wheel>();
  });
  world.Step();
  const auto spin = [&] { return wheel->transform().localRotation().EulerAngles().x; };
  wheel->SpinTheWheel();
  // A second running spin would have turned the wheel to 30 degrees instead of 15.
  wheel->SpinTheWheel();  // a second call starts nothing
  EXPECT_NEAR(spin(), 15, 1e-3);
  // A half-second frame adds the same 15 degrees as a short one.
  world.Step({}, 0.5f);
  EXPECT_NEAR(spin(), 30, 1e-3);

  wheel->StopTheWheels();
  world.Step();
  EXPECT_NEAR(spin(), 30, 1e-3);
  // The restarted spin uses the new speed: 6 degrees at speed 4 is 1.5 per unit, the same factor
  // that gave 15 degrees at speed 10.
  gm->convoySpeed = 4;
  wheel->SpinTheWheel();
  EXPECT_NEAR(spin(), 36, 1e-3);
}

// Deactivating the wheel's object ends its spin, but the wheel keeps the spin's handle: until
// StopTheWheels clears it, SpinTheWheel on the wheel active again does nothing.
TEST(Wheel, ASpinEndedByDeactivationIsNotRestartedUntilAStop) {
  Wheel* wheel = nullptr;
  TestWorld world([&](Scene& s) {
    AddHub(s);
    wheel = &s.CreateObject("Wheel").AddComponent<Wheel>();
  });
  world.Step();
  const auto spin = [&] { return wheel->transform().localRotation().EulerAngles().x; };
  wheel->SpinTheWheel();
  wheel->gameObject().SetActive(false);
  wheel->gameObject().SetActive(true);
  world.StepFrames(3);
  EXPECT_NEAR(spin(), 15, 1e-3) << "the deactivation ended the spin";
  wheel->SpinTheWheel();
  world.StepFrames(3);
  EXPECT_NEAR(spin(), 15, 1e-3) << "SpinTheWheel started a spin while the wheel held a handle";
  wheel->StopTheWheels();
  wheel->SpinTheWheel();
  EXPECT_NEAR(spin(), 30, 1e-3);
}

// A scene binds RotateWheel with its rotation written as Euler angles; it sets the wheel's
// rotation relative to its parent. Anything but three angles is refused with the kind expected.
TEST(Wheel, RotateWheelIsBindableWithARotationArgument) {
  EnsureComponentsRegistered();
  Wheel* wheel = nullptr;
  TestWorld world([&](Scene& s) {
    GameObject& car = s.CreateObject("Car");
    // The turned parent tells local from world rotation: setting the world rotation would lose
    // these 90 degrees.
    car.transform().SetEulerAngles({0, 90, 0});
    wheel = &s.CreateObject("Wheel", &car.transform()).AddComponent<Wheel>();
  });
  testing::FakeFieldReader reader(world.scene());
  // Builds the binding as a scene file would state it. A refused argument throws out of Read,
  // which the loop at the end relies on.
  const auto read = [&reader](nlohmann::json argument) {
    BoundAction action;
    FieldCodec<BoundAction>::Read({{"target", "Wheel"},
                                   {"component", "Wheel"},
                                   {"operation", "RotateWheel"},
                                   {"argument", std::move(argument)}},
                                  action, reader);
    return action;
  };
  const BoundAction rotate = read({30, 0, 0});
  rotate.Invoke();
  const Vec3 local = wheel->transform().localRotation().EulerAngles();
  EXPECT_NEAR(local.x, 30, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  EXPECT_NEAR(wheel->transform().eulerAngles().y, 90, 1e-3);  // the parent's turn stays
  const nlohmann::json written = FieldCodec<BoundAction>::Write(rotate)["argument"];
  ASSERT_EQ(written.size(), 3u);
  EXPECT_NEAR(written[0].get<float>(), 30, 1e-3);
  // One value of the wrong kind and one array of the wrong length; both must be refused with the
  // same description of what was expected.
  for (const nlohmann::json& bad : {nlohmann::json(30), nlohmann::json{1, 2}}) {
    SCOPED_TRACE(bad.dump());
    try {
      read(bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("a rotation (Euler angles [x, y, z] in degrees)"),
                std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace motorcade
