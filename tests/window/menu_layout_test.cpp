// The game's own HUD in windows of three shapes: the failure menu's backdrop covers the whole
// screen and its button, like the upgrade tiles, stays inside it, drawn where the engine lays it
// out. These need a display; scripts/test.sh runs them under xvfb-run, and without one they skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "hud/ui_manager.h"
#include "session/game_session.h"
#include "support/temp_folder.h"
#include "window/display.h"

namespace motorcade {
namespace {

struct WindowShape {
  const char* name;
  int width, height;
};

void PrintTo(const WindowShape& shape, std::ostream* out) {
  *out << shape.name << " " << shape.width << "x" << shape.height;
}

int Brightness(std::array<uint8_t, 3> p) {
  return p[0] + p[1] + p[2];
}

bool Inside(const ScreenRect& inner, Vec2 screen) {
  return inner.min.x >= 0 && inner.min.y >= 0 && inner.max().x <= screen.x &&
         inner.max().y <= screen.y && inner.size.x > 0 && inner.size.y > 0;
}

class MenuLayoutTest : public ::testing::TestWithParam<WindowShape> {};

TEST_P(MenuLayoutTest, FailureMenuCoversTheScreenAndItsButtonStaysOnIt) {
  if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  const WindowShape shape = GetParam();
  TempFolder data;
  SessionOptions options;
  options.contentDir = std::string(MOTORCADE_SOURCE_DIR) + "/content";
  options.dataDir = data.path();
  GameSession session(options);
  session.Start(0);
  WindowOptions windowOptions;
  windowOptions.width = shape.width;
  windowOptions.height = shape.height;
  windowOptions.vsync = false;
  windowOptions.sound = false;
  GameWindow window(windowOptions);
  Engine& engine = session.engine();
  WindowPlayer player;

  window.Frame(engine, player, FrameTicks::Fixed(1), true);
  const Screenshot before = window.lastFrame();
  const Vec2 screen = window.pixelSize();
  ASSERT_EQ(screen, (Vec2{static_cast<float>(shape.width), static_cast<float>(shape.height)}));

  // The upgrade tiles of the start view fit the screen, whatever its shape.
  for (const char* tile : {"UpgradeSpeed", "UpgradeGuards", "UpgradePresident", "UpgradeMoney"}) {
    const GameObject* object = engine.scene().Find(tile);
    ASSERT_NE(object, nullptr) << tile;
    const ScreenRect r = object->GetComponent<RectTransform>()->ScreenRectFor(screen);
    EXPECT_TRUE(Inside(r, screen))
        << tile << " at " << r.min.x << "," << r.min.y << " size " << r.size.x << "x" << r.size.y;
  }

  UIManager* hud = UIManager::instance.get();
  ASSERT_TRUE(hud != nullptr && hud->menuFailed);
  hud->menuFailed->SetActive(true);
  window.Redraw(engine);
  const Screenshot& after = window.lastFrame();

  // The backdrop is the screen's rectangle, and every part of the screen is darker under it:
  // the corners, the middles of the edges and the centre (between the retry button and the hint's
  // dark plate, which a translucent backdrop cannot darken by as much).
  const ScreenRect backdrop = hud->menuFailed->GetComponent<RectTransform>()->ScreenRectFor(screen);
  EXPECT_NEAR(backdrop.min.x, 0, 0.5f);
  EXPECT_NEAR(backdrop.min.y, 0, 0.5f);
  EXPECT_NEAR(backdrop.size.x, screen.x, 0.5f);
  EXPECT_NEAR(backdrop.size.y, screen.y, 0.5f);
  const int w = shape.width - 1;
  const int h = shape.height - 1;
  for (const auto& [x, y] : std::array<std::pair<int, int>, 9>{{{0, 0},
                                                                {w, 0},
                                                                {0, h},
                                                                {w, h},
                                                                {w / 2, 0},
                                                                {w / 2, h},
                                                                {0, h / 2},
                                                                {w, h / 2},
                                                                {w / 2, h / 2}}}) {
    EXPECT_LT(Brightness(after.At(x, y)), 0.6 * Brightness(before.At(x, y)) + 3)
        << "not darkened at " << x << "," << y;
  }

  // The retry button lies on the screen and is drawn where it is laid out: beside its label it
  // shows the button's bright red, not the dark backdrop.
  const GameObject* retry = engine.scene().Find("Retry");
  ASSERT_NE(retry, nullptr);
  const ScreenRect button = retry->GetComponent<RectTransform>()->ScreenRectFor(screen);
  EXPECT_TRUE(Inside(button, screen)) << "retry at " << button.min.x << "," << button.min.y;
  const auto middle = after.At(static_cast<int>(button.min.x + 0.12f * button.size.x),
                               static_cast<int>(button.center().y));
  EXPECT_GT(middle[0], 180) << "retry button not drawn at its rectangle";
  EXPECT_LT(middle[2], 100);
  // Wide enough to hit with a thumb on every shape: at least a tenth of the shorter side.
  EXPECT_GT(button.size.y, 0.1f * std::min(screen.x, screen.y));
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayoutTest,
                         ::testing::Values(WindowShape{"Portrait", 540, 960},
                                           WindowShape{"Landscape", 960, 540},
                                           WindowShape{"Square", 700, 700},
                                           WindowShape{"TallPhone", 390, 844}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace motorcade
