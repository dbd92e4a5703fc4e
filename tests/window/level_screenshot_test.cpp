// Level 0 of the game's own content, played in the window by the autopilot: the screenshots
// show the road, the convoy and the HUD where the scene puts them, and the picture follows the
// drive. These need a display; scripts/test.sh runs them under xvfb-run, and without one they
// skip.
//
// The colour checks read hue, saturation and brightness relative to a neighbour, never exact
// values, so a change of the lighting keeps them passing; a camera the renderer does not honour,
// a missing or misplaced shape or widget, or a stale picture makes them fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "engine/window/scene_renderer.h"
#include "flow/game_manager.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "support/temp_folder.h"
#include "vehicles/guard.h"
#include "vehicles/president.h"
#include "window/display.h"

namespace motorcade {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 300;
constexpr int kFramesToMove = 30;  // between the two pictures of the drive

struct Hsv {
  float h = 0;  // degrees, 0 when grey
  float s = 0;  // 0..1
  float v = 0;  // 0..1
};

Hsv ToHsv(std::array<uint8_t, 3> p) {
  const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  Hsv out;
  out.v = hi;
  out.s = hi > 0 ? (hi - lo) / hi : 0;
  if (hi - lo > 1e-6f) {
    if (hi == r) {
      out.h = 60 * std::fmod((g - b) / (hi - lo) + 6, 6.0f);
    } else if (hi == g) {
      out.h = 60 * ((b - r) / (hi - lo) + 2);
    } else {
      out.h = 60 * ((r - g) / (hi - lo) + 4);
    }
  }
  return out;
}

// The pixels of a square of `radius` around `centre` (screen pixels, origin bottom left) that
// lie on the screen.
std::vector<Hsv> Around(const Screenshot& shot, Vec2 centre, int radius = 4) {
  std::vector<Hsv> out;
  const int cx = static_cast<int>(std::lround(centre.x));
  const int cy = static_cast<int>(std::lround(centre.y));
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if (x >= 0 && y >= 0 && x < shot.width && y < shot.height)
        out.push_back(ToHsv(shot.At(x, y)));
  return out;
}

template <class Pred>
float ShareOf(const std::vector<Hsv>& pixels, Pred pass) {
  if (pixels.empty()) return 0;
  return static_cast<float>(std::count_if(pixels.begin(), pixels.end(), pass)) /
         static_cast<float>(pixels.size());
}

float MedianValue(const std::vector<Hsv>& pixels) {
  std::vector<float> v;
  for (const Hsv& p : pixels) v.push_back(p.v);
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

std::string Describe(const std::vector<Hsv>& pixels) {
  std::ostringstream out;
  out << pixels.size() << " pixels, median brightness " << MedianValue(pixels);
  if (!pixels.empty()) {
    const Hsv& mid = pixels[pixels.size() / 2];
    out << ", middle h " << mid.h << " s " << mid.s << " v " << mid.v;
  }
  return out.str();
}

// The convoy's guard cars: a deep blue body (the sky is a paler blue, well below this saturation).
bool IsGuardBlue(const Hsv& p) {
  return p.h >= 205 && p.h <= 245 && p.s > 0.55f;
}
// Asphalt and the president's car are grey: no hue to speak of.
bool IsGrey(const Hsv& p) {
  return p.s < 0.25f;
}
// The wallet's gold coin.
bool IsGold(const Hsv& p) {
  return p.h >= 35 && p.h <= 60 && p.s > 0.5f && p.v > 0.6f;
}

// The autopilot at the window, telling whether the frame it just gave holds a press.
class PressWatcher final : public FrameInputSource {
 public:
  FrameInput Next(Engine& engine, const FrameInput&) override {
    FrameInput input = autopilot_.Next(engine);
    pressedNow = input.pointerPressed;
    return input;
  }
  bool pressedNow = false;

 private:
  Autopilot autopilot_{Autopilot::Options{}};
};

// One picture with the camera it was drawn from and where the cars were.
struct Moment {
  Screenshot shot;
  CameraView view;
  Vec3 president;      // the object's position
  Vec3 presidentRear;  // the back of its body
  Vec3 parkedCar;
  float asphalt = 0;  // brightness of the road behind the convoy
};

// One play of level 0 shared by the tests: a picture right after the first press, one
// kFramesToMove frames later, and the last of kFrames frames with the scene as it is then.
class LevelScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HasDisplay()) return;
    data_ = std::make_unique<TempFolder>();
    SessionOptions options;
    options.contentDir = std::string(MOTORCADE_SOURCE_DIR) + "/content";
    options.dataDir = data_->path();
    session_ = std::make_unique<GameSession>(options);
    session_->Start(0);
    WindowOptions windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.vsync = false;
    windowOptions.sound = false;
    window_ = std::make_unique<GameWindow>(windowOptions);

