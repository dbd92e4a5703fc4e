// The president driving into a crash wall, in a live level: the hub, the HUD with its failure
// menu, the analytics reporter and the particle manager all run their own steps.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/sdk_manager.h"
#include "effects/particle_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_effect.h"
#include "engine/physics/collider.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "hazards/track_triggers.h"
#include "hud/ui_manager.h"
#include "support/test_world.h"
#include "vehicles/health.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

using testing::TestWorld;

// The car as the level's end report finds it.
struct CarAtReport {
  std::string result;
  bool levelFailed, gameIsRunning, isCrashed;
  int32_t crashCount;
  float bar;
  int smokeClouds;
};

int SmokeClouds(const President& car) {
  int clouds = 0;
  for (const Transform* child : car.transform().children()) {
    if (child->gameObject().GetComponent<ParticleEffect>() != nullptr) ++clouds;
  }
  return clouds;
}

// Looks at the hub and the president at the moment the level's end is reported.
class ReportWitness final : public AnalyticsSdk {
 public:
  void ReportEvent(const std::string& name, const SdkParams& params) override {
    if (name != "level_finish") return;
    const GameManager& hub = *GameManager::instance;
    const President& car = *hub.president;
    seen.push_back({std::get<std::string>(*params.Find("Finish_Type")), hub.levelFailed,
                    hub.gameIsRunning, car.isCrashed, car.crashCount,
                    car.health->GetComponent<Slider>()->value(), SmokeClouds(car)});
  }
  void Flush() override {}

  std::vector<CarAtReport> seen;
};

TEST(CrashWall, ThePresidentFailsTheLevelFirstThenIsWreckedAndSmokesAndASecondWallDoesNothing) {
  President* car = nullptr;
  Crashable* wall = nullptr;
  Crashable* second = nullptr;
  GameObject* menu = nullptr;
  TestWorld world([&](Scene& s) {
    s.CreateObject("Input").AddComponent<InputManager>();  // the convoy stays parked
    GameObject& hub = s.CreateObject("Hub");
    hub.AddComponent<GameManager>().sdkManager = s.CreateObject("Sdk").AddComponent<SdkManager>();
    GameObject& hud = s.CreateObject("HUD");
    menu = &s.CreateObject("MenuFailed", &hud.transform());
    menu->SetActive(false);
    menu->AddComponent<ClipPlayer>().clips.push_back({"LevelFailed", 0.5f, false, {}});
    hud.AddComponent<UIManager>().menuFailed = menu;

    auto& particles = s.CreateObject("Particles").AddComponent<ParticleManager>();
    particles.crashSmoke =
        std::make_shared<Template>("Smoke", [](Scene& scene, Transform* parent) -> GameObject& {
          GameObject& smoke = scene.CreateObject("Smoke", parent);
          smoke.AddComponent<ParticleEffect>().looping = false;
          return smoke;
        });

    GameObject& president = s.CreateObject("President");
    president.SetTag("President");
    president.transform().SetPosition({0, 0, -50});
    president.transform().SetEulerAngles({0, 90, 0});  // facing +x
    president.AddComponent<BoxCollider>();
    GameObject& bar = s.CreateObject("HealthBar", &president.transform());
    bar.AddComponent<Slider>();
    bar.AddComponent<Health>();
    s.CreateObject("Background", &bar.transform()).AddComponent<Image>();
    s.CreateObject("Fill", &bar.transform()).AddComponent<Image>();
    car = &president.AddComponent<President>();
    car->maxCrash = 4;

    for (Crashable** w : {&wall, &second}) {
      GameObject& o = s.CreateObject("CrashWall");
      o.transform().SetPosition({0, 0, w == &wall ? 20.0f : 40.0f});
      o.AddComponent<BoxCollider>().isTrigger = true;
      *w = &o.AddComponent<Crashable>();
    }
  });
  auto witness = std::make_unique<ReportWitness>();
  ReportWitness& reports = *witness;
  world.engine().SetAnalytics(std::move(witness));
  world.Step();
  car->crashCount = 1;  // one hit taken on the way
  car->SetHealth();
  const auto drive = [&](const Crashable& into) {
    car->transform().SetPosition(into.transform().position());
    world.Step();
  };

  drive(*wall);
  // The loss was reported while the car still showed its one hit: the level failed first.
  ASSERT_EQ(reports.seen.size(), 1u);
  const CarAtReport& atReport = reports.seen[0];
  EXPECT_EQ(atReport.result, "lose");
  EXPECT_TRUE(atReport.levelFailed);
  EXPECT_FALSE(atReport.gameIsRunning);
  EXPECT_FALSE(atReport.isCrashed);
  EXPECT_EQ(atReport.crashCount, 1);
  EXPECT_FLOAT_EQ(atReport.bar, 0.75f);
  EXPECT_EQ(atReport.smokeClouds, 0);

  // Then the car is wrecked, its bar empty and red, and smoke rides on it ahead and above.
  EXPECT_TRUE(car->isCrashed);
  EXPECT_EQ(car->crashCount, 4);
  EXPECT_FLOAT_EQ(car->health->GetComponent<Slider>()->value(), 0);
  EXPECT_EQ(car->health->fill->color, (Color{1, 0, 0, 1}));
  ASSERT_EQ(SmokeClouds(*car), 1);
  const GameObject& smoke = car->transform().GetChild(1)->gameObject();
  const Vec3 expected = wall->transform().position() + Vec3{1, 1, 0};
  EXPECT_LT(Distance(smoke.transform().position(), expected), 1e-4f);
  EXPECT_TRUE(smoke.GetComponent<ParticleEffect>()->looping);
  EXPECT_TRUE(smoke.GetComponent<ParticleEffect>()->IsPlaying());

  // The failure menu's sequence started with the loss: the menu follows a second later.
  world.StepSeconds(1 - 2 * testing::kFrame);
  EXPECT_FALSE(menu->activeSelf());
  world.StepSeconds(2 * testing::kFrame);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_TRUE(menu->GetComponent<ClipPlayer>()->IsPlaying("LevelFailed"));

  // A second wall finds the level stopped.
  car->isCrashed = false;  // even a car not marked wrecked is left alone now
  car->crashCount = 2;
  drive(*second);
  EXPECT_EQ(car->crashCount, 2);
  EXPECT_FALSE(car->isCrashed);
  EXPECT_EQ(SmokeClouds(*car), 1);
  EXPECT_EQ(reports.seen.size(), 1u);
}

}  // namespace
}  // namespace motorcade
