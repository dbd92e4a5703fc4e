/*
 * Gathers figures about the running game and turns them, on request, into a JSON text for the
 * page. AfterFrame is called after each step or drawn frame and keeps recent step times, draw
 * calls and whether the president is moving forward. Json combines these with the store, the scene
 * and the menus as they are at the moment of the call. World and interface positions are converted
 * to CSS pixels from the canvas's top left corner. The exported function at the end joins the two
 * to the current session and window.
 */
#include "page_state.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/angles.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/game_window.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/view_math.h"
#include "flow/game_manager.h"
#include "hud/ui_manager.h"
#include "session/game_session.h"
#include "vehicles/guard.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

// Draw calls share this limit. Past it the oldest entry is dropped, so the figures describe recent
// frames while `frames` and `ticks` count them all.
constexpr std::size_t kStepWindow = 20000;  // frames kept for the game step's figures

// Engine pixels (origin bottom left) to the page's CSS pixels (origin top left).
struct PageMapping {
  Vec2 pixels;
  float scale = 1;  // pixels per CSS pixel

  // With 1920 pixels of height and a scale of 2, the engine point (540, 480) becomes (270, 720),
  // since (1920 - 480) / 2 is 720. The result is a JSON array, which Json relies on to tell a
  // point from null.
  [[nodiscard]] nlohmann::json Point(Vec2 p) const {
    return {p.x / scale, (pixels.y - p.y) / scale};
  }
};

PageMapping MappingOf(const GameWindow& window) {
  double cssW = 0;
  double cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  PageMapping m;
  m.pixels = window.pixelSize();
  // The scale comes from the width alone and serves both axes: 1080 pixels over 540 CSS pixels
  // gives 2. A canvas without a width gives 1 rather than a division by zero.
  m.scale = cssW > 0 ? m.pixels.x / static_cast<float>(cssW) : 1;
  return m;
}

// The middle of the back of a car's body, the part that gives it its colour.
Vec3 RearOf(const GameObject& car) {
  // Only direct children are searched. The offset is in the body's own space, so it follows the
  // car's turn and size. A car without such a child gives its own position.
  for (const Transform* child : car.transform().children())
    if (child->gameObject().name() == "Body") return child->TransformPoint({0, 0, -0.5f});
  return car.transform().position();
}

// Points of the road's top face around the president with nothing standing near them: no car,
// protestor, wall or pickup (nothing with a collider), and not the parked police car.
std::vector<Vec3> FreeRoadPoints(const Scene& scene, Vec3 president) {
  const GameObject* road = scene.Find("Road");
  const float centre = road ? road->transform().position().x : 0;
  const GameObject* parked = scene.Find("PoliceCar");
  std::vector<Vec3> points;
  // Sixteen candidates in all. With the president at z 100, the rows lie at 97, 108, 116 and 124,
  // one behind and three ahead.
  for (float z : {-3.0f, 8.0f, 16.0f, 24.0f}) {
    for (float x : {-5.5f, -2.0f, 2.0f, 5.5f}) {
      const Vec3 p{centre + x, 0, president.z + z};
      bool free = parked == nullptr || Distance(parked->transform().position(), p) >= 3.5f;
      // Distances run to the position of a collider's transform, not to its surface, so a long
      // object is judged by that one point.
      for (const Collider* collider : scene.FindObjectsOfType<Collider>())
        free = free && Distance(collider->transform().position(), p) >= 3.5f;
      if (free) points.push_back(p);
    }
  }
  return points;
}

