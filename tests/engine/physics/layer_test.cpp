#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/physics/physics_fixture.h"
#include "engine/scene/layer_matrix.h"

namespace motorcade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kCrowd = 8;  // a layer that does not meet itself

// The world of a scene loaded after the engine took a layer matrix in which kCrowd does not
// meet kCrowd.
class LayerTest : public PhysicsTest {
 protected:
  LayerTest() {
    LayerMatrix layers;
    layers.SetMeets(kCrowd, kCrowd, false);
    engine.SetLayers(layers);
    engine.LoadScene(0);
  }

  GameObject& Trigger(const std::string& name, Vec3 position, int layer) {
    GameObject& o = Object(name, position);
    o.SetLayer(layer);
    Box(o, true);
    Record(o);
    return o;
  }

  // A unit box with a body, or a static solid of `size` without one.
  GameObject& Solid(const std::string& name, Vec3 position, int layer, bool body = true,
                    Vec3 size = Vec3::One()) {
    GameObject& o = Object(name, position);
    o.SetLayer(layer);
    Box(o, false, size);
    if (body) o.AddComponent<Rigidbody>().mass = 10;
    return o;
  }

  std::size_t PairCount() { return scene().System<PhysicsWorld>().overlappingPairCount(); }
};

// Two crowd triggers over each other never touch (no report, no kept pair) while both meet a
// default one; moving one to another layer at run time makes its pairs begin, moving it back
// ends them, so returning again begins them anew.
TEST_F(LayerTest, LayersThatDoNotMeetNeverTouchAndALayerChangeTakesEffectAtTheNextStep) {
  GameObject& a = Trigger("a", {0, 0, 0}, kCrowd);
  GameObject& b = Trigger("b", {0.2f, 0, 0}, kCrowd);
  Trigger("c", {0.4f, 0, 0}, 0);
  Frames(2);
  EXPECT_THAT(TakeLog(), ElementsAre("a.rec <- c", "c.rec <- a", "b.rec <- c", "c.rec <- b"));
  EXPECT_EQ(PairCount(), 2u);

  b.transform().SetPosition({0.1f, 0, 0});  // still over a: moved pairs are tested again
  Frames(1);
  EXPECT_THAT(TakeLog(), IsEmpty());
  EXPECT_EQ(PairCount(), 2u);

  b.SetLayer(0);
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("a.rec <- b", "b.rec <- a"));
  EXPECT_EQ(PairCount(), 3u);

  a.SetLayer(kCrowd + 1);  // still meets both
  Frames(1);
  EXPECT_THAT(TakeLog(), IsEmpty());
  EXPECT_EQ(PairCount(), 3u);

  b.SetLayer(kCrowd);
  a.SetLayer(kCrowd);
  Frames(1);
  EXPECT_EQ(PairCount(), 2u);
  b.SetLayer(0);
  Frames(1);
  EXPECT_THAT(TakeLog(), ElementsAre("a.rec <- b", "b.rec <- a"));

  EXPECT_THROW(a.SetLayer(32), std::out_of_range);
  EXPECT_THROW(a.SetLayer(-1), std::out_of_range);
  EXPECT_EQ(a.layer(), kCrowd);
}

// Solid bodies follow the same matrix: a crowd box dropped onto another crowd box falls through
// it to the road; a default box lands on it. Changing a resting body's layer frees it.
TEST_F(LayerTest, SolidBodiesOnLayersThatDoNotMeetPassThroughEachOther) {
  Solid("road", {0, -0.5f, 0}, 0, false, {20, 1, 20});
  GameObject& lower = Solid("lower", {0, 0.5f, 0}, kCrowd);
  GameObject& through = Solid("through", {0, 2.5f, 0}, kCrowd);
  GameObject& lowerB = Solid("lowerB", {5, 0.5f, 0}, kCrowd);
  GameObject& stacked = Solid("stacked", {5, 2.5f, 0}, 0);

  Frames(120);
  EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(through.transform().position().y, 0.5f, 0.05f) << "fell through the other";
  EXPECT_NEAR(lowerB.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(stacked.transform().position().y, 1.5f, 0.05f) << "rests on the crowd box";

  // The upper box now stops meeting the one below it, wakes it by the move and falls.
  stacked.SetLayer(kCrowd);
  stacked.transform().SetPosition(stacked.transform().position());
  stacked.GetComponent<Rigidbody>()->SetVelocity({0, -0.1f, 0});
  Frames(120);
  EXPECT_NEAR(stacked.transform().position().y, 0.5f, 0.05f);
}

// Static solids too: a crowd box falls through a ledge on the crowd layer to the road below, a
// default box lands on the ledge.
TEST_F(LayerTest, StaticSolidsOnLayersThatDoNotMeetLetBodiesThrough) {
  Solid("road", {0, -0.5f, 0}, 0, false, {20, 1, 20});
  Solid("ledge", {0, 1.5f, 0}, kCrowd, false, {20, 0.2f, 20});
  GameObject& crowd = Solid("crowd", {0, 3, 0}, kCrowd);
  GameObject& other = Solid("other", {5, 3, 0}, 0);

  Frames(120);
  EXPECT_NEAR(crowd.transform().position().y, 0.5f, 0.05f) << "fell through the ledge";
  EXPECT_NEAR(other.transform().position().y, 2.1f, 0.05f) << "rests on the ledge";
}

}  // namespace
}  // namespace motorcade