    Engine& engine = session_->engine();
    PressWatcher pilot;
    int pressedAt = -1;
    for (int frame = 0; frame < kFrames; ++frame) {
      window_->Frame(engine, pilot, FrameTicks::Fixed(1), frame + 1 == kFrames);
      if (pilot.pressedNow && pressedAt < 0) {
        pressedAt = frame;
        afterPress_ = Capture();
      }
      if (pressedAt >= 0 && frame == pressedAt + kFramesToMove) moved_ = Capture();
    }
    if (const char* keep = std::getenv("MOTORCADE_KEEP_SCREENSHOT")) {
      window_->lastFrame().SavePng(std::string(keep) + "/level0.png");
      if (afterPress_) afterPress_->shot.SavePng(std::string(keep) + "/level0_press.png");
      if (moved_) moved_->shot.SavePng(std::string(keep) + "/level0_moved.png");
    }
  }

  static void TearDownTestSuite() {
    window_.reset();
    session_.reset();
    data_.reset();
    afterPress_.reset();
    moved_.reset();
  }

  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_NE(session_, nullptr);
    ASSERT_TRUE(GameManager::instance) << "level 0 has no game manager";
    ASSERT_TRUE(GameManager::instance->president) << "level 0 has no president";
  }

  static std::unique_ptr<Moment> Capture() {
    window_->Redraw(session_->engine());
    auto moment = std::make_unique<Moment>();
    moment->shot = window_->lastFrame();
    moment->view = View();
    moment->president = President().transform().position();
    moment->presidentRear = RearOf(President().gameObject());
    moment->asphalt = AsphaltBehindConvoy(moment->shot, moment->view);
    if (const GameObject* parked = session_->engine().scene().Find("PoliceCar"))
      moment->parkedCar = parked->transform().position();
    return moment;
  }

  // A point up the middle of the back of a car's body, the shape that gives the car its colour
  // (`height` -0.5 to 0.5 from its bottom to its top edge): the chase camera sees cars from
  // behind and above, so the top is the cabin's.
  static Vec3 RearOf(const GameObject& car, float height = 0) {
    for (const Transform* child : car.transform().children())
      if (child->gameObject().name() == "Body") return child->TransformPoint({0, height, -0.5f});
    return car.transform().position();
  }

  // The brightness of a free stretch of road a little behind the president, the reference for
  // "darker than the asphalt" (both are lit by the same sun).
  static float AsphaltBehindConvoy(const Screenshot& shot, const CameraView& view) {
    const float z = President().transform().position().z - 3;
    for (float x : {-5.5f, 5.5f, -4.5f, 4.5f}) {
      const auto road = FreeRoadPoint(x, z);
      if (!road) continue;
      const auto at = view.WorldToScreen(*road);
      if (OnScreen(at)) return MedianValue(Around(shot, *at));
    }
    ADD_FAILURE() << "no free road behind the president";
    return 0;
  }
  // The president's car: near black, no hue, well darker than the asphalt.
  static auto IsPresidentBlack(float asphalt) {
    return [asphalt](const Hsv& p) { return IsGrey(p) && p.v < 0.6f * asphalt; };
  }

  static bool OnScreen(const std::optional<Vec2>& p) {
    return p && p->x >= 0 && p->y >= 0 && p->x < kWidth && p->y < kHeight;
  }

  static CameraView View() {
    return ViewOf(FindMainCamera(session_->engine().scene()), window_->pixelSize());
  }
  static class President& President() { return *GameManager::instance->president; }
  static const Screenshot& LastShot() { return window_->lastFrame(); }

  // A point of the road's top face, `x` across from its axis (where the lane marks run) and
  // `z` along it, unless something stands within `clearance` of it: a car, a protestor, a
  // wall, a pickup (everything with a collider) or the parked police car.
  static std::optional<Vec3> FreeRoadPoint(float x, float z, float clearance = 3.5f) {
    const Scene& scene = session_->engine().scene();
    const GameObject* road = scene.Find("Road");
    const Vec3 p{(road ? road->transform().position().x : 0) + x, 0, z};
    for (const Collider* collider : scene.FindObjectsOfType<Collider>())
      if (Distance(collider->transform().position(), p) < clearance) return std::nullopt;
    if (const GameObject* parked = scene.Find("PoliceCar"))
      if (Distance(parked->transform().position(), p) < clearance) return std::nullopt;
    return p;
  }

  static inline std::unique_ptr<TempFolder> data_;
  static inline std::unique_ptr<GameSession> session_;
  static inline std::unique_ptr<GameWindow> window_;
  static inline std::unique_ptr<Moment> afterPress_;
  static inline std::unique_ptr<Moment> moved_;
};

