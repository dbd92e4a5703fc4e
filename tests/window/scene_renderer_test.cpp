// The 3D view's cost: a few instanced draws whatever the shape count, shapes out of view skipped,
// the static batch written once, moving shapes written only when they change, see-through shapes
// furthest first, and a frame that allocates nothing. These need a display (xvfb-run).
#include "engine/window/scene_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "engine/core/engine.h"
#include "engine/particles/particle_effect.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/window/frame_input_source.h"
#include "engine/window/game_window.h"
#include "engine/window/gl.h"
#include "session/autopilot.h"
#include "session/game_session.h"
#include "support/temp_folder.h"
#include "window/display.h"

// The address sanitizer's allocator tells apart what each form of `new` allocated, and the
// drivers' libraries reach it past any replacement here: the allocations are counted in the
// other builds.
#if defined(__SANITIZE_ADDRESS__)
#define MOTORCADE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOTORCADE_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef MOTORCADE_COUNT_ALLOCATIONS
#define MOTORCADE_COUNT_ALLOCATIONS 1
#endif

namespace {

// Counts the allocations of the test program while a test asks for it.
std::atomic<bool> countAllocations{false};
std::atomic<long> allocations{0};

}  // namespace

#if MOTORCADE_COUNT_ALLOCATIONS

