#pragma once

// A small level built in code for the economy and HUD tests: a hub, a HUD with its four upgrade
// buttons, menus and toasts, a president with two formation slots, two convoy guards (one still
// under a roadside area), a camera rig and a finish 100 units ahead. The hub's fields are set as
// its own lookups would set them; its steps are off and the tests call what it would call.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/upgrade_manager.h"
#include "effects/camera_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "hud/ui_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_pos.h"
#include "vehicles/health.h"
#include "vehicles/president.h"

namespace motorcade::testing {

inline constexpr float kStep = 1.0f / 60.0f;

// Rigid-body settings of every authored guard and guard template: frozen height and tilt, some
// drag. A guard bought in the panel must come out free and without drag instead.
inline constexpr auto kGuardConstraints = RigidbodyConstraints::FreezePositionY |
                                          RigidbodyConstraints::FreezeRotationX |
                                          RigidbodyConstraints::FreezeRotationZ;
inline constexpr float kGuardDrag = 3;

inline void AddHealthBar(GameObject& car) {
  Scene& scene = car.scene();
  GameObject& bar = scene.CreateObject("HealthBar", &car.transform());
  bar.AddComponent<RectTransform>();
  bar.AddComponent<Slider>();
  auto& health = bar.AddComponent<Health>();
  health.background = scene.CreateObject("Background", &bar.transform()).AddComponent<Image>();
  health.fill = scene.CreateObject("Fill", &bar.transform()).AddComponent<Image>();
}

inline Guard& AddGuard(Scene& scene, const std::string& name, Transform* parent) {
  GameObject& o = scene.CreateObject(name, parent);
  o.SetTag("Guard");
  auto& guard = o.AddComponent<Guard>();
  auto& body = o.AddComponent<Rigidbody>();
  body.constraints = kGuardConstraints;
  body.drag = kGuardDrag;
  AddHealthBar(o);
  return guard;
}

// A president car with its slot root (tagged "GuardPositions") and two slots.
inline President& AddPresident(Scene& scene, const std::string& name) {
  GameObject& car = scene.CreateObject(name);
  car.SetTag("President");
  auto& president = car.AddComponent<President>();
  president.maxCrash = 3;
  AddHealthBar(car);
  GameObject& slots = scene.CreateObject(name + "Slots", &car.transform());
  slots.SetTag("GuardPositions");
  for (const char* side : {"L1", "R1"}) {
    GameObject& slot = scene.CreateObject(name + side, &slots.transform());
    slot.transform().SetLocalPosition({side[0] == 'L' ? -2.0f : 2.0f, 0, -2});
    slot.AddComponent<GuardPos>().posName = side;
  }
  return president;
}

inline TemplateRef GuardTemplate(const std::string& name) {
  return std::make_shared<Template>(name, [name](Scene& scene, Transform* parent) -> GameObject& {
    return AddGuard(scene, name, parent).gameObject();
  });
}

inline TemplateRef PresidentTemplate(const std::string& name) {
  return std::make_shared<Template>(name, [name](Scene& scene, Transform* parent) -> GameObject& {
    GameObject& car = AddPresident(scene, name).gameObject();
    if (parent != nullptr) car.transform().SetParent(parent, false);
    return car;
  });
}

// Two rows per table unless a test changes them.
inline std::shared_ptr<UpgradeManager> MakeUpgrades() {
  auto u = std::make_shared<UpgradeManager>();
  u->speedLevels = {{2, 50}, {4.5f, 80}};
  u->guardLevels = {{"A", 7, GuardTemplate("GuardL1"), 30},
                    {"B", 11, GuardTemplate("GuardL2"), 60}};
  u->presidentLevels = {{1, 6, PresidentTemplate("PresidentL1"), 40},
                        {2, 9, PresidentTemplate("PresidentL2"), 90}};
  u->moneyLevels = {{2, 20}, {3.5f, 70}};
  return u;
}

inline ClipPlayer& AddClips(GameObject& o, std::vector<std::string> names, float length) {
  auto& clips = o.AddComponent<ClipPlayer>();
  for (auto& n : names) clips.clips.push_back({std::move(n), length, false, {}});
  return clips;
}

class ConvoyLevel {
 public:
  struct Button4 {
    Image* image = nullptr;
    Button* button = nullptr;
    Text* value = nullptr;
    Text* price = nullptr;
  };

  // `seed` runs on the store before the scene is loaded (the state left by earlier launches).
  explicit ConvoyLevel(std::function<void(KeyValueStore&)> seed = {},
                       std::shared_ptr<UpgradeManager> asset = MakeUpgrades())
      : upgrades(std::move(asset)) {
    if (seed) seed(engine.store());
    engine.scenes().Add("level", [this](Scene& scene) { Build(scene); });
    engine.LoadScene(0);
  }

  // What the hub does before the level's first frame.
  void StartLevel() {
    upgrades->SetUIValues();
    upgrades->SetGameValues(false);
  }
  void Step(float dt = kStep) { engine.Step(dt, {}); }
  void StepSeconds(float seconds) {
    const double end = engine.time().time() + seconds;
    while (engine.time().time() + 1e-9 < end) Step();
  }
  KeyValueStore& store() { return engine.store(); }
  Scene& scene() { return engine.scene(); }