nlohmann::json StoredJson(const StoredValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

void PageState::AfterFrame(Engine& engine, const GameWindow&, const FrameTiming& timing) {
  if (!timing.stepped) return;
  ++frames_;
  ticks_ += timing.ticks;
  // Time per tick, so that frames with several ticks compare with single ones: 0.006 s over 3
  // ticks gives 2 ms. A stepped frame must therefore report at least one tick.
  stepMs_.push_back(timing.stepSeconds * 1e3 / timing.ticks);
  if (stepMs_.size() > kStepWindow) stepMs_.erase(stepMs_.begin());
  // Only a drawn frame draws: the autopilot's undrawn ticks (main.cpp) count no calls.
  if (timing.shown) {
    drawCalls_.push_back(timing.drawCalls);
    if (drawCalls_.size() > kStepWindow) drawCalls_.erase(drawCalls_.begin());
  }
  const President* president =
      GameManager::instance ? GameManager::instance->president.get() : nullptr;
  if (president == nullptr) {
    moving_ = false;
    return;
  }
  const float z = president->transform().position().z;
  // A new scene puts the president somewhere else, so the first frame after a load counts as not
  // moving instead of being compared with the old scene's position. The small margin keeps
  // rounding noise from passing as movement. Both saved values must be updated after this line.
  moving_ = engine.sceneLoadCount() == sceneSerial_ && z > lastZ_ + 1e-4f;
  sceneSerial_ = engine.sceneLoadCount();
  lastZ_ = z;
}

std::string PageState::Json(GameSession& session, const GameWindow& window) const {
  Engine& engine = session.engine();
  nlohmann::json out;
  out["frames"] = frames_;
  out["ticks"] = ticks_;
  // Sorted as a copy, because AfterFrame depends on the original order to drop the oldest entry.
  std::vector<double> steps = stepMs_;
  std::sort(steps.begin(), steps.end());
  // For an even count this takes the upper of the two middle values: 1, 2, 3 and 10 give 3.
  out["stepMs"] = steps.empty() ? 0.0 : steps[steps.size() / 2];
  out["stepFrames"] = steps.size();
  // The page's clock is coarse (a tenth of a millisecond in Chromium), so the mean of many
  // frames says more than their median.
  double total = 0;
  for (double ms : steps) total += ms;
  out["stepMeanMs"] = steps.empty() ? 0.0 : total / static_cast<double>(steps.size());
  std::vector<int> calls = drawCalls_;
  std::sort(calls.begin(), calls.end());
  out["drawCalls"] = calls.empty() ? 0 : calls[calls.size() / 2];
  out["mostDrawCalls"] = calls.empty() ? 0 : calls.back();
  out["level"] = engine.hasScene() ? engine.activeBuildIndex() : -1;
  out["running"] = moving_;
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [key, value] : session.StoredValues()) stored[key] = StoredJson(value);
  out["store"] = stored;
  out["wallet"] = stored.contains("Money") ? stored["Money"] : nlohmann::json(0);
  const PageMapping page = MappingOf(window);
  out["pixelsPerCssPixel"] = page.scale;
  // Without a scene the text ends here, so a reader must expect the keys set below to be absent.
  if (!engine.hasScene()) return out.dump();
  const Scene& scene = engine.scene();
  const CameraView view = ViewOf(FindMainCamera(scene), page.pixels);
  auto onPage = [&](Vec3 world) -> nlohmann::json {
    const auto at = view.WorldToScreen(world);
    // A point the view cannot place becomes null, and callers decide whether to keep it.
    return at ? page.Point(*at) : nlohmann::json();
  };
  if (GameManager* gm = GameManager::instance.get()) {
    if (const President* president = gm->president.get()) {
      const Vec3 p = president->transform().position();
      out["heading"] = DeltaAngle(0.0f, president->transform().eulerAngles().y);
      out["president"] = onPage(RearOf(president->gameObject()));
      out["presidentZ"] = p.z;
      nlohmann::json road = nlohmann::json::array();
      for (const Vec3& point : FreeRoadPoints(scene, p)) {
        nlohmann::json at = onPage(point);
        // Road points that have no place on the page are left out.
        if (at.is_array()) road.push_back(at);
      }
      out["road"] = road;
    }
    nlohmann::json guards = nlohmann::json::array();
    for (const Ref<Guard>& guard : gm->listGuards) {
      if (!guard || !guard->isInGuardPos || !guard->gameObject().activeInHierarchy()) continue;
      // Unlike road points, a guard without a place on the page stays in the list as null.
      guards.push_back(onPage(RearOf(guard->gameObject())));
    }
    out["guards"] = guards;
  }
  if (UIManager* ui = UIManager::instance.get()) {
    nlohmann::json buttons = nlohmann::json::object();
    const std::pair<const char*, const Ref<Image>*> panel[] = {{"speed", &ui->UpgradeSpeed},
                                                               {"guards", &ui->UpgradeGuards},
                                                               {"president", &ui->UpgradePresident},
                                                               {"money", &ui->UpgradeMoney}};
    for (const auto& [name, image] : panel) {
      if (!*image || !(*image)->gameObject().activeInHierarchy()) continue;
      const auto* rect = (*image)->gameObject().GetComponent<RectTransform>();
      const auto* button = (*image)->gameObject().GetComponent<Button>();
      // A button without a rectangle has no place to report and is skipped, while one without a
      // Button is listed as not pressable.
      if (rect == nullptr) continue;
      buttons[name] = {{"at", page.Point(rect->screenRect().center())},
                       {"pressable", button != nullptr && button->interactable}};
    }
    out["upgradeButtons"] = buttons;
    auto shown = [](const Ref<GameObject>& menu) { return menu && menu->activeInHierarchy(); };
    // Success is tested first and wins if both menus are active; null means neither is.
    out["menu"] = shown(ui->menuSuccess)  ? nlohmann::json("success")
                  : shown(ui->menuFailed) ? nlohmann::json("failed")
                                          : nlohmann::json();
  }
  return out.dump();
}

}  // namespace motorcade

// The page's state query, for its test: a JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* motorcade_page_state() {
  // Static, so the returned pointer stays valid after the function ends. The next call overwrites
  // the text.
  static std::string text;
  motorcade::PageState* state = motorcade::CurrentPageState();
  motorcade::GameSession* session = motorcade::CurrentSession();
  motorcade::GameWindow* window = motorcade::CurrentWindow();
  // The page may ask while the game is still being set up, when the state exists but the session
  // or window does not; it then gets an empty object.
  text = state && session && window ? state->Json(*session, *window) : "{}";
  return text.c_str();
}
