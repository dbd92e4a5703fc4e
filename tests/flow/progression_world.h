#pragma once

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/open_scene.h"
#include "hud/ui_manager.h"

namespace motorcade::testing {

// A build of `scenes` levels, each with a HUD (level label), a menu carrying OpenScene and the
// "Congratulations" banner. The HUD sits on an inactive object so that only the progression
// step under test runs, not the HUD's own start-up.
class ProgressionWorld {
 public:
  explicit ProgressionWorld(int scenes, uint32_t seed = 1) : engine_(EngineConfig{.seed = seed}) {
    for (int i = 0; i < scenes; ++i) {
      engine_.scenes().Add("level " + std::to_string(i), [](Scene& s) {
        GameObject& hud = s.CreateObject("HUD");
        hud.SetActive(false);
        auto& ui = hud.AddComponent<UIManager>();
        ui.textLevel = hud.AddComponent<Text>();
        s.CreateObject("Menu").AddComponent<OpenScene>();
        s.CreateObject("Congratulations").AddComponent<Image>();
      });
    }
  }

  Engine& engine() { return engine_; }
  KeyValueStore& store() { return engine_.store(); }
  void Load(int buildIndex) { engine_.LoadScene(buildIndex); }
  // Runs the frame at whose end a requested load happens.
  void Step(float dt = 1.0f / 60.0f) { engine_.Step(dt); }

  UIManager& hud() { return *Object("HUD").GetComponent<UIManager>(); }
  OpenScene& menu() { return *Object("Menu").GetComponent<OpenScene>(); }
  GameObject& banner() { return Object("Congratulations"); }
  const std::string& label() { return hud().textLevel->text; }
  [[nodiscard]] std::optional<int> pendingLoad() const { return engine_.pendingSceneLoad(); }

 private:
  GameObject& Object(const std::string& name) {
    for (const auto& o : engine_.scene().objects()) {
      if (o->name() == name) return *o;
    }
    throw std::logic_error("no object " + name);
  }

  Engine engine_;
};

}  // namespace motorcade::testing
