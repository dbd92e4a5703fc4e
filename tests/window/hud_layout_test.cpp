// The HUD at the screen shapes of phones and tablets, held both ways: what the player must read
// is large enough and on a plate that sets it off, no two widgets shown together overlap, and
// none covers the president's car. Laid out from the real content and the level camera's view;
// no display is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/window/scene_renderer.h"
#include "flow/game_manager.h"
#include "hud/ui_manager.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSmallestText = 16;    // pixels: a line of text a phone player reads at a glance
constexpr float kPlateContrast = 4.5;  // luminance ratio of a label to its plate

struct ScreenShape {
  const char* name;
  int width, height;
};

// GoogleTest finds this by argument type and prints it for the parameter in failure output, for
// example "SmallPhone 360x640".
void PrintTo(const ScreenShape& shape, std::ostream* out) {
  *out << shape.name << " " << shape.width << "x" << shape.height;
}

std::string Describe(const ScreenRect& r) {
  std::ostringstream s;
  s << "[" << r.min.x << ".." << r.max().x << "] x [" << r.min.y << ".." << r.max().y << "]";
  return s.str();
}

// The comparisons are strict, so rectangles that only share an edge, such as 0..10 and 10..20,
// count as apart.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The bounds are inclusive: a widget flush with the screen's edge is still inside.
bool Inside(const ScreenRect& r, Vec2 screen) {
  return r.min.x >= 0 && r.min.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y;
}

// The screen rectangle around a car's box collider as the level camera sees it.
ScreenRect CarOnScreen(Scene& scene, const GameObject& car, Vec2 screen) {
  // The car must carry a BoxCollider, because the pointer is used unchecked below.
  const auto* box = car.GetComponent<BoxCollider>();
  const CameraView view = ViewOf(FindMainCamera(scene), screen);
  // Starting inside out lets the first projected corner set both ends. If no corner projects, the
  // size stays negative and Overlap reports no widget on the screen as touching it.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  // The three low bits of the index choose the sign on x, y and z: corner 5 (binary 101) is +x,
  // -y, +z. All eight are needed because perspective and the car's heading decide which of them
  // end up outermost.
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 half = box->size * 0.5f;
    const Vec3 local = box->center + Vec3{corner & 1 ? half.x : -half.x,
                                          corner & 2 ? half.y : -half.y,
                                          corner & 4 ? half.z : -half.z};
    const auto at = view.WorldToScreen(car.transform().TransformPoint(local));
    // A corner without a screen position adds nothing to the bounds.
    if (!at) continue;
    lo = {std::min(lo.x, at->x), std::min(lo.y, at->y)};
    hi = {std::max(hi.x, at->x), std::max(hi.y, at->y)};
  }
  return {lo, hi - lo};
}