namespace {

void* Allocate(std::size_t bytes) noexcept {
  if (countAllocations.load(std::memory_order_relaxed))
    allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

// Every unaligned form, so that whatever one of them allocates another frees (the aligned forms
// are left to the library, and pair among themselves). GCC takes the frees below for frees of
// what `new` made, which here is what malloc made.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t bytes) {
  if (void* p = Allocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) {
  if (void* p = Allocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return Allocate(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return Allocate(bytes);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#endif

namespace motorcade {
namespace {

// A game behaviour on an object: its shapes count as moving.
class Driver : public Component {};

constexpr Vec2 kScreen{320, 180};

// The window gives the test a context; the renderer under test draws into its back buffer.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    WindowOptions options;
    options.width = static_cast<int>(kScreen.x);
    options.height = static_cast<int>(kScreen.y);
    options.vsync = false;
    options.sound = false;
    window_ = std::make_unique<GameWindow>(options);
    renderer_ = std::make_unique<SceneRenderer>();
  }

  // Loads a scene with a camera at the origin looking along +z (far plane at 100) and whatever
  // `build` adds.
  void Load(std::function<void(Scene&)> build) {
    engine_.scenes().Add(std::to_string(loads_++), [build](Scene& s) {
      auto& camera = s.CreateObject("Camera");
      camera.SetTag("MainCamera");
      camera.AddComponent<Camera>().farClip = 100;
      build(s);
    });
    engine_.LoadScene(loads_ - 1);
  }

  const SceneDrawStats& Draw() {
    renderer_->Draw(engine_.scene(), kScreen);
    return renderer_->lastStats();
  }

  std::array<uint8_t, 4> PixelAt(int x, int y) {
    std::array<uint8_t, 4> p{};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }

  Engine engine_;
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<SceneRenderer> renderer_;
  int loads_ = 0;
};

// A street of static boxes and cylinders along +z and `movers` moving spheres among them.
void Street(Scene& s, int statics, int movers) {
  GameObject& street = s.CreateObject("Street");
  for (int i = 0; i < statics; ++i) {
    GameObject& o = s.CreateObject("Static" + std::to_string(i), &street.transform());
    o.transform().SetPosition({i % 2 == 0 ? -4.0f : 4.0f, 0, 5.0f + 90.0f * i / statics});
    o.AddComponent<MeshRenderer>().shape = i % 3 == 0 ? PrimitiveShape::Cylinder : PrimitiveShape::Box;
  }
  for (int i = 0; i < movers; ++i) {
    GameObject& car = s.CreateObject("Car" + std::to_string(i));
    car.AddComponent<Driver>();
    car.transform().SetPosition({0, 0, 5.0f + 90.0f * i / movers});
    s.CreateObject("Body", &car.transform()).AddComponent<MeshRenderer>().shape =
        PrimitiveShape::Sphere;
  }
}

TEST_F(SceneRendererTest, DrawCallsDoNotGrowWithTheShapes) {
  int calls[2] = {};
  const int sizes[2][2] = {{6, 3}, {600, 300}};
  for (int i = 0; i < 2; ++i) {
    Load([&](Scene& s) { Street(s, sizes[i][0], sizes[i][1]); });
    const SceneDrawStats& stats = Draw();
    EXPECT_EQ(stats.instancesDrawn, sizes[i][0] + sizes[i][1]) << "every shape is in view";
    calls[i] = stats.drawCalls;
  }
  // Boxes and cylinders from the static batch, spheres from the moving one.
  EXPECT_EQ(calls[0], 3);
  EXPECT_EQ(calls[1], calls[0]);
}

TEST_F(SceneRendererTest, ShapesBehindTheCameraOrBeyondItsFarPlaneAreNotDrawn) {
  Load([](Scene& s) {
    // Per group: z of the centre, and whether it is drawn. A sphere that reaches over the near
    // or the far plane still is.
    const std::pair<float, bool> places[] = {{-5, false}, {0, true}, {50, true},
                                             {100.3f, true}, {130, false}};
    GameObject& street = s.CreateObject("Street");
    for (const auto& [z, drawn] : places) {
      const std::string name = drawn ? "Seen" : "Unseen";
      s.CreateObject(name, &street.transform()).transform().SetPosition({1, 0, z});
      GameObject& car = s.CreateObject(name + "Car");
      car.AddComponent<Driver>();
      car.transform().SetPosition({-1, 0, z});
      s.CreateObject("Body", &car.transform()).AddComponent<MeshRenderer>().shape =
          PrimitiveShape::Sphere;
    }
    for (Transform* child : street.transform().children())
      child->gameObject().AddComponent<MeshRenderer>().shape = PrimitiveShape::Sphere;
  });
  const SceneDrawStats& stats = Draw();
  EXPECT_EQ(stats.instancesDrawn, 6);
  EXPECT_EQ(stats.shapesCulled, 4);
  EXPECT_EQ(stats.drawCalls, 2);
}

TEST_F(SceneRendererTest, AFrameWritesOnlyWhatChanged) {
  Load([](Scene& s) { Street(s, 40, 10); });
  const std::size_t instanceBytes = sizeof(ShapeInstance::values);
  EXPECT_GE(Draw().bytesUploaded, 50 * instanceBytes) << "the first frame writes both batches";
  EXPECT_EQ(Draw().bytesUploaded, 0u) << "nothing moved";

  GameObject& car = *engine_.scene().Find("Car3");
  car.transform().SetPosition(car.transform().position() + Vec3{0.5f, 0, 0});
  const std::size_t moved = Draw().bytesUploaded;
  EXPECT_GT(moved, 0u);
  EXPECT_LE(moved, instanceBytes) << "one moving shape's instance at most";

  // Code may still move a bare object, which the renderer took for static: its place in the
  // static batch is rewritten, and nothing else.
  GameObject& building = *engine_.scene().Find("Static5");
  building.transform().SetPosition(building.transform().position() + Vec3{0, 1, 0});
  const std::size_t rewritten = Draw().bytesUploaded;
  EXPECT_GT(rewritten, 0u);
  EXPECT_LE(rewritten, instanceBytes);

  engine_.scene().Find("Static7")->SetActive(false);
  EXPECT_GT(Draw().bytesUploaded, 0u) << "the static batch is made again";
  EXPECT_EQ(renderer_->lastStats().instancesDrawn, 49);
  EXPECT_EQ(Draw().bytesUploaded, 0u);
}

TEST_F(SceneRendererTest, SeeThroughShapesDrawFurthestFirst) {
  // A red pane near the camera and a blue one behind it, made near one first: in the order of
  // the scene the blue one would be blended over the red.
  Load([](Scene& s) {
    const std::pair<float, Color> panes[] = {{4, {1, 0, 0, 0.7f}}, {8, {0, 0, 1, 0.7f}}};
    for (const auto& [z, color] : panes) {
      GameObject& pane = s.CreateObject("Pane");
      pane.transform().SetPosition({0, 0, z});
      pane.transform().SetLocalScale({6, 6, 0.01f});
      auto& r = pane.AddComponent<MeshRenderer>();
      r.color = color;
    }
  });
  const SceneDrawStats& stats = Draw();
  EXPECT_EQ(stats.drawCalls, 1) << "neighbours of one primitive share a draw";
  const auto p = PixelAt(static_cast<int>(kScreen.x / 2), static_cast<int>(kScreen.y / 2));
  EXPECT_GT(p[0], 2 * p[2]) << "red " << int(p[0]) << ", blue " << int(p[2]);
}

TEST_F(SceneRendererTest, AFrameAllocatesNothing) {
  if (!MOTORCADE_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are counted without the sanitizer";
  Load([](Scene& s) {
    Street(s, 80, 20);
    GameObject& lamp = s.CreateObject("Lamp");
    lamp.transform().SetPosition({0, 3, 10});
    auto& spot = lamp.AddComponent<Light>();
    spot.type = LightType::Spot;
    lamp.AddComponent<Light>().type = LightType::Point;
    GameObject& smoke = s.CreateObject("Smoke");
    smoke.transform().SetPosition({0, 1, 12});
    smoke.AddComponent<ParticleEffect>().emissionRate = 200;
    GameObject& glass = s.CreateObject("Glass");
    glass.transform().SetPosition({1, 1, 6});
    glass.AddComponent<MeshRenderer>().color = {1, 1, 1, 0.5f};
  });
  // Particles out, and the renderer's storage grown to the scene.
  for (int i = 0; i < 30; ++i) engine_.Step(1.0f / 60);
  Draw();
  Draw();
  const SceneDrawStats warm = renderer_->lastStats();
  ASSERT_GT(warm.instancesDrawn, 100) << "shapes, particles, a beam and glows";

  allocations = 0;
  countAllocations = true;
  for (int frame = 0; frame < 5; ++frame) {
    for (GameObject* car : {engine_.scene().Find("Car1"), engine_.scene().Find("Car2")})
      car->transform().SetPosition(car->transform().position() + Vec3{0, 0, 0.2f});
    Draw();
  }
  countAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
}

// The autopilot at the window.
class Pilot final : public FrameInputSource {
 public:
  FrameInput Next(Engine& engine, const FrameInput&) override { return autopilot_.Next(engine); }

 private:
  Autopilot autopilot_{Autopilot::Options{}};
};

class LevelDrawCalls : public ::testing::TestWithParam<int> {};

// The whole frame, the HUD's draws included, before and after the convoy starts.
TEST_P(LevelDrawCalls, StayWithinTheBudgetOfAPhone) {
  if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
  constexpr int kBudget = 40;
  TempFolder data;
  SessionOptions options;
  options.contentDir = std::string(MOTORCADE_SOURCE_DIR) + "/content";
  options.dataDir = data.path();
  GameSession session(options);
  session.Start(GetParam());
  WindowOptions windowOptions;
  windowOptions.width = 180;
  windowOptions.height = 320;
  windowOptions.vsync = false;
  windowOptions.sound = false;
  GameWindow window(windowOptions);
  Pilot pilot;
  int most = 0;
  for (int frame = 0; frame < 180; ++frame) {
    most = std::max(most, window.Frame(session.engine(), pilot, FrameTicks::Fixed(1)).drawCalls);
  }
  EXPECT_GT(most, 5);
  EXPECT_LE(most, kBudget);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelDrawCalls, ::testing::Range(0, 6));

}  // namespace
}  // namespace motorcade
