#include "engine/physics/shared_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/physics/physics_fixture.h"

namespace motorcade {
namespace {

using physics_detail::SharedShapes;

ColliderShape BoxShape(Vec3 half) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.halfExtents = half;
  return s;
}

// Bodies of one size share one shape; another size or kind gets its own. (That the shape is the
// size it was made for is seen by the bodies resting on it, below.)
TEST(SharedShapes, OneShapeForEachBuiltShape) {
  SharedShapes shapes;
  const ColliderShape legs = BoxShape({0.2f, 0.45f, 0.2f});
  ColliderShape head;
  head.kind = ColliderShape::Kind::Sphere;
  head.radius = 0.2f;

  btCollisionShape* a = shapes.For(legs);
  EXPECT_EQ(shapes.For(legs), a);
  EXPECT_NE(shapes.For(BoxShape({0.2f, 0.45f, 0.25f})), a);
  EXPECT_NE(shapes.For(head), a);
  EXPECT_EQ(shapes.For(head), shapes.For(head));
}

// A sweep frees what no body uses and keeps what one does; a scene whose sizes keep changing
// (a collider scaled every frame, one body using the latest size) keeps only a few shapes.
TEST(SharedShapes, SweepKeepsOnlyShapesInUse) {
  SharedShapes shapes;
  btCollisionShape* kept = shapes.For(BoxShape({1, 1, 1}));
  shapes.For(BoxShape({2, 2, 2}));
  shapes.Sweep({kept});
  EXPECT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes.For(BoxShape({1, 1, 1})), kept);

  std::unordered_set<const btCollisionShape*> inUse{kept};
  constexpr int kSizes = 2000;
  for (int i = 0; i < kSizes; ++i) {
    if (shapes.SweepDue()) shapes.Sweep(inUse);
    inUse = {kept, shapes.For(BoxShape({1, 1, 1.0f + 0.001f * static_cast<float>(i + 1)}))};
  }
  EXPECT_LT(shapes.size(), kSizes / 10);
  EXPECT_EQ(shapes.For(BoxShape({1, 1, 1})), kept);
}

using SharedShapesWorldTest = PhysicsTest;

// Crates of one collider each (a limb's build) fall onto a road: each rests on its own size,
// the two of one size alike, and one resized after coming to rest settles on its new size.
// Another is resized every frame meanwhile, so that unused shapes are swept under the others.
TEST_F(SharedShapesWorldTest, EachBodyRestsOnItsOwnSize) {
  GameObject& road = Object("road", {0, -0.5f, 0});
  Box(road, false, {60, 1, 60});
  struct Crate {
    const char* name;
    float x;
    float size;
    float grownTo;
  };
  const Crate crates[] = {
      {"small", -6, 1, 1}, {"small again", -3, 1, 1}, {"large", 0, 2, 2}, {"grown", 3, 1, 3}};
  std::vector<GameObject*> objects;
  std::vector<BoxCollider*> boxes;
  for (const Crate& c : crates) {
    GameObject& o = Object(c.name, {c.x, c.size, 0});
    boxes.push_back(&Box(o, false, Vec3::One() * c.size));
    o.AddComponent<Rigidbody>();
    objects.push_back(&o);
  }
  GameObject& pulsing = Object("pulsing", {12, 1, 0});
  BoxCollider& pulse = Box(pulsing, false);
  pulsing.AddComponent<Rigidbody>();

  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const auto step = scene().System<PhysicsWorld>().stepCount();
      pulse.size.y = 1.0f + 0.002f * static_cast<float>(step % 500);
      Frames(1);
    }
  };
  frames(300);
  for (std::size_t i = 0; i < std::size(crates); ++i) {
    boxes[i]->size = Vec3::One() * crates[i].grownTo;
  }
  frames(400);
  for (std::size_t i = 0; i < std::size(crates); ++i) {
    EXPECT_NEAR(objects[i]->transform().position().y, crates[i].grownTo / 2, 0.05f)
        << crates[i].name;
  }
}

}  // namespace
}  // namespace motorcade