  Engine engine;
  std::shared_ptr<UpgradeManager> upgrades;
  GameManager* hub = nullptr;
  UIManager* hud = nullptr;
  President* president = nullptr;
  GameObject* slotRoot = nullptr;
  std::vector<Guard*> guards;  // the convoy guard at the root, then the one under the area
  GameObject* area = nullptr;
  CameraController* rig = nullptr;
  GameObject* finish = nullptr;
  Button4 speed, guardButton, presidentButton, money;
  GameObject* menuFailed = nullptr;
  GameObject* menuSuccess = nullptr;

 private:
  Button4 AddButton(Scene& scene, const std::string& name, Transform& canvas) {
    GameObject& o = scene.CreateObject(name, &canvas);
    Button4 b;
    b.image = &o.AddComponent<Image>();
    b.button = &o.AddComponent<Button>();
    b.value = &scene.CreateObject("Value", &o.transform()).AddComponent<Text>();
    b.price = &scene.CreateObject("Price", &o.transform()).AddComponent<Text>();
    b.value->text = "authored value";
    b.price->text = "authored price";
    return b;
  }

  void Build(Scene& scene) {
    hub = &scene.CreateObject("Hub").AddComponent<GameManager>();
    GameManager::instance = hub;

    finish = &scene.CreateObject("Finish");
    finish->SetTag("FinishTrigger");
    finish->transform().SetPosition({0, 0, 100});

    GameObject& camera = scene.CreateObject("Camera");
    camera.SetTag("MainCamera");
    auto& cam = camera.AddComponent<Camera>();
    rig = &camera.AddComponent<CameraController>();

    president = &AddPresident(scene, "President");
    slotRoot = scene.FindWithTag("GuardPositions");

    Guard& lead = AddGuard(scene, "Guard", nullptr);
    lead.canFollow = true;
    lead.transform().SetPosition({-3, 0.5f, -4});
    lead.transform().SetEulerAngles({0, 10, 0});
    lead.transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    area = &scene.CreateObject("Area");
    area->transform().SetPosition({5, 0, 40});
    Guard& parked = AddGuard(scene, "ParkedGuard", &area->transform());
    parked.transform().SetLocalPosition({1, 0.5f, 0});
    guards = {&lead, &parked};

    rig->target = president->gameObject();
    rig->cam = &cam;

    GameObject& canvas = scene.CreateObject("Canvas");
    hud = &canvas.AddComponent<UIManager>();
    hud->moneyCount = &scene.CreateObject("Money", &canvas.transform()).AddComponent<Text>();
    hud->textLevel = &scene.CreateObject("Level", &canvas.transform()).AddComponent<Text>();
    hud->progressSlider =
        &scene.CreateObject("Progress", &canvas.transform()).AddComponent<Slider>();
    speed = AddButton(scene, "UpgradeSpeed", canvas.transform());
    guardButton = AddButton(scene, "UpgradeGuards", canvas.transform());
    presidentButton = AddButton(scene, "UpgradePresident", canvas.transform());
    money = AddButton(scene, "UpgradeMoney", canvas.transform());
    hud->UpgradeSpeed = speed.image;
    hud->UpgradeGuards = guardButton.image;
    hud->UpgradePresident = presidentButton.image;
    hud->UpgradeMoney = money.image;

    menuFailed = &scene.CreateObject("MenuFailed", &canvas.transform());
    AddClips(*menuFailed, {"Idle", "LevelFailed"}, 0.5f);
    menuFailed->SetActive(false);
    menuSuccess = &scene.CreateObject("MenuSuccess", &canvas.transform());
    AddClips(*menuSuccess, {"Idle", "LevelSuccess"}, 0.5f);
    menuSuccess->SetActive(false);
    hud->menuFailed = menuFailed;
    hud->menuSuccess = menuSuccess;
    for (auto [field, name] : {std::pair{&UIManager::hangOn, "HangOn"},
                               {&UIManager::damaged, "Damaged"},
                               {&UIManager::undamaged, "Undamaged"},
                               {&UIManager::safe, "Safe"},
                               {&UIManager::perfect, "Perfect"},
                               {&UIManager::watchOut, "WatchOut"}}) {
      GameObject& toast = scene.CreateObject(name, &canvas.transform());
      hud->*field = &toast.AddComponent<Image>();
      AddClips(toast, {"Show"}, 1.0f);
    }

    // What the hub's own lookups find.
    hub->finishTrigger = finish;
    hub->cam = &cam;
    hub->president = president;
    hub->guardPositions = slotRoot;
    hub->listGuardPos.clear();
    for (Transform* slot : slotRoot->transform().children())
      hub->listGuardPos.push_back(slot->gameObject().GetComponent<GuardPos>());
    hub->listGuards = {&lead, &parked};
    hub->upgradeManager = upgrades;
    // The tests play the hub's part (StartLevel), so its own steps stay off; the level waits
    // for its first press, so nothing drives while a test looks at the cars.
    hub->SetEnabled(false);
    hub->gameIsRunning = false;
  }
};

}  // namespace motorcade::testing