TEST_F(LevelScreenshotTest, LastFrameShowsTheRoadTheConvoyAndTheMoneyLabel) {
  const Screenshot& shot = LastShot();
  // Catches a capture of the wrong buffer or a window that ignores its size.
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  ASSERT_EQ(window_->pixelSize(), (Vec2{kWidth, kHeight}));

  const CameraView view = View();
  const Vec3 president = President().transform().position();

  // The road: grey asphalt, darker than the sidewalk beside it at the same distance (both are
  // flat and lit alike), where the road's free points project. Catches a camera the renderer
  // draws from differently than the scene says (the sidewalk, a building or the sky is there
  // instead) and a road that is not drawn.
  const GameObject* sidewalkL = session_->engine().scene().Find("SidewalkL");
  const GameObject* sidewalkR = session_->engine().scene().Find("SidewalkR");
  ASSERT_TRUE(sidewalkL != nullptr && sidewalkR != nullptr);
  int roadPoints = 0;
  for (float z : {-3.0f, 8.0f, 16.0f}) {
    for (float x : {-5.5f, -2.0f, 2.0f, 5.5f}) {
      const auto road = FreeRoadPoint(x, president.z + z);
      if (!road) continue;
      const GameObject& side = x < 0 ? *sidewalkL : *sidewalkR;
      const Vec3 kerb{side.transform().position().x, 0.15f, road->z};
      const auto onScreen = view.WorldToScreen(*road);
      const auto kerbOnScreen = view.WorldToScreen(kerb);
      if (!OnScreen(onScreen) || !OnScreen(kerbOnScreen)) continue;
      const auto asphalt = Around(shot, *onScreen);
      const float sidewalk = MedianValue(Around(shot, *kerbOnScreen));
      SCOPED_TRACE(testing::Message()
                   << "road point x " << x << " z " << road->z << " at " << onScreen->x << ","
                   << onScreen->y << ": " << Describe(asphalt) << "; sidewalk " << sidewalk);
      EXPECT_GT(ShareOf(asphalt, IsGrey), 0.8f);
      const float ratio = MedianValue(asphalt) / std::max(sidewalk, 1e-3f);
      EXPECT_GT(ratio, 0.2f);
      EXPECT_LT(ratio, 0.7f);
      ++roadPoints;
    }
  }
  EXPECT_GE(roadPoints, 3) << "the convoy covers the road: choose other road points";

  // The president's car: near black and grey where its position projects, well darker than the
  // asphalt. Catches cars drawn away from their world pose and a camera that is not followed.
  const auto car = view.WorldToScreen(RearOf(President().gameObject()));
  ASSERT_TRUE(car);
  const float asphalt = AsphaltBehindConvoy(shot, view);
  const auto body = Around(shot, *car);
  EXPECT_GT(ShareOf(body, IsPresidentBlack(asphalt)), 0.6f)
      << "president at " << car->x << "," << car->y << ": " << Describe(body) << "; asphalt "
      << asphalt;

  // The guards in formation: their deep blue bodies at their projected places. Catches guards
  // that are not drawn or not where the game has them.
  int guards = 0;
  for (const Ref<Guard>& guard : GameManager::instance->listGuards) {
    if (!guard || !guard->isInGuardPos || !guard->gameObject().activeInHierarchy()) continue;
    // The car ahead of the president may be hidden up to half its height.
    float best = 0;
    std::string seen;
    for (float height : {-0.25f, 0.0f, 0.25f, 0.4f}) {
      const auto at = view.WorldToScreen(RearOf(guard->gameObject(), height));
      ASSERT_TRUE(at);
      const auto pixels = Around(shot, *at, 3);
      best = std::max(best, ShareOf(pixels, IsGuardBlue));
      seen +=
          " at " + std::to_string(at->x) + "," + std::to_string(at->y) + ": " + Describe(pixels);
    }
    EXPECT_GT(best, 0.5f) << guard->gameObject().name() << seen;
    ++guards;
  }
  EXPECT_GE(guards, 3) << "the convoy should keep its three guards for the first seconds";

  // The HUD's wallet: a gold coin and white figures on a dark plate, each inside its rectangle
  // as the engine lays it out for the window. Catches a HUD that is not drawn, and one not scaled
  // to the window (the widgets would sit off the screen or elsewhere).
  const auto pixelsOf = [&](const char* name, auto pass) {
    const GameObject* object = session_->engine().scene().Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (object == nullptr) return 0;
    const ScreenRect rect = object->GetComponent<RectTransform>()->screenRect();
    int n = 0;
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max().y); ++y)
      for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x)
        n += pass(ToHsv(shot.At(x, y))) ? 1 : 0;
    return n;
  };
  EXPECT_GT(pixelsOf("Coin", IsGold), 200) << "no coin in the wallet";
  EXPECT_GT(pixelsOf("MoneyLabel", [](const Hsv& p) { return p.s < 0.15f && p.v > 0.9f; }), 15)
      << "no white figures in the wallet";
  EXPECT_GT(pixelsOf("MoneyLabel", [](const Hsv& p) { return p.v < 0.2f; }), 500)
      << "no dark plate behind the figures";
}

