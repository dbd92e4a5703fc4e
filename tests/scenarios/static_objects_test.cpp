// The shapes the renderer batches once as static (nothing on them or above them may move them)
// stay where and as they were through every level of the content, played by the autopilot: a
// component that moved or recoloured an object it does not sit on would show here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_lists.h"
#include "scenario_support.h"

namespace motorcade::scenario {
namespace {

// What the static batch holds of a shape.
struct Look {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  Color color;
  bool glows = false;
  Color emission;
  PrimitiveShape shape = PrimitiveShape::Box;
  SurfacePattern pattern = SurfacePattern::None;

  static Look Of(const MeshRenderer& r) {
    const Transform& t = r.transform();
    const bool glows = r.sharedMaterial && r.sharedMaterial->IsKeywordEnabled(Material::kEmission);
    return {t.position(), t.rotation(), t.lossyScale(), r.drawColor(), glows,
            glows ? r.sharedMaterial->emissionColor : Color{}, r.shape, r.pattern};
  }
  friend bool operator==(const Look&, const Look&) = default;
};

class StaticShapes : public ::testing::TestWithParam<int> {};

TEST_P(StaticShapes, NeverMoveNorChangeTheirLookWhileTheLevelPlays) {
  TempDir data;
  SessionOptions options;
  options.contentDir = ContentDir();
  options.dataDir = data.path();
  GameSession session(std::move(options));
  session.Start(GetParam());
  Engine& engine = session.engine();
  const int load = engine.sceneLoadCount();
  const auto* lists = engine.scene().FindSystem<RenderLists>();
  ASSERT_NE(lists, nullptr);
  struct Watched {
    Ref<MeshRenderer> renderer;
    std::string name;
    Look look;
  };
  std::vector<Watched> watched;
  for (MeshRenderer* r : lists->statics()) watched.push_back({r, r->gameObject().name(), Look::Of(*r)});
  // The street, its buildings and lines, the finish arch.
  ASSERT_GT(watched.size(), 60u);

  Autopilot autopilot(Autopilot::Options{});
  constexpr int kFrames = 100 * 60;  // longer than any level, win or lose
  for (int frame = 0; frame < kFrames; ++frame) {
    engine.Step(1.0f / 60, autopilot.Next(engine));
    if (engine.sceneLoadCount() != load) break;
    for (const Watched& w : watched) {
      const MeshRenderer* r = w.renderer.get();
      if (r == nullptr || !r->isActiveAndEnabled()) continue;
      ASSERT_TRUE(Look::Of(*r) == w.look) << w.name << " changed in frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StaticShapes, ::testing::Range(0, 6));

}  // namespace
}  // namespace motorcade::scenario
