#include "session/autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "economy/upgrade_manager.h"
#include "engine/core/engine.h"
#include "engine/math/angles.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_manager.h"
#include "hazards/track_triggers.h"
#include "hud/ui_manager.h"
#include "vehicles/guard_area.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

constexpr float kLookAhead = 32.0f;     // units of road the autopilot plans for
constexpr float kCarHalfWidth = 1.6f;   // clearance kept from a wall's edge, units
constexpr float kMaxTurn = 2.5f;        // degrees per frame it asks the car to turn
constexpr float kMaxHeading = 35.0f;    // degrees off the road's axis it aims for
constexpr std::size_t kMaxLanes = 200;  // steering lines looked at across the road
constexpr int kSettleFrames = 3;        // frames to wait after a scene loads or a tap

// A button the player can see and press.
const Button* PressableButton(const GameObject* object) {
  if (object == nullptr || !object->activeInHierarchy()) return nullptr;
  const Button* b = object->GetComponent<Button>();
  return b != nullptr && b->interactable && b->isActiveAndEnabled() ? b : nullptr;
}

Vec2 Centre(const GameObject& object) {
  const auto* rect = object.GetComponent<RectTransform>();
  return rect ? rect->screenRect().center() : Vec2{};
}

// Half the width of an object's box collider along world x (axis-aligned walls and areas).
float HalfWidthX(const GameObject& object, float fallback) {
  const auto* box = object.GetComponent<BoxCollider>();
  if (box == nullptr) return fallback;
  return std::abs(box->size.x * object.transform().lossyScale().x) * 0.5f;
}

float CentreX(const GameObject& object) {
  const auto* box = object.GetComponent<BoxCollider>();
  Vec3 c = box ? object.transform().TransformPoint(box->center) : object.transform().position();
  return c.x;
}

}  // namespace

FrameInput Autopilot::Tap(Vec2 position) {
  FrameInput f;
  f.pointerPressed = true;
  f.pointerHeld = true;
  f.pointerPosition = position;
  releaseAt_ = position;
  return f;
}

void Autopilot::ResetForScene(Scene& scene) {
  scene_ = &scene;
  phase_ = options_.buy ? Phase::Shop : Phase::Start;
  waitFrames_ = kSettleFrames;
  shopTaps_ = 0;
  holding_ = false;
  releaseAt_.reset();
}

Vec2 Autopilot::FreeScreenPoint(Engine& engine) const {
  const Vec2 screen = engine.screenSize();
  std::vector<ScreenRect> buttons;
  for (Button* b : engine.scene().FindObjectsOfType<Button>()) {
    if (auto* rect = b->GetComponent<RectTransform>()) buttons.push_back(rect->screenRect());
  }
  // Try points from the middle of the screen outwards; the middle of the road view is usual.
  for (float fy : {0.45f, 0.35f, 0.55f, 0.25f, 0.65f, 0.15f, 0.75f}) {
    for (float fx : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f}) {
      Vec2 p{screen.x * fx, screen.y * fy};
      bool covered = std::any_of(buttons.begin(), buttons.end(),
                                 [p](const ScreenRect& r) { return r.Contains(p); });
      if (!covered) return p;
    }
  }
  return {screen.x * 0.5f, screen.y * 0.45f};
}

void Autopilot::Look(Engine& engine) {
  Scene& scene = engine.scene();
  sight_ = {};
  for (Crashable* wall : scene.FindObjectsOfType<Crashable>())
    sight_.walls.emplace_back(&wall->gameObject());
  for (Money* money : scene.FindObjectsOfType<Money>())
    sight_.money.emplace_back(&money->gameObject());
  for (GuardArea* area : scene.FindObjectsOfType<GuardArea>())
    sight_.areas.emplace_back(&area->gameObject());
  if (GameObject* road = scene.Find("Road")) {
    sight_.roadCentre = road->transform().position().x;
    sight_.roadHalf = std::abs(road->transform().lossyScale().x) * 0.5f;
  }
  sight_.freePoint = FreeScreenPoint(engine);
}