TEST_F(LevelScreenshotTest, PictureFollowsTheDriveAfterTheFirstPress) {
  ASSERT_TRUE(afterPress_ && moved_) << "the autopilot never pressed";
  const Moment& a = *afterPress_;
  const Moment& b = *moved_;
  ASSERT_GT(b.president.z - a.president.z, 3.0f) << "the president should have driven on";

  // Where the president was: its car in the first picture, asphalt in the second (drawn from
  // the camera that has followed it). Catches cars drawn at a stale or cached pose.
  const auto wasInA = a.view.WorldToScreen(a.presidentRear);
  const auto wasInB = b.view.WorldToScreen(a.presidentRear);
  const auto nowInB = b.view.WorldToScreen(b.presidentRear);
  ASSERT_TRUE(wasInA && wasInB && nowInB);
  const auto carInA = Around(a.shot, *wasInA);
  const auto leftInB = Around(b.shot, *wasInB);
  const auto carInB = Around(b.shot, *nowInB);
  EXPECT_GT(ShareOf(carInA, IsPresidentBlack(a.asphalt)), 0.6f) << Describe(carInA);
  EXPECT_LT(ShareOf(leftInB, IsPresidentBlack(b.asphalt)), 0.2f) << Describe(leftInB);
  EXPECT_GT(ShareOf(carInB, IsPresidentBlack(b.asphalt)), 0.6f) << Describe(carInB);

  // The police car parked by the kerb slides back down the picture as the convoy passes it: the
  // second picture differs from the first where it stood. Catches a stale picture and a view
  // that does not move with the chase camera.
  const auto parkedInA = a.view.WorldToScreen(a.parkedCar);
  const auto parkedInB = b.view.WorldToScreen(b.parkedCar);
  ASSERT_TRUE(parkedInA && parkedInB);
  EXPECT_GT(Distance(Vec3{parkedInA->x, parkedInA->y, 0}, Vec3{parkedInB->x, parkedInB->y, 0}),
            50.0f);
  int changed = 0;
  const auto before = Around(a.shot, *parkedInA, 6);
  const auto after = Around(b.shot, *parkedInA, 6);
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
    changed += std::abs(before[i].v - after[i].v) > 0.15f ? 1 : 0;
  EXPECT_GT(changed, static_cast<int>(before.size()) / 2);
}

}  // namespace
}  // namespace motorcade