// Relative luminance from 0 for black to 1 for white: each sRGB channel is made linear first, then
// weighted by how bright the eye finds it. Alpha plays no part, so ExpectReadable checks the
// plate's opacity separately.
float Luminance(const Color& c) {
  const auto channel = [](float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

class HudLayout : public ::testing::TestWithParam<ScreenShape> {
 protected:
  void SetUp() override {
    const ScreenShape& shape = GetParam();
    screen = {static_cast<float>(shape.width), static_cast<float>(shape.height)};
    SessionOptions options;
    options.contentDir = std::string(MOTORCADE_SOURCE_DIR) + "/content";
    options.memoryStore = std::map<std::string, StoredValue>{{"MaxLevelIndex", 0}};
    session = std::make_unique<GameSession>(options);
    // The engine gets the same size that Rect and CarOnScreen measure with, and gets it before the
    // level starts.
    engine().SetScreenSize(screen);
    session->Start(0);
  }
  Engine& engine() { return session->engine(); }
  // Steps whole frames until the engine's clock has advanced by the given time; without a player
  // each frame has empty input. The small tolerance keeps rounding in the summed frame times from
  // adding a frame, so 2.5 seconds take 150 steps.
  void Play(double seconds, InputSource* player = nullptr) {
    const double end = engine().time().time() + seconds;
    while (engine().time().time() + 1e-6 < end)
      engine().Step(kDt, player != nullptr ? player->Next(engine()) : FrameInput{});
  }
  // A widget by its name, or by "Parent/Child" for a child whose name is not unique.
  const GameObject& Widget(const std::string& path) {
    // Without a slash, find gives npos and substr returns the whole path, so a plain name takes
    // the same route. With one, only direct children of the named parent are searched.
    const std::size_t slash = path.find('/');
    const GameObject* found = engine().scene().Find(path.substr(0, slash));
    if (found != nullptr && slash != std::string::npos) {
      const std::string child = path.substr(slash + 1);
      const GameObject* parent = found;
      found = nullptr;
      for (const Transform* t : parent->transform().children())
        if (t->gameObject().name() == child) found = &t->gameObject();
    }
    // ADD_FAILURE marks the test failed but does not return, so a root object is handed back to
    // keep the reference valid.
    if (found == nullptr) ADD_FAILURE() << "no widget " << path;
    return found != nullptr ? *found : *engine().scene().RootObjects().front();
  }
  ScreenRect Rect(const std::string& path) {
    return Widget(path).GetComponent<RectTransform>()->ScreenRectFor(screen);
  }
  ScreenRect President() {
    return CarOnScreen(engine().scene(), GameManager::instance->president->gameObject(), screen);
  }

  // Every pair of the widgets named, shown together, lies apart; each lies on the screen.
  void ExpectApart(const std::vector<std::string>& widgets) {
    // Starting j after i compares each pair once. EXPECT rather than ASSERT lets one run report
    // every clash on this screen shape.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      const ScreenRect a = Rect(widgets[i]);
      EXPECT_TRUE(Inside(a, screen)) << widgets[i] << " off the screen at " << Describe(a);
      for (std::size_t j = i + 1; j < widgets.size(); ++j) {
        const ScreenRect b = Rect(widgets[j]);
        EXPECT_FALSE(Overlap(a, b)) << widgets[i] << " " << Describe(a) << " covers " << widgets[j]
                                    << " " << Describe(b);
      }
    }
  }
  void ExpectClearOfThePresident(const std::vector<std::string>& widgets, const char* when) {
    const ScreenRect car = President();
    for (const std::string& w : widgets) {
      EXPECT_FALSE(Overlap(Rect(w), car)) << w << " " << Describe(Rect(w)) << " covers the president "
                                          << Describe(car) << " " << when;
    }
  }
  // A label the player must read: large enough, on an opaque plate of its own that it stands out
  // from, whatever the street behind shows.
  void ExpectReadable(const std::string& path) {
    const GameObject& label = Widget(path);
    const Text* text = label.GetComponent<Text>();
    ASSERT_NE(text, nullptr) << path;
    // The font size is in layout units, so the scale for this screen turns it into pixels: size 32
    // at scale 0.5 gives 16, which just passes.
    const float pixels = static_cast<float>(text->fontSize) *
                         label.GetComponent<RectTransform>()->ScaleFor(screen);
    EXPECT_GE(pixels, kSmallestText) << path << " in " << pixels << " px type";
    // The plate is the label's own Image if it has one, otherwise that of its nearest ancestor
    // with one.
    const Image* plate = label.GetComponent<Image>();
    for (const Transform* up = label.transform().parent(); plate == nullptr && up != nullptr;
         up = up->parent())
      plate = up->gameObject().GetComponent<Image>();
    ASSERT_NE(plate, nullptr) << path << " on no plate";
    EXPECT_GE(plate->color.a, 0.8f) << path << "'s plate lets the street show through";
    const float l1 = Luminance(text->color), l2 = Luminance(plate->color);
    // The lighter value goes on top, so light on dark and dark on light are judged alike. White on
    // black gives 1.05 / 0.05 = 21; mid grey (0.5) on white gives about 1.05 / 0.264 = 4, which
    // fails.
    EXPECT_GE((std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f), kPlateContrast)
        << path << " does not stand out from its plate";
  }

  Vec2 screen;
  std::unique_ptr<GameSession> session;
};

const std::vector<std::string> kTiles = {"UpgradeSpeed", "UpgradeGuards", "UpgradePresident",
                                         "UpgradeMoney"};

TEST_P(HudLayout, ThePanelLeavesThePresidentAndTheBarInView) {
  std::vector<std::string> panel = {"LevelLabel", "MoneyPanel", "Progress", "SwipeToMove"};
  panel.insert(panel.end(), kTiles.begin(), kTiles.end());
  // Only these are held clear of the car; the level label, money and progress bar are checked just
  // against the other widgets and the screen's edges.
  std::vector<std::string> overCars = kTiles;
  overCars.push_back("SwipeToMove");

  engine().Step(kDt, {});
  ExpectApart(panel);
  ExpectReadable("SwipeToMove/Label");
  ExpectClearOfThePresident(overCars, "as the level opens");
  // The camera's overview of the convoy while the player shops.
  Play(6);
  // The car's rectangle is projected afresh, since the camera has moved since the first check.
  ExpectClearOfThePresident(overCars, "in the overview");
}

TEST_P(HudLayout, TheDrivesToastsLeaveTheBarAndTheCarInView) {
  FrameInput tap;
  // Press and release fall in the same frame, which makes the input a tap rather than a hold.
  tap.pointerPressed = tap.pointerReleased = true;
  tap.pointerPosition = screen * 0.5f;
  engine().Step(kDt, tap);
  ASSERT_FALSE(UIManager::instance->swipeToMove->activeSelf()) << "the tap did not start the drive";
  Play(3);  // the chase view behind the president
  // Nothing here triggers a toast: Rect measures where each is laid out, shown or not. They are
  // taken one at a time, so toasts are not compared with one another.
  for (const char* toast : {"HangOn", "Damaged", "Undamaged", "Safe", "Perfect", "WatchOut"}) {
    SCOPED_TRACE(toast);
    ExpectApart({"LevelLabel", "MoneyPanel", "Progress", toast});
    ExpectClearOfThePresident({toast}, "while driving");
  }
}

TEST_P(HudLayout, TheSuccessMenuSaysTapToContinueClearOfTheCar) {
  Autopilot autopilot(Autopilot::Options{});
  // The cap of 18000 frames, 300 simulated seconds, ends the loop if the level is never won; the
  // assertion after it then fails.
  for (int frame = 0; frame < 60 * 300 && !GameManager::instance->levelSuccess; ++frame)
    engine().Step(kDt, autopilot.Next(engine()));
  ASSERT_TRUE(GameManager::instance->levelSuccess) << "the autopilot did not win level 1";
  // The menu is checked some time after the win, and must be active along with all its parents by
  // then.
  Play(2.5);
  ASSERT_TRUE(UIManager::instance->menuSuccess->activeInHierarchy());

  ExpectApart({"LevelLabel", "MoneyPanel", "Progress", "Congratulations",
               "TapToContinue"});
  ExpectReadable("TapToContinue");
  ExpectClearOfThePresident({"TapToContinue", "Congratulations"},
                            "on the success menu");
}

// Each test runs once per shape, in portrait and landscape. The shape's name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayout,
                         ::testing::Values(ScreenShape{"SmallPhone", 360, 640},
                                           ScreenShape{"TallPhone", 390, 844},
                                           ScreenShape{"Tablet", 768, 1024},
                                           ScreenShape{"PhoneLandscape", 844, 390}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace motorcade