FrameInput Autopilot::Next(Engine& engine) {
  if (!engine.hasScene()) return {};
  if (engine.sceneLoadCount() != sceneSerial_) {
    sceneSerial_ = engine.sceneLoadCount();
    ResetForScene(engine.scene());
    Look(engine);
  }
  if (releaseAt_) {
    FrameInput f;
    f.pointerReleased = true;
    f.pointerPosition = *releaseAt_;
    releaseAt_.reset();
    waitFrames_ = kSettleFrames;
    return f;
  }
  FrameInput idle;
  idle.pointerHeld = holding_;
  if (waitFrames_ > 0) {
    --waitFrames_;
    return idle;
  }
  GameManager* gm = GameManager::instance.get();
  UIManager* ui = UIManager::instance.get();
  if (gm == nullptr) return idle;

  switch (phase_) {
    case Phase::Shop: {
      if (ui != nullptr && shopTaps_ < 64) {
        // Cycle through the panel so the wallet spreads over the four upgrades.
        const Ref<Image>* panel[] = {&ui->UpgradeSpeed, &ui->UpgradeGuards, &ui->UpgradePresident,
                                     &ui->UpgradeMoney};
        for (int i = 0; i < 4; ++i) {
          const Ref<Image>& button = *panel[(shopTaps_ + i) % 4];
          if (button && PressableButton(&button->gameObject())) {
            ++shopTaps_;
            return Tap(Centre(button->gameObject()));
          }
        }
      }
      phase_ = Phase::Start;
      return idle;
    }
    case Phase::Start: {
      FrameInput f;
      f.pointerPressed = true;
      f.pointerHeld = true;
      f.pointerPosition = sight_.freePoint;
      holding_ = true;
      phase_ = Phase::Drive;
      return f;
    }
    case Phase::Drive:
      if (gm->levelSuccess || gm->levelFailed) {
        FrameInput f;
        f.pointerReleased = true;
        f.pointerPosition = sight_.freePoint;
        holding_ = false;
        phase_ = Phase::Finished;
        return f;
      }
      return Drive(engine);
    case Phase::Finished: {
      // Wait for the result menu as a player would, then tap on: anywhere after a win, the
      // retry button after a loss. Taps repeat now and then in case one was not taken.
      waitFrames_ = 30;
      if (gm->levelSuccess) {
        if (ui != nullptr && ui->menuSuccess && !ui->menuSuccess->activeInHierarchy()) return idle;
        return Tap(sight_.freePoint);
      }
      if (ui == nullptr || !ui->menuFailed || !ui->menuFailed->activeInHierarchy()) return idle;
      for (Button* b : ui->menuFailed->GetComponentsInChildren<Button>()) {
        if (PressableButton(&b->gameObject())) return Tap(Centre(b->gameObject()));
      }
      return idle;
    }
  }
  return idle;
}

FrameInput Autopilot::Drive(Engine& engine) {
  FrameInput f;
  f.pointerHeld = true;
  f.pointerPosition = sight_.freePoint;
  GameManager& gm = *GameManager::instance;
  President* president = gm.president.get();
  if (president == nullptr) return f;
  const Vec3 pos = president->transform().position();
  const float yaw = DeltaAngle(0.0f, president->transform().eulerAngles().y);

  const float roadCentre = sight_.roadCentre, roadHalf = sight_.roadHalf;

  std::vector<Lane>& lanes = lanes_;  // kept between frames: no allocation per frame
  lanes.clear();
  // Lanes every half unit across the road, at most kMaxLanes of them: on a road scaled to 1e30,
  // x + 0.5 no longer moves x, and the lanes would be asked for until memory runs out.
  for (float x = roadCentre - roadHalf + kCarHalfWidth;
       x <= roadCentre + roadHalf - kCarHalfWidth && lanes.size() < kMaxLanes; x += 0.5f) {
    lanes.push_back({x, 0.02f * std::abs(x - pos.x) + 0.01f * std::abs(x - roadCentre)});
  }
  if (lanes.empty()) lanes.push_back({roadCentre, 0});

  auto ahead = [&](const GameObject& o, float behind) {
    const float dz = o.transform().position().z - pos.z;
    return dz >= -behind && dz <= kLookAhead ? std::max(dz, 0.0f) : -1.0f;
  };
  for (const Ref<GameObject>& wall : sight_.walls) {
    if (!wall || !wall->activeInHierarchy()) continue;
    const float dz = ahead(*wall, 3.0f);
    if (dz < 0) continue;
    const float cx = CentreX(*wall);
    const float half = HalfWidthX(*wall, 1.0f) + kCarHalfWidth;
    for (Lane& lane : lanes) {
      if (std::abs(lane.x - cx) <= half) lane.cost += 1000.0f / (1.0f + dz);
    }
  }
  for (const Ref<GameObject>& money : sight_.money) {
    if (!money || !money->activeInHierarchy()) continue;  // picked up already
    const float dz = ahead(*money, 0.0f);
    if (dz < 0) continue;
    const float mx = money->transform().position().x;
    for (Lane& lane : lanes) {
      if (std::abs(lane.x - mx) < 1.0f) lane.cost -= 3.0f / (1.0f + dz / 10.0f);
    }
  }
  for (const Ref<GameObject>& areaObject : sight_.areas) {
    const GuardArea* area = areaObject ? areaObject->GetComponent<GuardArea>() : nullptr;
    if (area == nullptr || !area->isGuardHere) continue;
    const float dz = ahead(*areaObject, 1.0f);
    if (dz < 0) continue;
    const float ax = CentreX(*areaObject);
    const float half = HalfWidthX(*areaObject, 1.5f);
    for (Lane& lane : lanes) {
      if (std::abs(lane.x - ax) < half) lane.cost -= 6.0f / (1.0f + dz / 10.0f);
    }
  }
  const Lane best = *std::min_element(lanes.begin(), lanes.end(),
                                      [](const Lane& a, const Lane& b) { return a.cost < b.cost; });

  const float wanted =
      std::clamp(std::atan2(best.x - pos.x, 8.0f) * kRadToDeg, -kMaxHeading, kMaxHeading);
  const float turn = std::clamp(DeltaAngle(yaw, wanted), -kMaxTurn, kMaxTurn);
  // The car turns by mouseX * 1000 * dt^2 * rotSpeed degrees in a frame of a held pointer.
  const float dt = engine.time().deltaTime() > 0 ? engine.time().deltaTime() : 1.0f / 60.0f;
  const float perUnit = 1000.0f * dt * dt * gm.rotSpeed;
  f.mouseX = perUnit > 0 ? turn / perUnit : 0.0f;
  return f;
}

}  // namespace motorcade
